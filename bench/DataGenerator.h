#pragma once
// A deterministic company for benchmarks and tests: the same seed and size
// always give the same database. Dates run over the five years up to the
// anchor day, with bookings reaching past it. The data keeps the rules the
// program's windows enforce: no position is booked twice for the same day,
// receipts and payments never pass what is owed, plans add up.
#include "core/ServerSettings.h"

#include <QDate>
#include <QString>

namespace datagen {

struct Size {
    int positions;
    int clients;      // formal clients and prospects
    int salesmen;
    int contracts;
    int lines;        // contract lines wanted, spread over the contracts
    int providers;
    int leases;       // enough for most positions to have their site leased
};
Size largeSize();  // 20,000 positions, 50,000 contracts with 200,000 lines, …
Size smallSize();  // the same shape at about 1/50
// The large company times factor: 0.1 has 2,000 positions, 5 (the growth check) 100,000.
Size scaledSize(double factor);

// The day the data set treats as today unless told otherwise.
inline const QDate kDefaultAnchor(2025, 12, 31);

struct Options {
    quint64 seed = 20240315;
    Size size = largeSize();
    QDate anchor = kDefaultAnchor;
};

struct Result {
    bool ok = false;
    QString error;
    qint64 rows = 0;  // rows written over all tables
    int contracts = 0;
    int lines = 0;          // contract lines actually booked (a line that fits nowhere is dropped)
    double occupancy = 0;   // booked share of all position-days of the five years
};

// Creates the database file at path (which must not exist yet) with the
// program's schema and fills it.
Result generate(const QString& path, const Options& options);
// The same company in an empty database on a PostgreSQL server (the schema is
// made there first); a database that holds tables already is left alone.
Result generate(const database::ServerSettings& server, const Options& options);

}  // namespace datagen
