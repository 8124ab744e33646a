/*
 * Times painting one screen of the client list's cells, four ways. The reference uses Qt's styled
 * item delegate. The other three use the grid's delegate: on screens not painted before, on those
 * screens a second time, and on a screen already painted. run opens the list at a fixed size and
 * reads every needed row ahead. Then, for each figure, an untimed preparation scrolls to that
 * run's screen and the timed step grabs the viewport.
 */
#include "PaintBench.h"

#include "BenchTiming.h"
#include "clients/TfrmCLientList.h"
#include "common/ListGrid.h"
#include "core/Globals.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

namespace paintbench {

namespace {

// Median processor time of painting the view's cells, each run after its own
// untimed preparation.
double medianPaint(int runs, QTableView& view, const std::function<void(int)>& prepare)
{
    return benchtiming::median(runs, [&] { view.viewport()->grab(); }, prepare);
}

}  // namespace

void run(QTextStream& out, int runs)
{
    QTemporaryDir folder;
    GAppPath = folder.path() + QLatin1Char('/');
    TfrmCLientList window(TfrmCLientList::Manage);
    window.resize(1200, 800);
    window.ReadyData();
    window.show();
    window.grab();
    QTableView& view = *window.grid->view();
    QAbstractItemModel& model = *view.model();
    // This is the rows per screen with uniform row height: a 720-pixel viewport with 24-pixel rows
    // gives 30.
    const int screen = view.viewport()->height() / view.verticalHeader()->defaultSectionSize();
    // The first screen is painted; each run paints screens of its own after it.
    const int rows = (2 * runs + 1) * screen;
    out << "painting a list's cells: processor ms, median of " << runs << "\n";
    if (model.rowCount() < rows) {
        out << "  the client list has " << model.rowCount() << " rows, " << rows << " needed\n";
        return;
    }
    // Every row read before, so that painting fetches nothing.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < model.columnCount(); ++c) model.data(model.index(r, c));
    auto showScreen = [&](int number) { view.verticalScrollBar()->setValue(number * screen); };
    const qint64 cells = qint64(screen) * model.columnCount();

    // The grid's delegate is kept so it can be put back; styled lives on the stack and is
    // installed only while it is measured.
    QAbstractItemDelegate* lean = view.itemDelegate();
    QStyledItemDelegate styled;
    view.setItemDelegate(&styled);
    const double byStyle = medianPaint(runs, view, [&](int run) { showScreen(1 + 2 * run); });
    view.setItemDelegate(lean);
    const double first = medianPaint(runs, view, [&](int run) { showScreen(2 + 2 * run); });
    // These are the same screens as the line above, now painted a second time by the grid's
    // delegate.
    const double second = medianPaint(runs, view, [&](int run) { showScreen(2 + 2 * run); });
    showScreen(0);
    // Screen 0 is painted once untimed, so every run below repaints a screen already painted, with
    // nothing prepared in between.
    view.viewport()->grab();
    const double again = medianPaint(runs, view, [](int) {});
    benchtiming::printFigure(out, QStringLiteral("  a screen of the client list not painted before, by the style"), cells,
                             byStyle, byStyle);
    benchtiming::printFigure(out, QStringLiteral("  the same by the grid's cells"), cells, first, byStyle);
    benchtiming::printFigure(out, QStringLiteral("  the same screen a second time"), cells, second, byStyle);
    benchtiming::printFigure(out, QStringLiteral("  a screen painted many times"), cells, again, byStyle);
}

}  // namespace paintbench
