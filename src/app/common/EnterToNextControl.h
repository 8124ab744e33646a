#pragma once
// The Enter convention of every edit dialog: Enter moves the focus to the next
// control in tab order. In a multi-line editor plain Enter breaks the line and
// Ctrl+Enter moves on; a focused button keeps Enter for itself (it clicks).
// The Enter that moved the focus is consumed: left alone it would reach the
// dialog's default button and save or close the dialog.
#include <QObject>

class QWidget;

class EnterToNextControl : public QObject {
    Q_OBJECT
public:
    // Installs the convention on dialog (once; later calls return the same filter).
    static EnterToNextControl* install(QWidget* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EnterToNextControl(QWidget* dialog);
    QWidget* dialog_;
};
