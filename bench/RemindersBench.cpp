/*
 * Times the reminder counts, one month of the reminder schedule and the four position reminder
 * lists. Each is set against a plain read of the table it compares with. Timing and reading come
 * in as Timer and Reader, so these figures are taken like the rest of the benchmark.
 */
#include "RemindersBench.h"

#include "BenchTiming.h"

#include "storage/reminders/ReminderQueries.h"

#include <QTextStream>

namespace remindersbench {

using benchtiming::printFigure;

void run(QTextStream& out, const QDate& today, const Timer& time, const Reader& readAll)
{
    using reminders::Count;
    // The day counts a company sets: ten days, a month for permits.
    const reminders::LookAhead days{10, 10, 10, 10, 10, 30};
    out << "reminders, today " << today.toString("yyyy-MM-dd") << "; processor ms, median\n";

    qint64 lines = 0;
    const double plainLines = time([&] { lines = readAll(QStringLiteral("SELECT * FROM TContractDetail"), {}); });
    printFigure(out, "plain read of TContractDetail (reference)", lines, plainLines, plainLines);

    qint64 due = 0;
    const auto countAll = [&](int kinds) {
        due = 0;
        // A failed count adds -1,000,000, so any failure shows as a large negative total instead
        // of passing unseen.
        for (int i = 0; i < kinds; ++i) due += reminders::countDue(Count(i), today, days).value_or(-1'000'000);
    };
    // The first seven kinds are counted here, and kCountKinds below takes in the permit count as
    // well; -1 stands in place of a row count.
    printFigure(out, "the seven combined counts (goal 3x)", -1, time([&] { countAll(7); }), plainLines);
    out << "  (" << due << " due in all)\n";
    printFigure(out, "the seven counts and permits", -1, time([&] { countAll(reminders::kCountKinds); }), plainLines);

    qint64 entries = 0;
    const double month = time([&] { entries = reminders::monthEntries(today.year(), today.month(), today, days).size(); });
    printFigure(out, "one month of the schedule (goal 3x)", entries, month, plainLines);

    qint64 positions = 0;
    const double plainPositions =
        time([&] { positions = readAll(QStringLiteral("SELECT * FROM TGGP WHERE UseStu=1"), {}); });
    printFigure(out, "plain read of enabled TGGP (reference)", positions, plainPositions, plainPositions);
    for (const auto& [kind, name] : {std::pair{reminders::ListKind::Idle, "idle alarm"},
                                     std::pair{reminders::ListKind::PaintingUp, "painting-up reminder"},
                                     std::pair{reminders::ListKind::Expiry, "expiry reminder"},
                                     std::pair{reminders::ListKind::Permit, "permit reminder"}}) {
        reminders::ListFilter f;
        f.today = today;
        // Permits take the look-ahead's permit days and the other lists take 10.
        f.days = kind == reminders::ListKind::Permit ? days.permits : 10;
        // The query is built outside the timed step, so only reading its rows is timed.
        const sql::BoundQuery list = reminders::listSql(kind, f);
        qint64 rows = 0;
        const double ms = time([&] { rows = readAll(list.text, list.binds); });
        printFigure(out, QString::fromLatin1(name), rows, ms, plainPositions);
    }
}

}  // namespace remindersbench
