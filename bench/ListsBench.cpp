#include "ListsBench.h"

#include "BenchTiming.h"
#include "clients/TfrmCLientList.h"
#include "common/ListGrid.h"
#include "contracts/TfrmContract.h"
#include "contracts/TfrmContractCB.h"
#include "contracts/TfrmContractHKList.h"
#include "contracts/TfrmContractTrack.h"
#include "core/Globals.h"
#include "leases/TfrmLoanFKList.h"
#include "leases/TfrmLoanList.h"
#include "positions/TfrmGGPMain.h"
#include "positions/TfrmGGPStu.h"
#include "storage/positions/PositionClasses.h"

#include <QFile>
#include <QHeaderView>
#include <QSqlError>
#include <QStandardItemModel>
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

// A list query's rows without its own order (the lists' queries end in their
// order): what an aggregate, or an order of its own, needs of them.
QString rowsWithoutOwnOrder(const QString& listQuery)
{
    const qsizetype ownOrder = listQuery.lastIndexOf(QLatin1String(" order by "), -1, Qt::CaseInsensitive);
    return ownOrder > 0 && !listQuery.mid(ownOrder).contains(QLatin1Char(')')) ? listQuery.left(ownOrder) : listQuery;
}

// The cheapest reading that fills what the window shows: the first screen's
// rows and one aggregate with the count and the footer sums of the same rows;
// and the classes, when the window shows them beside its list (the windows
// measured here show the position classes).
qint64 firstScreenAndFooter(const ListGrid& grid, int screenRows, bool classes)
{
    if (classes) {
        QList<positions::PositionClass> shown;
        positions::loadClasses(shown);
    }
    const sql::BoundQuery q = grid.query();
    QStringList aggregates{QStringLiteral("count(*)")};
    for (const GridColumn& c : grid.columns())
        if (c.footer == FooterKind::Sum && grid.model()->fieldIndex(c.field) >= 0)
            aggregates << QStringLiteral("sum(hz_list.%1)").arg(c.field);
    readRows(QStringLiteral("select %1 from (%2) hz_list").arg(aggregates.join(QLatin1Char(',')), rowsWithoutOwnOrder(q.text)),
             q.binds);
    return readRows(q.text + QStringLiteral(" limit %1").arg(screenRows), q.binds);
}

int screenRows(const ListGrid& grid)
{
    return grid.view()->viewport()->height() / grid.view()->verticalHeader()->defaultSectionSize() + 1;
}

using benchtiming::printFigure;

template <class Window>
using MakeWindow = std::function<std::unique_ptr<Window>()>;

// When a window shown by opened() reads its list.
enum class ListRead { BeforeShowing, Later };

// Opens a window as the menu does (its list read, then shown and painted); or,
// with ListRead::Later, makes and paints it before its list is read, as a
// refresh finds it.
template <class Window>
std::unique_ptr<Window> opened(const MakeWindow<Window>& make = [] { return std::make_unique<Window>(); },
                               ListRead read = ListRead::BeforeShowing)
{
    std::unique_ptr<Window> w = make();
    w->resize(1200, 800);
    if (read == ListRead::BeforeShowing) w->ReadyData();
    w->show();
    w->grab();
    return w;
}

// The first rows of the grid as shown: the digest of the named fields.
benchtiming::Shown shownByGrid(const ListGrid& grid, int rows, const QStringList& fields)
{
    const ListGridModel* m = grid.model();
    const int n = std::min(rows, m->recordCount());
    return benchtiming::shownValues(n, int(fields.size()), [&](qint64 row, int c) {
        return m->value(m->recordAt(int(row)), fields[c]);
    });
}

// What painting the same screen costs at the least: a plain table view of
// the same size over the same texts, in the same columns and widths, shown and
// painted once before (as the grid's window is).
double plainPaintMs(int runs, const ListGrid& grid, int screenRows)
{
    const QTableView& shown = *grid.view();
    const QAbstractItemModel& from = *shown.model();
    const int rows = std::min(screenRows, from.rowCount());
    QStandardItemModel texts(rows, from.columnCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < from.columnCount(); ++c)
            texts.setData(texts.index(r, c), from.index(r, c).data(Qt::DisplayRole));
    QTableView plain;
    plain.setModel(&texts);
    for (int c = 0; c < from.columnCount(); ++c) {
        plain.setColumnHidden(c, shown.isColumnHidden(c));
        plain.setColumnWidth(c, shown.columnWidth(c));
    }
    plain.verticalHeader()->setDefaultSectionSize(shown.verticalHeader()->defaultSectionSize());
    plain.resize(shown.size());
    plain.show();
    plain.grab();
    return benchtiming::median(runs, [&] { plain.grab(); });
}

template <class Window>
void openingFigure(QTextStream& out, int runs, const QString& name, const QString& keyField,
                   const MakeWindow<Window>& make = [] { return std::make_unique<Window>(); })
{
    std::unique_ptr<Window> shown = opened<Window>(make);
    const int screen = screenRows(*shown->grid);
    qint64 referenceRows = 0;
    const bool classes = shown->classTree != nullptr;
    const double reference =
        benchtiming::median(runs, [&] { referenceRows = firstScreenAndFooter(*shown->grid, screen, classes); });
    const sql::BoundQuery q = shown->grid->query();
    const QString same = benchtiming::sameRowsText(
        shownByGrid(*shown->grid, screen, {keyField}),
        benchtiming::shownRows({q.text + QStringLiteral(" limit %1").arg(screen), q.binds}, {keyField}));
    printFigure(out,
                QStringLiteral("  first screen (%1 rows)%2 and footer aggregate")
                    .arg(referenceRows)
                    .arg(classes ? QStringLiteral(", its classes") : QString()),
                referenceRows, reference, reference);
    // The list's part of an opening: its query, its model and its first
    // screen painted, in a window that has been made and shown once (as a
    // refresh does it). This is what must not grow with the list.
    const double listed = benchtiming::median(
        runs,
        [&] {
            shown->ReadyData();
            shown->grid->grab();
        },
        [&](int) { shown = opened<Window>(make, ListRead::Later); });
    printFigure(out, QStringLiteral("  query, model and first screen painted (%1)").arg(same), shown->grid->recordCount(),
                listed, reference, 2);
    printFigure(out, QStringLiteral("  painting that screen in a plain table view (no reads)"), screen,
                plainPaintMs(runs, *shown->grid, screen), reference);
    // The least the list's part can cost: no more reading than the reference,
    // and a painting of the same screen that reads nothing and copies every
    // cell from an image kept of it. Over 2x, no list can open within 2x.
    const double repaint = benchtiming::median(runs, [&] { shown->grid->grab(); });
    printFigure(out, QStringLiteral("  the grid painting that screen again (no reads, cells kept)"), screen, repaint,
                reference);
    printFigure(out, QStringLiteral("  the least its part can cost: the reference, then that"), -1, reference + repaint,
                reference);
    // The whole opening, and in its two parts: what the list reads (a window
    // made but not yet read) and what making and painting the window costs
    // whatever the list holds.
    const double open = benchtiming::median(runs, [&] { shown = opened<Window>(make); });
    printFigure(out, QStringLiteral("  opening the %1, the window made").arg(name), shown->grid->recordCount(), open, reference);
    const double reads = benchtiming::median(runs, [&] { shown->ReadyData(); }, [&](int) { shown = make(); });
    printFigure(out, QStringLiteral("  its reads (ReadyData of a window made)"), shown->grid->recordCount(), reads,
                reference, 2);
    printFigure(out, QStringLiteral("  making and painting the window (the rest)"), -1, open - reads, -1);
}

// The keys of the rows a statement gives, in order.
QVariantList readKeys(const sql::BoundQuery& query)
{
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    QVariantList keys;
    if (!TDM::run(q, query.text, query.binds)) return keys;
    while (q.next()) keys << q.value(0);
    return keys;
}

// The rows of keys among a list's rows (binds: the list's values).
sql::BoundQuery rowsOfKeys(const QString& listRows, const QVariantList& binds, const QVariantList& keys)
{
    QStringList marks(keys.size(), QStringLiteral("?"));
    return {QStringLiteral("select * from (%1) hz_list where hz_list.ID in (%2)").arg(listRows, marks.join(QLatin1Char(','))),
            binds + keys};
}

// A screen in the middle of an open list, its rows not read before (as a
// drag of the scroll bar shows it), against the cheaper of the screen's rows
// by limit and offset and the same by their keys first.
template <class Window>
void middleScreenFigure(QTextStream& out, int runs, const QString& name)
{
    std::unique_ptr<Window> shown = opened<Window>();
    const int screen = screenRows(*shown->grid);
    const int middle = shown->grid->recordCount() / 2;
    const sql::BoundQuery q = shown->grid->query();
    const QString limited = QStringLiteral(" limit %1 offset %2").arg(screen).arg(middle);
    const sql::BoundQuery plain{q.text + limited, q.binds};
    const sql::BoundQuery keys{QStringLiteral("select hz_list.ID from (%1) hz_list").arg(q.text) + limited, q.binds};
    qint64 rows = 0, keyedRows = 0;
    const double plainMs = benchtiming::median(runs, [&] { rows = benchtiming::readAll(plain); });
    const double keysMs = benchtiming::median(runs, [&] { keyedRows = benchtiming::readAll(rowsOfKeys(rowsWithoutOwnOrder(q.text), q.binds, readKeys(keys))); });
    const double reference = keyedRows == rows ? std::min(plainMs, keysMs) : plainMs;
    printFigure(out, QStringLiteral("  %1 rows at row %2 by limit and offset").arg(rows).arg(middle), rows, plainMs, reference);
    printFigure(out, QStringLiteral("  the same by their keys first"), keyedRows, keysMs, reference);
    QTableView& view = *shown->grid->view();
    int column = 0;
    while (view.isColumnHidden(column)) ++column;
    const double scrolled = benchtiming::median(
        runs,
        [&] {
            view.scrollTo(view.model()->index(middle, column), QAbstractItemView::PositionAtTop);
            shown->grid->grab();
        },
        [&](int) { shown->ReadyData(); });
    const int top = view.rowAt(0);
    printFigure(out, QStringLiteral("  the %1 scrolled there and painted").arg(name), rows, scrolled, reference);
    out << QStringLiteral("          (the screen shows rows %1 to %2)\n").arg(top).arg(view.rowAt(view.viewport()->height() - 1));
    // A refresh (as after an edit) with a row there current: the list read
    // again and the row found where it stood, against reading the first
    // screen with the footer and the rows there.
    const bool classes = shown->classTree != nullptr;
    const double opening = benchtiming::median(runs, [&] { firstScreenAndFooter(*shown->grid, screen, classes); });
    const double refreshed = benchtiming::median(
        runs,
        [&] {
            shown->ReadyData();
            shown->grid->grab();
        },
        [&](int) {
            shown->grid->setCurrentRecord(middle);
            shown->grid->grab();
        });
    printFigure(out,
                QStringLiteral("  a refresh with row %1 current (%2)")
                    .arg(middle)
                    .arg(shown->grid->currentRecord() == middle ? QStringLiteral("found again") : QStringLiteral("NOT found")),
                rows, refreshed, opening + reference);
}

// An ascending title click on an open list, its first screen painted, against
// the cheapest reading of the rows of that screen: the list's query ordered by
// the column (names by the engine's pinyin keys, as the program orders them),
// ties in the list's own order (listOrder), limited to the screen; or the
// same order over the keys alone and then the rows of those keys, which is
// cheaper where the list's columns cost more than the sort.
void clickFigure(QTextStream& out, int runs, ListGrid& grid, const QString& name, const QString& field, bool text,
                 const QString& listOrder)
{
    const int column = [&] {
        for (int c = 0; c < grid.columnCount(); ++c)
            if (grid.columns()[c].field == field) return c;
        return -1;
    }();
    const int screen = screenRows(grid);
    const sql::BoundQuery q = grid.query();
    const QString value = QStringLiteral("hz_list.") + field;
    const QString order = QStringLiteral(" order by %1 nulls first, %2 limit %3")
                              .arg(text ? sql::sqlNameOrderKey(value, true) : value, listOrder)
                              .arg(screen);
    // listOrder gives the list's own order whole: its rows need no order of their own.
    const QString listRows = rowsWithoutOwnOrder(q.text);
    const sql::BoundQuery reference{QStringLiteral("select * from (%1) hz_list").arg(listRows) + order, q.binds};
    const sql::BoundQuery keysFirst{QStringLiteral("select hz_list.ID from (%1) hz_list").arg(listRows) + order, q.binds};
    qint64 rows = 0;
    const double wholeRowsMs = benchtiming::median(runs, [&] { rows = benchtiming::readAll(reference); });
    qint64 keyedRows = 0;
    const double keysFirstMs = benchtiming::median(runs, [&] { keyedRows = benchtiming::readAll(rowsOfKeys(listRows, q.binds, readKeys(keysFirst))); });
    // The order names the key last, so both ways give the same keys; the rows of
    // those keys must be as many (one per key).
    const bool sameBothWays = keyedRows == rows;
    const double referenceMs = sameBothWays ? std::min(wholeRowsMs, keysFirstMs) : wholeRowsMs;
    printFigure(out, QStringLiteral("  first screen (%1 rows) ordered by %2, whole rows").arg(rows).arg(field), rows,
                wholeRowsMs, referenceMs);
    printFigure(out, QStringLiteral("  the same by its keys first (%1)").arg(sameBothWays ? "same rows" : "NOT the same rows"),
                keyedRows, keysFirstMs, referenceMs);
    const double click = benchtiming::median(runs, [&] {
        GSortAscending = false;
        grid.titleClick(column);
        grid.grab();
    });
    const QStringList shownFields{QStringLiteral("ID"), field};
    const QString same = benchtiming::sameRowsText(shownByGrid(grid, screen, shownFields),
                                                   benchtiming::shownRows(reference, shownFields));
    printFigure(out, QStringLiteral("  title click on the %1's %2 (%3)").arg(name, field, same), grid.recordCount(),
                click, referenceMs, 2);
}

qint64 residentMiB()
{
    malloc_trim(0);
    return statusKiB("VmRSS:") / 1024;
}

}  // namespace

void run(QTextStream& out, int runs)
{
    // The windows keep their column order in DB/ under the program folder.
    QTemporaryDir folder;
    GAppPath = folder.path() + QLatin1Char('/');
    out << "long lists: processor ms, median of " << runs << "\n";
    const QString id = QStringLiteral("ID");
    openingFigure<TfrmContract>(out, runs, QStringLiteral("contract list"), id);
    openingFigure<TfrmGGPMain>(out, runs, QStringLiteral("position browser"), id);
    // The other lists that can hold tens of thousands of rows.
    openingFigure<TfrmCLientList>(out, runs, QStringLiteral("client list"), id,
                                  [] { return std::make_unique<TfrmCLientList>(TfrmCLientList::Manage); });
    openingFigure<TfrmGGPStu>(out, runs, QStringLiteral("status board"), id);
    openingFigure<TfrmContractTrack>(out, runs, QStringLiteral("collection list"), id);
    openingFigure<TfrmContractHKList>(out, runs, QStringLiteral("receipt list"), id);
    openingFigure<TfrmContractCB>(out, runs, QStringLiteral("cost list"), id);
    openingFigure<TfrmLoanList>(out, runs, QStringLiteral("lease list"), id);
    openingFigure<TfrmLoanFKList>(out, runs, QStringLiteral("lease payment list"), id);

    out << "a screen in the middle of a long list\n";
    middleScreenFigure<TfrmGGPMain>(out, runs, QStringLiteral("position browser"));
    middleScreenFigure<TfrmContract>(out, runs, QStringLiteral("contract list"));

    malloc_trim(0);
    const qint64 before = statusKiB("VmRSS:") / 1024;
    std::unique_ptr<TfrmGGPMain> browser = opened<TfrmGGPMain>();
    std::unique_ptr<TfrmContract> contracts = opened<TfrmContract>();
    const qint64 open = residentMiB();
    const QString contractOrder = QStringLiteral("hz_list.BillID desc, hz_list.ID desc");
    clickFigure(out, runs, *contracts->grid, QStringLiteral("contract list"), QStringLiteral("ClientName"), true, contractOrder);
    clickFigure(out, runs, *contracts->grid, QStringLiteral("contract list"), QStringLiteral("Total"), false, contractOrder);
    clickFigure(out, runs, *browser->grid, QStringLiteral("position browser"), QStringLiteral("Address"), true,
                QStringLiteral("hz_list.ID"));
    clickFigure(out, runs, *browser->grid, QStringLiteral("position browser"), QStringLiteral("Price"), false,
                QStringLiteral("hz_list.ID"));
    out << QStringLiteral("  resident memory with the browser (%1 positions) and the contract list (%2) open: %3 MiB,"
                          " after title clicks %4 MiB (heap %5, database pages %6; %7 before); goal < 300\n")
               .arg(browser->grid->recordCount())
               .arg(contracts->grid->recordCount())
               .arg(open)
               .arg(residentMiB())
               .arg(statusKiB("RssAnon:") / 1024)
               .arg(statusKiB("RssFile:") / 1024)
               .arg(before);
    out.flush();
}

}  // namespace listsbench
