/*
 * Measures the status board on the connected data. First comes the process's resident memory with
 * one board open. Then the board's query is timed against a plain read of its positions and
 * against a read of only its columns. Last, opening the board is timed against its query. All
 * timing, row reading and printing go through the Harness passed in, so these figures are taken
 * like the other benchmarks'.
 */
#include "OccupancyBench.h"

#include "core/Globals.h"
#include "positions/TfrmGGPStu.h"
#include "storage/positions/Occupancy.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace occupancybench {

namespace {
// A figure of /proc/self/status in MiB (VmRSS, RssAnon, RssFile); -1 when unknown.
double statusMiB(const QString& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // Matches lines such as "VmRSS:  123456 kB"; MultilineOption lets ^ match at each line start,
    // and 123456 kB gives about 120.6 MiB.
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(field), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024 : -1;
}

void residentMemory(QTextStream& out)
{
    TfrmGGPStu board;
    board.ReadyData();
    board.show();
    // grab paints the window, so the first screen is drawn before the memory figures are read.
    board.grab();
    out << QStringLiteral("  resident memory with the board open (%1 positions): %2 MiB (heap %3, database pages %4); goal < 300\n")
               .arg(board.grid->recordCount())
               .arg(statusMiB(QStringLiteral("VmRSS")), 0, 'f', 1)
               .arg(statusMiB(QStringLiteral("RssAnon")), 0, 'f', 1)
               .arg(statusMiB(QStringLiteral("RssFile")), 0, 'f', 1);
    out.flush();
}
}  // namespace

void run(QTextStream& out, const Harness& h, const QDate& today)
{
    // The window keeps its column order in DB/ under the program folder.
    QTemporaryDir folder;
    GAppPath = folder.path() + QLatin1Char('/');
    out << "status board (first, in a fresh process):\n";
    residentMemory(out);

    positions::BoardFilter filter;
    filter.today = today;
    qint64 plainRows = 0, boardRows = 0;
    // The untimed step is empty, as a read leaves nothing behind to undo.
    const Figure plain = h.median([&] { plainRows = h.readAll(positions::boardPlainSql(filter)); }, {});
    h.print(QStringLiteral("plain read of the board's positions (reference)"), plainRows, plain, plain.cpu);
    const Figure narrow = h.median([&] { plainRows = h.readAll(positions::boardPlainSql(filter, false)); }, {});
    h.print(QStringLiteral("the same, only the board's 17 columns"), plainRows, narrow, plain.cpu);
    const Figure query = h.median([&] { boardRows = h.readAll(positions::boardSql(filter)); }, {});
    h.print(QStringLiteral("status board query (vs the plain read)"), boardRows, query, plain.cpu);
    // The query is timed once and printed against both references.
    h.print(QStringLiteral("status board query (vs the 17 columns)"), boardRows, query, narrow.cpu);
    // Opening, not closing: the window goes after the clock has stopped.
    std::unique_ptr<TfrmGGPStu> board;
    const Figure open = h.median(
        [&] {
            board = std::make_unique<TfrmGGPStu>();
            board->ReadyData();
            board->show();
            board->grab();
        },
        [&] { board.reset(); });
    h.print(QStringLiteral("opening the status board (vs its query)"), boardRows, open, query.cpu);
}

}  // namespace occupancybench
