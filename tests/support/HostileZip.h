#pragma once
// Archives the program never writes, built through libzip for the tests that
// must refuse them: links and devices, entries that lie about their size.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>
#include <sys/stat.h>
#include <zip.h>

struct RawEntry {
    QByteArray name;
    QByteArray bytes;           // a link's target for a link
    quint32 mode = S_IFREG | 0644;  // the Unix mode kept in the entry
};

inline bool writeRawZip(const QString& path, const QList<RawEntry>& entries)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) return false;
    for (const RawEntry& e : entries) {
        zip_source_t* source = zip_source_buffer(zip, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
        const zip_int64_t index = zip_file_add(zip, e.name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0 || zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, e.mode << 16) != 0) {
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

// Makes the entry declare `size` unpacked bytes, in its local header and in
// the central directory, whatever it really holds.
inline bool declareSize(const QString& path, const QByteArray& name, quint32 size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = f.readAll();
    // signature, where the unpacked size is, where the name's length is, where the name is
    const auto patch = [&](const QByteArray& signature, int sizeAt, int nameLengthAt, int nameAt) {
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4)) {
            const quint16 length = qFromLittleEndian<quint16>(bytes.constData() + at + nameLengthAt);
            if (bytes.mid(at + nameAt, length) == name) qToLittleEndian(size, bytes.data() + at + sizeAt);
        }
    };
    patch(QByteArray("PK\x03\x04", 4), 22, 26, 30);
    patch(QByteArray("PK\x01\x02", 4), 24, 28, 46);
    f.seek(0);
    return f.write(bytes) == bytes.size();
}
