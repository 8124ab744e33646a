#pragma once
// The five custom columns of positions (TSelfDataField, one row): their names,
// list widths and whether they are shown.
#include <array>
#include <QString>

namespace positions {

inline constexpr int kCustomColumnCount = 5;
inline constexpr int kDefaultCustomWidth = 66;

struct CustomColumn {
    bool shown = false;
    QString name;
    int width = kDefaultCustomWidth;
};

struct CustomColumns {
    bool stored = false;  // false until the settings row exists
    std::array<CustomColumn, kCustomColumnCount> columns;
};

// The settings; without a row (or when it cannot be read) nothing is stored,
// the names are "自定义1" … "自定义5" and every column is hidden.
CustomColumns loadCustomColumns();
// Writes the one settings row (created when missing). A width of 0 or less is
// stored as 66.
bool saveCustomColumns(const CustomColumns& settings);

}  // namespace positions
