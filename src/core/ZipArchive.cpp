/*
 * Reads and writes zip archives through libzip. ZipReader opens the archive read-only when it is
 * built and keeps the handle for its whole life. Listings and lookups go straight to the archive's
 * directory. read() and extract() both pull an entry through stream(), whose device counts
 * unpacked bytes against the declared size, and through readInto(), which hands 64 KiB pieces to a
 * sink. Failures land in error_, which the device also writes through a pointer, so a streamed
 * device must not outlive its reader. ZipWriter only collects entries until commit(), which checks
 * names and source files first and then builds the archive in one zip_open/zip_close pass.
 */
#include "core/ZipArchive.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QSet>
#include <sys/stat.h>
#include <zip.h>

namespace {

// What an entry is, by the Unix mode a Unix tool keeps in its attributes
// (other systems have no links or devices in an archive).
ZipEntry::Kind kindOf(zip_t* zip, zip_uint64_t index, const QString& name)
{
    // A name ending in a slash marks a folder whatever the attributes say, so this check comes
    // before any mode is read.
    if (name.endsWith(QLatin1Char('/'))) return ZipEntry::Kind::Folder;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Unreadable attributes, or attributes from a non-Unix system, hold no Unix mode, so the entry
    // counts as a plain file.
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX)
        return ZipEntry::Kind::File;
    // Unix tools keep st_mode in the upper 16 bits of the external attributes, and S_IFMT keeps
    // only its type bits. For example, a link stored with mode 0120777 shifted left 16 gives
    // S_IFLNK.
    switch ((attributes >> 16) & S_IFMT) {
    case 0:  // no mode kept
    case S_IFREG:
        return ZipEntry::Kind::File;
    case S_IFDIR:
        return ZipEntry::Kind::Folder;
    case S_IFLNK:
        return ZipEntry::Kind::Link;
    default:
        // Every other type of entry, such as a device, pipe or socket, is reported as Special.
        return ZipEntry::Kind::Special;
    }
}

QString openErrorText(int code)
{
    zip_error_t error;
    // The error must be initialised from the code before its text is asked for, and finished
    // afterwards. The text is copied into a QString before zip_error_fini releases it.
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- reading

ZipReader::ZipReader(const QString& path)
    : path_(path)
{
    int code = 0;
    // On failure zip_ stays null and code holds libzip's reason; isOpen() then reports false, and
    // every later call returns empty or false.
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip_) error_ = QStringLiteral("cannot open %1: %2").arg(path, openErrorText(code));
}

ZipReader::~ZipReader()
{
    // zip_discard closes the archive without writing anything, where zip_close would try to write
    // pending changes.
    if (zip_) zip_discard(zip_);  // read-only: nothing to write back
}

QStringList ZipReader::entries() const
{
    QStringList names;
    // A reader that failed to open lists nothing instead of failing.
    if (!zip_) return names;
    const zip_int64_t n = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        // Entries whose name libzip cannot give are left out, so the list can be shorter than n.
        if (const char* name = zip_get_name(zip_, zip_uint64_t(i), ZIP_FL_ENC_GUESS)) names << QString::fromUtf8(name);
    }
    return names;
}

QList<ZipEntry> ZipReader::entryList() const
{
    QList<ZipEntry> list;
    if (!zip_) return list;
    const zip_int64_t n = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        // Entries that cannot be stat'ed or carry no name are skipped. A size missing from the
        // directory is recorded as 0.
        if (zip_stat_index(zip_, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
        ZipEntry entry;
        entry.name = QString::fromUtf8(st.name);
        entry.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        entry.packedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
        entry.kind = kindOf(zip_, zip_uint64_t(i), entry.name);
        list << entry;
    }
    return list;
}

qint64 ZipReader::declaredSize(const QString& name) const
{
    zip_stat_t st;
    // Every failure collapses to -1: no archive, no such entry, or no size in the directory.
    // read() and the entry device both treat -1 as "no declared size".
    if (!zip_ || zip_stat(zip_, name.toUtf8().constData(), ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return -1;
    return qint64(st.size);
}

bool ZipReader::contains(const QString& name) const
{
    return zip_ && zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_ENC_GUESS) >= 0;
}

zip_file_t* ZipReader::openEntry(const QString& name)
{
    if (!zip_) return nullptr;
    // The entry is looked up by name first, so a missing entry gets its own message instead of
    // libzip's.
    const zip_int64_t index = zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0) {
        error_ = QStringLiteral("%1 has no entry %2").arg(path_, name);
        return nullptr;
    }
    zip_file_t* file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
    if (!file) error_ = QStringLiteral("cannot read %1 in %2: %3").arg(name, path_, QString::fromUtf8(zip_strerror(zip_)));
    return file;
}

namespace {

// One entry read a piece at a time: a damaged entry,
// or one unpacking past what it declares, fails the read.
class ZipEntryDevice : public QIODevice {
public:
    // The device owns file and closes it in its destructor. failure points at the reader's error_,
    // so the reader learns why a read failed.
    ZipEntryDevice(zip_file_t* file, qint64 declared, const QString& what, QString* failure)
        : file_(file)
        , declared_(declared)
        , what_(what)
        , failure_(failure)
    {
        open(QIODevice::ReadOnly);
    }
    ~ZipEntryDevice() override { zip_fclose(file_); }
    // The unpacked stream cannot seek back, so it is reported as sequential and QIODevice neither
    // seeks nor asks for a size.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 most) override
    {
        // Once a read has failed, every later read fails too, so a caller that ignores one -1
        // cannot read past the damage.
        if (failed_) return -1;
        const zip_int64_t n = zip_fread(file_, data, zip_uint64_t(most));
        if (n < 0) return fail(QStringLiteral("cannot read %1: %2").arg(what_, QString::fromUtf8(zip_file_strerror(file_))));
        total_ += n;
        // The count is checked after each piece is added. With a declared size of 100 and reads of
        // 64 and 40, the second read reaches 104 and returns -1 instead of those 40 bytes.
        if (declared_ >= 0 && total_ > declared_)
            return fail(QStringLiteral("%1 unpacks to more than the %2 bytes it declares").arg(what_).arg(declared_));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 fail(const QString& why)
    {
        failed_ = true;
        // The reason goes both to this device's errorString() and, through failure_, to the
        // reader's error_.
        setErrorString(why);
        *failure_ = why;
        return -1;
    }

    zip_file_t* file_;
    qint64 declared_;
    QString what_;
    QString* failure_;
    qint64 total_ = 0;
    bool failed_ = false;
};

}  // namespace

std::unique_ptr<QIODevice> ZipReader::stream(const QString& name)
{
    zip_file_t* file = openEntry(name);
    if (!file) return nullptr;
    // error_ is cleared only after the entry has opened, so a missing entry keeps its message, and
    // a working stream shows an empty error until its device fails.
    error_.clear();
    // declaredSize looks the name up again; a -1 from it turns off the device's size check.
    return std::make_unique<ZipEntryDevice>(file, declaredSize(name), QStringLiteral("%1 in %2").arg(name, path_), &error_);
}

// Feeds the entry's bytes to sink(data, size) until the end, an error, or sink
// returning false (having set error_).
template <class Sink>
bool ZipReader::readInto(const QString& name, Sink&& sink)
{
    // The entry's device fails a damaged entry, and one that runs on past what
    // the directory declares (reading on is how a small archive fills a disk).
    const std::unique_ptr<QIODevice> entry = stream(name);
    if (!entry) return false;
    // One 64 KiB buffer is reused for every piece, so memory use stays the same however large the
    // entry is.
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = entry->read(buffer.data(), buffer.size());
        // A negative count means the device failed and has already set error_.
        if (n < 0) return false;
        if (n == 0) return true;
        // Each sink sets error_ before returning false. The one exception is extract's progress
        // stop, which leaves it empty on purpose.
        if (!sink(buffer.constData(), n)) return false;
    }
}

std::optional<QByteArray> ZipReader::read(const QString& name, qint64 maxBytes)
{
    const qint64 declared = declaredSize(name);
    // This check comes before any reading, so an entry declaring 2 GiB under a 512 MiB cap is
    // refused with nothing unpacked. An unknown size (-1) passes on to the running check below.
    if (declared > maxBytes) {
        error_ = QStringLiteral("%1 in %2 is larger than %3 bytes").arg(name, path_).arg(maxBytes);
        return std::nullopt;
    }
    QByteArray bytes;
    if (declared > 0) bytes.reserve(declared);  // read whole without doubling on the way
    const bool ok = readInto(name, [&](const char* data, qint64 size) {
        // The running check matters when no size was declared, because the device then checks
        // nothing. When a size was declared, the device already stops at it, and that size is at
        // most maxBytes here.
        if (bytes.size() + size > maxBytes) {
            error_ = QStringLiteral("%1 in %2 is larger than %3 bytes").arg(name, path_).arg(maxBytes);
            return false;
        }
        bytes.append(data, size);
        return true;
    });
    if (!ok) return std::nullopt;
    return bytes;
}

bool ZipReader::extract(const QString& name, const QString& destination, const Progress& progress)
{
    if (!zip_) return false;
    // QSaveFile writes to a temporary file and replaces destination only on commit(), so a failed
    // or stopped extraction leaves the old file in place.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write %1: %2").arg(destination, out.errorString());
        return false;
    }
    qint64 written = 0;
    const bool ok = readInto(name, [&](const char* data, qint64 size) {
        if (out.write(data, size) != size) {
            error_ = QStringLiteral("cannot write %1: %2").arg(destination, out.errorString());
            return false;
        }
        written += size;
        // Without a progress callback the entry is read to the end. A false from progress stops
        // the read with error_ cleared, so the caller can tell a stop from a failure by the empty
        // message.
        if (!progress || progress(written)) return true;
        error_.clear();
        return false;
    });
    if (!ok) {
        // cancelWriting discards the temporary file, so destination is left as it was.
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        error_ = QStringLiteral("cannot write %1: %2").arg(destination, out.errorString());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- writing

ZipWriter::ZipWriter(const QString& path)
    : path_(path)
{
}

// Nothing touches the disk here; the entry keeps the bytes so that commit() can hand them to
// libzip.
void ZipWriter::add(const QString& name, const QByteArray& bytes) { entries_.append({name, bytes, {}}); }

// The file is not opened here. commit() first checks that it opens, and libzip reads it when the
// archive is closed.
void ZipWriter::addFile(const QString& name, const QString& sourcePath) { entries_.append({name, {}, sourcePath}); }

bool ZipWriter::commit()
{
    error_.clear();
    // An empty entry list is refused before any archive is created, so the file at path_ is left
    // alone.
    if (entries_.isEmpty()) {
        error_ = QStringLiteral("nothing to write to %1").arg(path_);
        return false;
    }
    QSet<QString> names;
    for (const Entry& e : entries_) {
        // Names are checked before the archive is opened, so an empty or repeated name fails with
        // nothing written.
        if (e.name.isEmpty() || names.contains(e.name)) {
            error_ = QStringLiteral("%1: the entry name \"%2\" is empty or repeated").arg(path_, e.name);
            return false;
        }
        names.insert(e.name);
        // Checked here so that the message names the file libzip would not.
        QFile source(e.sourcePath);
        // The QFile is opened only to test that it can be read, and it closes when it leaves scope
        // at the end of each pass.
        if (!e.sourcePath.isEmpty() && !source.open(QIODevice::ReadOnly)) {
            error_ = QStringLiteral("cannot read %1: %2").arg(e.sourcePath, source.errorString());
            return false;
        }
    }

    int code = 0;
    // libzip writes a temporary file beside path and renames it over path on
    // zip_close, so a failure leaves whatever was there before.
    zip_t* archive = zip_open(QFile::encodeName(path_).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        error_ = QStringLiteral("cannot create %1: %2").arg(path_, openErrorText(code));
        return false;
    }
    // Every failure after opening discards the archive instead of closing it, so nothing replaces
    // the file at path_.
    auto fail = [&](const QString& what) {
        error_ = QStringLiteral("%1 %2: %3").arg(what, path_, QString::fromUtf8(zip_strerror(archive)));
        zip_discard(archive);
        return false;
    };
    for (const Entry& e : entries_) {
        // The byte arrays stay alive in entries_ until zip_close has read them.
        zip_source_t* source = e.sourcePath.isEmpty()
                                   ? zip_source_buffer(archive, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0)
                                   : zip_source_file(archive, QFile::encodeName(e.sourcePath).constData(), 0, -1);
        if (!source) return fail(QStringLiteral("cannot add %1 to").arg(e.name));
        if (zip_file_add(archive, e.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // zip_file_add takes ownership of the source only when it succeeds, so a refused
            // source must be freed here.
            zip_source_free(source);
            return fail(QStringLiteral("cannot add %1 to").arg(e.name));
        }
    }
    // zip_close reads every buffer and source file and then writes the archive. If it fails, the
    // handle is still open, so fail discards it.
    if (zip_close(archive) != 0) return fail(QStringLiteral("cannot write"));
    return true;
}
