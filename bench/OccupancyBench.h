#pragma once
// The status board on the connected data set, each figure next to its
// reference: the board's query against a plain read of the positions it
// shows (goal: at most 2x; also printed against a read of only the position
// columns the board takes), opening the board (query, model, first screen)
// against its query (goal: at most 2x), and the process's resident memory with
// the board open (goal at 100,000 positions: under 300 MB). Runs first, before
// anything else has been read, so that the memory is the board's.
#include "storage/Sql.h"

#include <QDate>
#include <QString>
#include <functional>

class QTextStream;

namespace occupancybench {

// Median times in ms: the processor time is the figure, the wall time for reference.
struct Figure {
    double cpu = 0;
    double wall = 0;
};
// The benchmark's own measuring, so that every figure is taken alike.
struct Harness {
    // fn timed, then untimed (what fn left behind undone) after each run.
    std::function<Figure(const std::function<void()>& fn, const std::function<void()>& untimed)> median;
    std::function<qint64(const sql::BoundQuery&)> readAll;  // rows, every value fetched
    std::function<void(const QString& name, qint64 rows, const Figure& figure, double referenceCpu)> print;
};

void run(QTextStream& out, const Harness& harness, const QDate& today);

}  // namespace occupancybench
