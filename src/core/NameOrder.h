#pragma once
// The order of names in lists, pickers and trees: Chinese by pinyin (北京,
// 广东, 上海, 浙江), as a Chinese reader looks them up. QString's own
// comparison and a database's plain ORDER BY put them in code-point order
// (上海 before 北京). Numbers and codes are compared apart by their callers.
#include <QCollatorSortKey>
#include <QString>
#include <algorithm>

namespace nameorder {

// Negative, zero or positive, as QString::compare.
int compare(const QString& a, const QString& b);
inline bool less(const QString& a, const QString& b) { return compare(a, b) < 0; }
// For sorting many rows: keys compare as the texts do.
QCollatorSortKey sortKey(const QString& text);

// Sorts items by the name nameOf(item) gives; equal names keep their order.
template <class List, class NameOf>
void sortByName(List& items, NameOf nameOf)
{
    std::stable_sort(items.begin(), items.end(),
                     [&nameOf](const auto& a, const auto& b) { return less(nameOf(a), nameOf(b)); });
}

}  // namespace nameorder
