#pragma once
// The read-only area database (DB/ZYDBSS.dat): provinces, their cities and the
// cities' counties. It has its own connection, opened and closed with the
// picker that reads it.
#include <QList>
#include <QString>
#include <QVariantList>

namespace areas {

struct Area {
    QString id;  // provinceID / cityID / the county's id, as the next level's father
    QString name;
};

class AreaDatabase {
public:
    AreaDatabase();
    ~AreaDatabase();
    AreaDatabase(const AreaDatabase&) = delete;
    AreaDatabase& operator=(const AreaDatabase&) = delete;

    // The file beside the program; false when it is missing or not readable.
    bool open(const QString& path);
    bool isOpen() const;

    // Each in pinyin order of the names; false when the query fails (the list
    // is then empty).
    bool provinces(QList<Area>& out) const;
    bool cities(const QString& provinceId, QList<Area>& out) const;
    bool counties(const QString& cityId, QList<Area>& out) const;

private:
    bool select(const QString& sql, const QVariantList& binds, QList<Area>& out) const;
    QString connection_;
};

// The file's place for a program folder.
QString areaDatabasePath(const QString& appPath);

}  // namespace areas
