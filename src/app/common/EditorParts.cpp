#include "common/EditorParts.h"

#include "common/Dialogs.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace editorparts {

namespace {
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> action)
        : QObject(parent)
        , action_(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                action_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};
}  // namespace

QLabel* requiredMark(QWidget* parent)
{
    auto* mark = new QLabel(QStringLiteral("*"), parent);
    mark->setStyleSheet(QStringLiteral("color: red"));
    mark->setToolTip(QStringLiteral("必须填写项目"));
    return mark;
}

QHBoxLayout* requiredRow(QWidget* box)
{
    auto* row = new QHBoxLayout;
    row->addWidget(box);
    row->addWidget(requiredMark(box->parentWidget()));
    return row;
}

QHBoxLayout* buttonRow(QBoxLayout* layout, const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    layout->addLayout(row);
    return row;
}

bool mayDelete(InUse inUse, const QString& usedMessage, const QString& failedMessage, const QString& question)
{
    switch (inUse) {
    case InUse::Used:
        dialogs().warning(usedMessage);
        return false;
    case InUse::Failed:
        dialogs().warning(failedMessage);
        return false;
    case InUse::Free:
        break;
    }
    return dialogs().confirm(question);
}

void limitLength(QPlainTextEdit* memo, int maxLength)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxLength) return;
        const QSignalBlocker quiet(memo);
        memo->setPlainText(text.left(maxLength));
        memo->moveCursor(QTextCursor::End);
    });
}

void onEnter(QWidget* w, std::function<void()> action)
{
    w->installEventFilter(new EnterFilter(w, std::move(action)));
}

}  // namespace editorparts
