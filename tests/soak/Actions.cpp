/*
 * Builds the random user actions of a soak run, each an Action pairing a log text with a closure
 * that runs later. within gathers a window's visible, enabled controls by kind and chooses one
 * interaction by weight. command picks a leaf entry from the main window's menus and tool bars,
 * and popup drives an open pop-up. The closures hold QPointer or persistent-index copies, so a
 * widget, action or row deleted between building and running makes the step do nothing. describe
 * gives the readable widget names used in the log texts.
 */
#include "Actions.h"

#include "SoakDialogs.h"
#include "Texts.h"
#include "shell/Commands.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

namespace soakactions {

namespace {

// The visible, enabled controls of one window, by kind.
struct Controls {
    QList<QAbstractButton*> buttons;
    QList<QWidget*> texts;  // line edits, text edits
    QList<QAbstractItemView*> views;
    QList<QHeaderView*> headers;
    QList<QComboBox*> combos;
    QList<QTabBar*> tabs;
    // Every widget that takes Tab focus, whatever its kind, so a widget may also appear in one of
    // the lists above.
    QList<QWidget*> focusable;
};

Controls controlsOf(QWidget* root)
{
    Controls c;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // findChildren searches the whole tree. The window check drops controls of dialogs that
        // are parented under root but shown as separate windows.
        if (!w->isVisible() || !w->isEnabled() || w->window() != root->window()) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) c.buttons << b;
        else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) c.texts << w;
        else if (auto* h = qobject_cast<QHeaderView*>(w)) c.headers << h;
        else if (auto* v = qobject_cast<QAbstractItemView*>(w)) c.views << v;
        else if (auto* box = qobject_cast<QComboBox*>(w)) c.combos << box;
        else if (auto* t = qobject_cast<QTabBar*>(w)) c.tabs << t;
        // This check sits outside the else chain and applies to every widget. Strong-focus widgets
        // also carry the Tab bit.
        if (w->focusPolicy() & Qt::TabFocus) c.focusable << w;
    }
    return c;
}

// Keys go to the spin box or drop-down list that owns a line edit, as they would.
QWidget* keyTarget(QWidget* w)
{
    QWidget* parent = w->parentWidget();
    if (parent && (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent))) return parent;
    return w;
}

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
};

const QList<Key>& keys()
{
    // The table is built once. Each key is sent with its modifiers, and name is what the log
    // shows.
    static const QList<Key> all = {
        {Qt::Key_Return, {}, "Enter"},         {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"},
        {Qt::Key_Escape, {}, "Escape"},        {Qt::Key_Tab, {}, "Tab"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"}, {Qt::Key_Up, {}, "Up"},
        {Qt::Key_Down, {}, "Down"},            {Qt::Key_PageDown, {}, "PageDown"},
        {Qt::Key_Home, {}, "Home"},            {Qt::Key_End, {}, "End"},
        {Qt::Key_Space, {}, "Space"},          {Qt::Key_Delete, {}, "Delete"},
        {Qt::Key_Insert, {}, "Insert"},        {Qt::Key_Right, {}, "Right"},
        {Qt::Key_F2, {}, "F2"},                {Qt::Key_F5, {}, "F5"},
        {Qt::Key_F10, {}, "F10"},              {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
        {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"}, {Qt::Key_P, Qt::ControlModifier, "Ctrl+P"},
    };
    return all;
}

Action pressKey(Rng& rng, QWidget* target)
{
    const Key k = rng.pick(keys());
    QPointer<QWidget> w = target;
    // The description is fixed when the action is built. The QPointer drops the key if the widget
    // is deleted before the action runs.
    return {QStringLiteral("key %1 on %2").arg(QLatin1String(k.name), describe(target)), [w, k] {
                if (w) QTest::keyClick(w, k.key, k.modifiers);
            }};
}

Action pressKeyIn(Rng& rng, QWidget* root, const Controls& c)
{
    QWidget* focus = QApplication::focusWidget();
    // Prefers the widget that already has focus if it lies inside root. Otherwise it uses a random
    // tab-focusable control, or root itself when there is none.
    if (focus && (focus == root || root->isAncestorOf(focus)) && rng.chance(60)) return pressKey(rng, focus);
    return pressKey(rng, c.focusable.isEmpty() ? root : rng.pick(c.focusable));
}

Action clickButton(QAbstractButton* button)
{
    QPointer<QAbstractButton> b = button;
    return {QStringLiteral("click %1").arg(describe(button)), [b] {
                if (b) b->click();
            }};
}

// Each character as a key of its own; QTest::keyClicks refuses control characters.
void typeKeys(QWidget* target, const QString& text)
{
    QPointer<QWidget> w = target;
    for (const QChar c : text)
        if (w) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void paste(QWidget* target, const QString& text, bool replace)
{
    // Sets the application clipboard. With replace, Ctrl+A first selects everything so that Ctrl+V
    // overwrites it instead of inserting at the cursor.
    QApplication::clipboard()->setText(text);
    if (replace) QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

Action typeText(Rng& rng, SoakDialogs& dialogs, QWidget* box)
{
    const QString text = soaktext::any(rng);
    // Only texts of at most 30 characters may be typed key by key; longer ones are always pasted.
    const bool typed = text.size() <= 30 && rng.chance(50);
    const bool replace = rng.chance(60);
    const bool enter = rng.chance(30);
    // Text bound for a masked field is recorded in dialogs.typedPasswords when the action is
    // built, before it runs.
    if (auto* line = qobject_cast<QLineEdit*>(box); line && line->echoMode() != QLineEdit::Normal)
        dialogs.typedPasswords << text;
    // Keys go to the owning spin box or combo box, while the log still names the inner box.
    QPointer<QWidget> target = keyTarget(box);
    return {QStringLiteral("%1 %2 into %3%4")
                .arg(typed ? QStringLiteral("type") : replace ? QStringLiteral("paste over") : QStringLiteral("paste"),
                     soaktext::shown(text), describe(box), enter ? QStringLiteral(", Enter") : QString()),
            [=] {
                if (!target) return;
                if (typed) {
                    if (replace) QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
                    typeKeys(target, text);
                } else {
                    paste(target, text, replace);
                }
                // The target is checked again, because typing or pasting may have closed the
                // window.
                if (enter && target) QTest::keyClick(target, Qt::Key_Return);
            }};
}

Action doubleClickBox(QWidget* box)
{
    QPointer<QWidget> b = box;
    return {QStringLiteral("double-click %1").arg(describe(box)), [b] {
                if (b) QTest::mouseDClick(b, Qt::LeftButton, {}, b->rect().center());
            }};
}

QModelIndex randomCell(Rng& rng, QAbstractItemView* view)
{
    QAbstractItemModel* model = view->model();
    // A missing or empty model gives an invalid index, and callers fall back on that.
    if (!model) return {};
    const QModelIndex parent = view->rootIndex();
    const int rows = model->rowCount(parent);
    const int columns = model->columnCount(parent);
    if (rows == 0 || columns == 0) return {};
    const int row = rng.below(rows);
    // A shown column: hidden ones have no place on the screen.
    for (int tries = 0; tries < 4; ++tries) {
        const QModelIndex cell = model->index(row, rng.below(columns), parent);
        view->scrollTo(cell);
        if (!view->visualRect(cell).isEmpty()) return cell;
    }
    return model->index(row, 0, parent);
}

Action gridAction(Rng& rng, QAbstractItemView* view)
{
    // The persistent index follows rows the model moves, and turns invalid if the row is removed
    // before the action runs.
    const QPersistentModelIndex cell = randomCell(rng, view);
    if (!cell.isValid()) return pressKey(rng, view);
    static const QList<QString> kinds = {QStringLiteral("click"), QStringLiteral("double-click"),
                                         QStringLiteral("Enter on")};
    const int kind = rng.below(3);
    QPointer<QAbstractItemView> v = view;
    return {QStringLiteral("%1 row %2 of %3").arg(kinds.at(kind)).arg(cell.row()).arg(describe(view)), [=] {
                if (!v || !cell.isValid()) return;
                v->scrollTo(cell);
                // The rectangle is taken at run time, after scrolling, since the layout may have
                // changed since the action was built.
                const QRect rect = v->visualRect(cell);
                // For kind 2, or for a cell still off screen, the cell is made current and Return
                // is pressed instead of clicking.
                if (kind == 2 || rect.isEmpty()) {
                    v->setCurrentIndex(cell);
                    QTest::keyClick(v, Qt::Key_Return);
                } else if (kind == 0) {
                    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rect.center());
                } else {
                    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, rect.center());
                }
            }};
}

Action contextMenu(Rng& rng, QAbstractItemView* view)
{
    const QModelIndex cell = randomCell(rng, view);
    // The point is fixed at build time in viewport coordinates. Without a cell it is the viewport
    // centre, and the log then shows row -1, the row of an invalid index.
    const QPoint at = cell.isValid() ? view->visualRect(cell).center() : view->viewport()->rect().center();
    QPointer<QAbstractItemView> v = view;
    return {QStringLiteral("context menu at row %1 of %2").arg(cell.row()).arg(describe(view)), [v, at] {
                if (!v) return;
                // The event goes straight to the viewport, with no real right-button press.
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, v->viewport()->mapToGlobal(at));
                QCoreApplication::sendEvent(v->viewport(), &event);
            }};
}

Action headerClick(Rng& rng, QHeaderView* header)
{
    // qMax keeps the bound at least 1. With no sections, logicalIndex(0) is -1 and the closure
    // skips the click.
    const int visual = rng.below(qMax(1, header->count()));
    const int logical = header->logicalIndex(visual);
    QPointer<QHeaderView> h = header;
    return {QStringLiteral("click title %1 of %2").arg(logical).arg(describe(header->parentWidget())), [h, logical] {
                if (!h || logical < 0 || h->isSectionHidden(logical)) return;
                // The section's middle in viewport coordinates is computed at run time, since
                // sections may have moved or been resized.
                const int middle = h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2;
                const QPoint at = h->orientation() == Qt::Horizontal ? QPoint(middle, h->height() / 2)
                                                                    : QPoint(h->width() / 2, middle);
                QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
            }};
}

Action pickEntry(Rng& rng, QComboBox* box)
{
    static const QList<Qt::Key> moves = {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    const Qt::Key key = rng.pick(moves);
    // The chosen key is pressed 1 to 3 times.
    const int times = 1 + rng.below(3);
    QPointer<QComboBox> b = box;
    // The key is logged as its Qt::Key value in hexadecimal.
    return {QStringLiteral("pick entry (%1 x%2) in %3").arg(int(key), 0, 16).arg(times).arg(describe(box)), [=] {
                for (int i = 0; i < times && b; ++i) QTest::keyClick(b, key);
            }};
}

Action pickTab(Rng& rng, QTabBar* bar)
{
    const int tab = rng.below(qMax(1, bar->count()));
    QPointer<QTabBar> t = bar;
    return {QStringLiteral("tab %1 of %2").arg(tab).arg(describe(bar)), [t, tab] {
                // The tab count is checked again at run time, since tabs may have been removed.
                if (t && tab < t->count()) QTest::mouseClick(t, Qt::LeftButton, {}, t->tabRect(tab).center());
            }};
}

// The title of the window a control lies in: a child window's own, not the main window's.
QString windowTitleOf(const QWidget* widget)
{
    // The search starts at the parent. A QMdiSubWindow is tested explicitly because it is not a
    // top-level window, yet it has its own title.
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(w) || w->isWindow()) return w->windowTitle();
    return QString();
}

struct Choice {
    int weight;
    std::function<Action()> make;
};

// Draws a point below the total and walks the list subtracting weights. With weights 30, 22 and 12
// and a draw of 40: 40 is not below 30, leaving 10, which is below 22, so the second choice is
// made.
Action chooseByWeight(Rng& rng, const QList<Choice>& choices)
{
    int total = 0;
    for (const Choice& c : choices) total += c.weight;
    int at = rng.below(total);
    for (const Choice& c : choices) {
        if (at < c.weight) return c.make();
        at -= c.weight;
    }
    return choices.last().make();
}

// A menu or tool-bar entry carries its command id in its name ("mnuContract",
// "tbContract"); one without a bound command does nothing.
bool doesNothing(const QAction* a)
{
    // Group 2 is the command id after the prefix, e.g. "Contract" for "mnuContract". Names with
    // neither prefix never count as doing nothing.
    static const QRegularExpression commandName(QStringLiteral("^(mnu|tb)(.+)$"));
    const QRegularExpressionMatch m = commandName.match(a->objectName());
    return m.hasMatch() && !commands::isBound(m.captured(2));
}

QList<QAction*> leafActions(const QList<QAction*>& actions, const QStringList& skipped)
{
    QList<QAction*> out;
    for (QAction* a : actions) {
        // Skipping by object name also drops a whole submenu, with all of its entries.
        if (!a->isVisible() || !a->isEnabled() || a->isSeparator() || skipped.contains(a->objectName())
            || doesNothing(a))
            continue;
        if (QMenu* sub = a->menu()) {
            // Emitting aboutToShow lets the handlers fill the submenu before its actions are
            // listed; the menu itself is never shown.
            emit sub->aboutToShow();  // menus filled on opening (the window list)
            out << leafActions(sub->actions(), skipped);
        } else {
            out << a;
        }
    }
    return out;
}

QString actionPath(const QAction* a)
{
    QString path = a->text();
    // Each menu holding the action puts its title in front, so an action in several menus gets
    // several prefixes.
    for (QObject* w : a->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(w)) path = menu->title() + QLatin1Char('/') + path;
        else if (qobject_cast<QToolBar*>(w)) path = QStringLiteral("tool bar/") + path;
    return path;
}

}  // namespace

Action command(Rng& rng, QMainWindow& main, const QStringList& skipped)
{
    QList<QAction*> actions = leafActions(main.menuBar()->actions(), skipped);
    // Menu-bar entries come first. Only visible tool bars that are direct children of the main
    // window add theirs.
    for (QToolBar* bar : main.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->isVisible()) actions << leafActions(bar->actions(), skipped);
    // With nothing to trigger, the caller still receives an action, one that does nothing.
    if (actions.isEmpty()) return {QStringLiteral("no command"), [] {}};
    QPointer<QAction> a = rng.pick(actions);
    return {QStringLiteral("command %1").arg(actionPath(a)), [a] {
                if (a) a->trigger();
            }};
}

Action popup(Rng& rng, QWidget* popup)
{
    QPointer<QWidget> p = popup;
    auto* menu = qobject_cast<QMenu*>(popup);
    QList<QAction*> entries;
    if (menu)
        for (QAction* a : menu->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator()) entries << a;
    // Escape is used for non-menu pop-ups, for menus with no usable entry, and for a share of the
    // rest.
    if (entries.isEmpty() || rng.chance(15))
        return {QStringLiteral("Escape on pop-up %1").arg(describe(popup)), [p] {
                    if (p) QTest::keyClick(p, Qt::Key_Escape);
                    // The pop-up is closed directly if Escape left it visible.
                    if (p && p->isVisible()) p->close();
                }};
    QPointer<QAction> a = rng.pick(entries);
    return {QStringLiteral("pop-up entry %1").arg(a->text()), [p, a] {
                auto* m = qobject_cast<QMenu*>(p.data());
                if (!m || !a) return;
                // The entry is highlighted and Return pressed, so the menu itself fires it and
                // closes.
                m->setActiveAction(a);
                QTest::keyClick(m, Qt::Key_Return);
            }};
}

Action within(Rng& rng, SoakDialogs& dialogs, QWidget* root, std::function<void()> close)
{
    // The choices capture c, rng, dialogs and root by reference. This holds only because
    // chooseByWeight calls make before within returns.
    const Controls c = controlsOf(root);
    QList<Choice> choices;
    // Weights are relative: with every kind present they total 109, so a button click is chosen in
    // 30 of 109 draws.
    if (!c.buttons.isEmpty()) choices << Choice{30, [&] { return clickButton(rng.pick(c.buttons)); }};
    if (!c.texts.isEmpty()) {
        choices << Choice{22, [&] { return typeText(rng, dialogs, rng.pick(c.texts)); }};
        choices << Choice{4, [&] { return doubleClickBox(rng.pick(c.texts)); }};
    }
    if (!c.views.isEmpty()) {
        choices << Choice{20, [&] { return gridAction(rng, rng.pick(c.views)); }};
        choices << Choice{3, [&] { return contextMenu(rng, rng.pick(c.views)); }};
    }
    if (!c.headers.isEmpty()) choices << Choice{3, [&] { return headerClick(rng, rng.pick(c.headers)); }};
    if (!c.combos.isEmpty()) choices << Choice{8, [&] { return pickEntry(rng, rng.pick(c.combos)); }};
    if (!c.tabs.isEmpty()) choices << Choice{4, [&] { return pickTab(rng, rng.pick(c.tabs)); }};
    // Keys and close are always added, so the weights never sum to zero.
    choices << Choice{12, [&] { return pressKeyIn(rng, root, c); }};
    choices << Choice{3, [&] { return Action{QStringLiteral("close %1").arg(describe(root)), close}; }};
    return chooseByWeight(rng, choices);
}

QString describe(const QWidget* widget)
{
    // A null widget, such as a header with no parent, is logged as "(gone)".
    if (!widget) return QStringLiteral("(gone)");
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(widget)) text = b->text();
    else if (widget->isWindow()) text = widget->windowTitle();
    // The class name comes first, then "#objectName" if set, then the button text or window title,
    // then the containing window's title. Both texts are cut to 30 characters.
    QString out = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) out += QLatin1Char('#') + widget->objectName();
    if (!text.isEmpty()) out += QStringLiteral(" \"%1\"").arg(text.left(30));
    // Top-level windows skip the "in" part, since their title is already shown.
    if (!widget->isWindow()) {
        const QString title = windowTitleOf(widget);
        if (!title.isEmpty()) out += QStringLiteral(" in \"%1\"").arg(title.left(30));
    }
    return out;
}

}  // namespace soakactions
