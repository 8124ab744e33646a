#pragma once
// The release rate (发布率): how much of the inventory of positions in use is
// booked, by number of positions (块数) and by area (面积).
//
// Day by day: a position is published on day D when a contract line books it
// for a period with start <= D 00:00 and end >= D 00:00, so a start with a time
// of day counts from the next day and an end with a time of day counts on its
// day. Only positions in use (UseStu=1) count, in the published figures as in
// the inventory, so no rate passes 100. The figures of a whole period come from
// one read of the lines that reach into it, not from a query per day.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace statistics {

// The positions in use of a class and its sub-classes (empty code: every
// position that has a class).
struct Inventory {
    int blocks = 0;
    double area = 0;
};

struct DailyReleases {
    Inventory inventory;
    QDate first;                 // the first day; days follow one by one
    std::vector<int> blocks;     // positions published, per day
    std::vector<double> area;    // their area, per day
    int dayCount() const { return int(blocks.size()); }
};

// The days from first through last (none when last is before first); nullopt
// when the data cannot be read.
std::optional<DailyReleases> dailyReleases(const QDate& first, const QDate& last, const QString& classCode);

enum class RollUp { Day, Month, Year };

// One row of a table of rates. A rate is absent when the inventory is empty.
struct ReleaseRow {
    QString label;        // yyyy-MM-dd, yyyy-MM or yyyy
    int days = 0;         // of the period in the row
    double area = 0;      // published area, summed over the days
    double blocks = 0;    // published positions, summed over the days
    std::optional<double> areaRate;   // percent: the mean of the daily rates
    std::optional<double> blockRate;
};
QList<ReleaseRow> rollUp(const DailyReleases& daily, RollUp by);

// A class over a whole period: its positions in use booked by a contract that
// starts in the period, ends in it or spans it, against all its positions in
// use (sub-classes included, so rows of parents do not add up).
struct ClassRelease {
    QString typeCode;
    QString typeName;
    int level = 0;
    double area = 0;
    double totalArea = 0;
    int blocks = 0;
    int totalBlocks = 0;
};
// Every position in use, with a class or without; nullopt when unreadable.
std::optional<Inventory> inventoryInUse();
// Every class in code order; nullopt when the data cannot be read.
std::optional<QList<ClassRelease>> releasesByClass(const QDate& first, const QDate& last);

// Percent of part in whole; absent when whole is 0.
std::optional<double> percent(double part, double whole);

}  // namespace statistics
