#pragma once
// Drop-downs whose stored choices take a read of a whole table get them when
// the user first reaches one of them (a press, the focus, the wheel; keys come
// with the focus), not when the window opens: a window then opens at the same
// cost however many rows the table holds.
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class QComboBox;

class ChoicesOnUse : public QObject {
public:
    // The stored values of each box, in the order of the boxes: one read for all.
    using Read = std::function<QList<QStringList>()>;
    // Each box shows its builtIn entries at once; its stored values follow them
    // at the first use of any box of the group.
    ChoicesOnUse(const QList<QComboBox*>& boxes, Read read, const QList<QStringList>& builtIn = {});
    // The stored values may have changed: read again at the next use.
    void stale() { filled_ = false; }
    // Filled now unless filled since the last stale().
    void fill();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QComboBox*> boxes_;
    Read read_;
    QList<QStringList> builtIn_;
    bool filled_ = false;
};

// The box's entries replaced by items, what it shows (the typed text or the
// chosen entry) kept, and no signal sent meanwhile.
void replaceItems(QComboBox* box, const QStringList& items);

// The columns of the usual filter boxes of the position lists: place, type,
// style, size, facing, route.
inline const QStringList kFilterValueColumns{QStringLiteral("AreaClass"), QStringLiteral("MideaType"),
                                             QStringLiteral("MideaStyle"), QStringLiteral("Size"),
                                             QStringLiteral("DPosition"), QStringLiteral("DRoute")};

// Each box offers the stored values of its column of the positions from the
// first use of any of the boxes on (one read for all), after its built-in
// entries when given (a value may then come twice).
ChoicesOnUse* offerStoredValues(const QList<QComboBox*>& boxes, const QStringList& columns,
                                const QList<QStringList>& builtIn = {});
