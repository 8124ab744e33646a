#include "ListsBench.h"

#include "BenchTiming.h"
#include "common/ListGrid.h"
#include "contracts/TfrmContract.h"
#include "core/Globals.h"
#include "positions/TfrmGGPMain.h"

#include <QFile>
#include <QHeaderView>
#include <QSqlError>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>
#include <memory>

namespace listsbench {

namespace {

using benchtiming::statusKiB;

// Reads every value of every row; the number of rows.
qint64 readRows(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    if (!TDM::read(q, sql, binds)) return -1;
    qint64 rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columns; ++i) q.value(i);
        ++rows;
    }
    return rows;
}

// The cheapest reading that fills what the window shows: the first screen's
// rows and one aggregate with the count and the footer sums of the same query.
qint64 firstScreenAndFooter(const ListGrid& grid, int screenRows)
{
    const sql::BoundQuery q = grid.query();
    QStringList aggregates{QStringLiteral("count(*)")};
    for (const GridColumn& c : grid.columns())
        if (c.footer == FooterKind::Sum && grid.model()->fieldIndex(c.field) >= 0)
            aggregates << QStringLiteral("sum(hz_list.%1)").arg(c.field);
    readRows(QStringLiteral("select %1 from (%2) hz_list").arg(aggregates.join(QLatin1Char(',')), q.text), q.binds);
    return readRows(q.text + QStringLiteral(" limit %1").arg(screenRows), q.binds);
}

int screenRows(const ListGrid& grid)
{
    return grid.view()->viewport()->height() / grid.view()->verticalHeader()->defaultSectionSize() + 1;
}

using benchtiming::printFigure;

// Opens a window as the menu does and paints its first screen.
template <class Window>
std::unique_ptr<Window> opened()
{
    auto w = std::make_unique<Window>();
    w->resize(1200, 800);
    w->ReadyData();
    w->show();
    w->grab();
    return w;
}

template <class Window>
void openingFigure(QTextStream& out, int runs, const QString& name)
{
    std::unique_ptr<Window> shown = opened<Window>();
    const int screen = screenRows(*shown->grid);
    qint64 referenceRows = 0;
    const double reference = benchtiming::median(runs, [&] { referenceRows = firstScreenAndFooter(*shown->grid, screen); });
    printFigure(out, QStringLiteral("  first screen (%1 rows) and footer aggregate").arg(referenceRows), referenceRows, reference,
         reference);
    const double open = benchtiming::median(runs, [&] { shown = opened<Window>(); });
    printFigure(out, QStringLiteral("  opening the %1 (goal 2x)").arg(name), shown->grid->recordCount(), open, reference);
}

}  // namespace

void run(QTextStream& out, int runs)
{
    // The windows keep their column order in DB/ under the program folder.
    QTemporaryDir folder;
    GAppPath = folder.path() + QLatin1Char('/');
    out << "long lists: processor ms, median of " << runs << "\n";
    openingFigure<TfrmContract>(out, runs, QStringLiteral("contract list"));
    openingFigure<TfrmGGPMain>(out, runs, QStringLiteral("position browser"));

    // A title click needs every row in order: against a plain read of them.
    std::unique_ptr<TfrmContract> contracts = opened<TfrmContract>();
    const sql::BoundQuery q = contracts->grid->query();
    qint64 rows = 0;
    const double plain = benchtiming::median(runs, [&] { rows = readRows(q.text, q.binds); });
    printFigure(out, QStringLiteral("  plain read of the contract list's rows"), rows, plain, plain);
    const int billColumn = 1;
    const double sort = benchtiming::median(runs, [&] {
        contracts = opened<TfrmContract>();
        contracts->grid->titleClick(billColumn);
    });
    printFigure(out, QStringLiteral("  opening the contract list and a title click"), contracts->grid->recordCount(), sort, plain);

    contracts.reset();
    malloc_trim(0);
    const qint64 before = statusKiB("VmRSS:");
    std::unique_ptr<TfrmGGPMain> browser = opened<TfrmGGPMain>();
    contracts = opened<TfrmContract>();
    malloc_trim(0);
    out << QStringLiteral("  resident memory with the browser (%1 positions) and the contract list (%2) open: %3 MiB"
                          " (heap %4, database pages %5; %6 before); goal < 300\n")
               .arg(browser->grid->recordCount())
               .arg(contracts->grid->recordCount())
               .arg(statusKiB("VmRSS:") / 1024)
               .arg(statusKiB("RssAnon:") / 1024)
               .arg(statusKiB("RssFile:") / 1024)
               .arg(before / 1024);
    out.flush();
}

}  // namespace listsbench
