#pragma once
// Zip archives (backups, .xlsx files) through the system libzip, whose function
// names clash with no other zip code in the process. Failures come back as
// text for a message; nothing throws.
//
//   ZipReader in(path);
//   const std::optional<QByteArray> sheet = in.read("xl/worksheets/sheet1.xml");
//   if (!sheet) return fail(in.errorString());
//
//   ZipWriter out(path);              // path is replaced only by a complete archive
//   out.add("notes.txt", bytes);
//   out.addFile("ZYDB.dat", databasePath);
//   if (!out.commit()) return fail(out.errorString());
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

struct zip;  // libzip's archive
struct zip_file;  // and one entry of it being read

// One entry as the archive's directory describes it, before anything is read:
// the sizes are what the archive claims.
struct ZipEntry {
    enum class Kind { File, Folder, Link, Special };  // Special: a device, pipe or socket
    QString name;
    qint64 size = 0;        // unpacked
    qint64 packedSize = 0;  // as stored
    Kind kind = Kind::File;
};

class ZipReader {
public:
    // What read() hands back at most unless told otherwise: a guard against an
    // archive whose small entry unpacks to gigabytes.
    static constexpr qint64 kDefaultMaxBytes = qint64(512) << 20;

    // Opens the archive for reading; isOpen() tells whether that worked.
    explicit ZipReader(const QString& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool isOpen() const { return zip_ != nullptr; }
    // Why opening or the last read failed.
    QString errorString() const { return error_; }

    // Entry names in stored order; folders end in "/".
    QStringList entries() const;
    // Every entry in stored order with its declared sizes and kind.
    QList<ZipEntry> entryList() const;
    bool contains(const QString& name) const;
    // The unpacked size the entry declares; -1 when there is no such entry.
    qint64 declaredSize(const QString& name) const;
    // The bytes of one entry; nullopt when it is missing, damaged, larger than
    // maxBytes or larger than it declares. An entry that declares more than
    // maxBytes is refused before any of it is read.
    std::optional<QByteArray> read(const QString& name, qint64 maxBytes = kDefaultMaxBytes);
    // The entry as a sequential device, unpacked a piece at a time as it is
    // read; nullptr (errorString()) when it is missing. A damaged entry, or one
    // that unpacks to more than it declares, fails the device's read, and this
    // reader's errorString() (empty until then) says why. The device must not
    // outlive the reader.
    std::unique_ptr<QIODevice> stream(const QString& name);
    // Told the bytes written so far; false stops the work.
    using Progress = std::function<bool(qint64 bytes)>;
    // Unpacks one entry to a file; the file is replaced only when the entry was
    // read whole. An entry that unpacks to more than it declares is refused as
    // damaged as soon as it does; progress (when given) stopping it fails with
    // an empty errorString().
    bool extract(const QString& name, const QString& destination, const Progress& progress = {});

private:
    template <class Sink>
    bool readInto(const QString& name, Sink&& sink);
    // The entry opened for reading; nullptr (error_) when it cannot be.
    zip_file* openEntry(const QString& name);

    zip* zip_ = nullptr;
    QString path_;
    QString error_;
};

class ZipWriter {
public:
    // A new archive at path, written by commit(); an existing file there is
    // replaced only when the whole archive has been written.
    explicit ZipWriter(const QString& path);

    // Entries in the order added; names use "/" between folders.
    void add(const QString& name, const QByteArray& bytes);
    // The file's bytes, read when commit() writes the archive.
    void addFile(const QString& name, const QString& sourcePath);
    // Writes the archive; false with errorString() when nothing was added, a name
    // repeats, a source file cannot be read or the archive cannot be written.
    bool commit();
    QString errorString() const { return error_; }

private:
    struct Entry {
        QString name;
        QByteArray bytes;
        QString sourcePath;  // set for addFile
    };
    QString path_;
    QList<Entry> entries_;
    QString error_;
};
