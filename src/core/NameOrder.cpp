#include "core/NameOrder.h"

#include <QCollator>
#include <QLocale>

namespace nameorder {

namespace {
// Qt's collator over ICU: the Chinese locale collates Han characters by pinyin.
const QCollator& collator()
{
    static const QCollator chinese{QLocale(QLocale::Chinese, QLocale::China)};
    return chinese;
}
}  // namespace

int compare(const QString& a, const QString& b) { return collator().compare(a, b); }

QCollatorSortKey sortKey(const QString& text) { return collator().sortKey(text); }

}  // namespace nameorder
