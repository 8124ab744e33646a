#pragma once
// The date box of the editors, optionally with a tick box: unticked means "no
// date", which is stored as the unset date. Box and tick are one Tab stop;
// Space in the box toggles the tick, and an unticked box is read-only.
#include <QDateTime>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QDateTimeEdit;

class DateEdit : public QWidget {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr, bool withTickBox = true);

    bool isChecked() const;
    void setChecked(bool checked);
    QDate date() const;
    void setDate(const QDate& date);
    QDateTime dateTime() const;
    void setDateTime(const QDateTime& dateTime);
    void setDisplayFormat(const QString& format);

    // What a date column receives: the shown date-time, or the unset date when
    // the box is unticked.
    QString dbValue() const;
    // From a stored value: the unset date unticks the box (today is shown).
    void setDbValue(const QVariant& stored);

    QCheckBox* tickBox() const { return tick_; }
    QDateTimeEdit* editor() const { return edit_; }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTicked(bool on);

    QCheckBox* tick_ = nullptr;
    QDateTimeEdit* edit_;
};
