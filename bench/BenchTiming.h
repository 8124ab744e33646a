#pragma once
// Timing and reading shared by the benchmark's figures.
#include "storage/DM.h"
#include "storage/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace benchtiming {

// Processor time of this process (user and system) in milliseconds: steadier
// than the wall clock on a machine that is busy with other work.
inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Median processor time of fn over runs, in milliseconds.
inline double median(int runs, const std::function<void()>& fn)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = cpuMs();
        fn();
        times.push_back(cpuMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Every value of every row, as a grid filling itself would read them; the
// number of rows, -1 when the query fails.
inline qint64 readAll(const sql::BoundQuery& query)
{
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    if (!TDM::run(q, query.text, query.binds)) return -1;
    const int columns = q.record().count();
    qint64 rows = 0;
    for (; q.next(); ++rows)
        for (int i = 0; i < columns; ++i) q.value(i);
    return rows;
}

}  // namespace benchtiming
