#pragma once
// Providers (the landlords of leased sites) and their two-level classes:
// class codes, the list query with its filter, one provider's row, and the
// checks that keep classes and providers in use from being deleted.
#include "storage/Sql.h"
#include "storage/ClassTables.h"
#include "storage/MasterData.h"

#include <QList>
#include <QString>
#include <optional>

namespace providers {

using classtables::kClassNameLength;
// level 0 main class, 1 sub-class.
using ProviderClass = classtables::ClassRow;

// Every class in code order (a sub-class follows its main class).
bool loadClasses(QList<ProviderClass>& out);
// Adds a class under parentCode (empty: a main class); the name is cut to 30
// characters. The new class, or nullopt when no code is left under the parent
// (error receives the refusal) or the database refused it (error left empty).
std::optional<ProviderClass> addClass(const QString& parentCode, const QString& name, QString* error = nullptr);
bool renameClass(const QString& code, const QString& name);
// A class with sub-classes or with providers (whatever a list filter shows) stays.
InUse classInUse(const QString& code);
bool deleteClass(const QString& code);

// The providers filed directly under a class (not those of its sub-classes),
// or all providers for an empty class code; filtered by part of the name or code.
sql::BoundQuery providerListSql(const QString& classCode, const QString& filter);

struct Provider {
    int id = -1;
    QString typeCode;
    QString name;  // ClientName
    QString code;  // ClientCode
    QString linkName;
    QString tele;
    QString mobileCode;
    QString fax;
    QString address;
    QString postCode;
    QString homePage;
    QString email;
    QString taxCode;
    QString bank;
    QString bankNo;
    QString desp;
};

LoadResult loadProvider(int id, Provider& p);
// Inserts (id < 0, then sets id) or updates; PayStyle is always "0".
bool saveProvider(Provider& p);
// Leases and lease payments (the view V_PROV) keep their provider.
InUse providerInUse(int id);
bool deleteProvider(int id);
bool moveProvider(int id, const QString& typeCode);

}  // namespace providers
