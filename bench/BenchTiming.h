#pragma once
// Timing and reading shared by the benchmark's figures.
#include "storage/DM.h"
#include "storage/Sql.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>
#include <QSqlRecord>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace benchtiming {

// The server process serving the benchmark's connection, when it runs on this
// machine (0 otherwise): the statements' own work is done there.
inline qint64& serverProcess()
{
    static qint64 pid = 0;
    return pid;
}

// Processor time the server process has used, in milliseconds; -1 when it
// cannot be read (no such process here).
inline double serverProcessCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    bool ok = false;
    const double ns = stat.readLine().split(' ').value(0).toDouble(&ok);
    return ok ? ns / 1e6 : -1;
}

// Processor time (user and system) in milliseconds of this process and of the
// server process serving it: steadier than the wall clock on a machine that
// is busy with other work, and on a server the query's work counts as well as
// the reading of its rows.
inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    const double own = double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    return serverProcess() > 0 ? own + std::max(0.0, serverProcessCpuMs(serverProcess())) : own;
}

// A field of /proc/self/status in KiB (VmRSS:, VmHWM:, RssAnon:, RssFile:); -1 when unread.
inline qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Median processor time of fn over runs, in milliseconds; prepare(run), when
// given, runs before each and is not timed.
inline double median(int runs, const std::function<void()>& fn, const std::function<void(int)>& prepare = nullptr)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare(i);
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

// What a query shows: its rows in order and a digest of the named columns'
// values (numbers to four decimals, so 12 and 12.0 agree), to show that a
// reference really yields the rows of the list it is compared with.
struct Shown {
    qint64 rows = -1;
    QByteArray digest;
    bool operator==(const Shown&) const = default;
};

// The digest of rows whose values valueOf(row, column) gives.
inline Shown shownValues(qint64 rows, int columns, const std::function<QVariant(qint64 row, int column)>& valueOf)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (qint64 r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QVariant v = valueOf(r, c);
            bool number = false;
            const double d = v.toDouble(&number);
            const bool numeric = v.typeId() != QMetaType::QString && number;
            hash.addData((numeric ? QString::number(d, 'f', 4) : v.toString()).toUtf8());
            hash.addData(QByteArrayView("\x1f", 1));
        }
        hash.addData(QByteArrayView("\x1e", 1));
    }
    return {rows, hash.result().toHex()};
}

inline Shown shownRows(const sql::BoundQuery& query, const QStringList& columns)
{
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    if (!TDM::run(q, query.text, query.binds)) return {};
    std::vector<int> at;
    for (const QString& name : columns) at.push_back(q.record().indexOf(name));
    std::vector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (const int i : at) row << (i < 0 ? QVariant() : q.value(i));
        rows.push_back(row);
    }
    return shownValues(qint64(rows.size()), int(columns.size()),
                       [&rows](qint64 r, int c) { return rows[std::size_t(r)][c]; });
}

// "same rows", or how the reference differs from the list.
inline QString sameRowsText(const Shown& list, const Shown& reference)
{
    if (list == reference) return QStringLiteral("same rows");
    if (list.rows != reference.rows) return QStringLiteral("ROWS DIFFER %1 vs %2").arg(list.rows).arg(reference.rows);
    return QStringLiteral("VALUES DIFFER");
}

// One printed figure: its ratio to the reference ("-" without one), its name,
// its rows ("-" when unknown) and its cpu ms; with a goal, whether the ratio keeps it.
inline void printFigure(QTextStream& out, const QString& name, qint64 rows, double ms, double reference,
                        double goal = 0)
{
    const double ratio = reference > 0 ? ms / reference : 0;
    out << QString("%1 %2 %3 %4")
               .arg(reference > 0 ? QString::number(ratio, 'f', 2) + "x" : QString("-"), 7)
               .arg(name, -52)
               .arg(rows < 0 ? QStringLiteral("-") : QString::number(rows), 8)
               .arg(ms, 10, 'f', 1);
    if (goal > 0) out << (ratio <= goal ? " ok" : " OVER GOAL");
    out << "\n";
    out.flush();
}

}  // namespace benchtiming

