/*
 * Writes and reads the grid hand-off file. writeGridText emits the size line, one width line per
 * column and one escaped line per non-empty cell through a QSaveFile, so the target changes only
 * on commit. readGridText first builds a grid of empty cells with default widths, then fills in
 * every width and cell line that falls inside it. escaped and unescaped undo each other, so a cell
 * holding line breaks still fits on one line.
 */
#include "core/GridTextFile.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {
// Caps columns times rows before anything is allocated, so a size line such as "100000,100000"
// (10^10 cells) is refused.
constexpr qint64 kMaxCells = 1'000'000;
constexpr int kDefaultWidth = 64;

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash that is the last character is kept as it is. An unknown escape such as "\x"
        // yields "x", and "\\" yields one backslash through the default case.
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        switch (text[++i].unicode()) {
        case 'r': out += u'\r'; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        default: out += text[i];
        }
    }
    return out;
}

// "a,b" as two non-negative numbers.
std::optional<std::pair<int, int>> numberPair(QStringView text)
{
    // Splits at the first comma only. For "1,2,3" the second part "2,3" fails toInt, so the reader
    // cuts a cell line at its second comma before calling this.
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0) return std::nullopt;
    bool ok1 = false, ok2 = false;
    const int a = text.left(comma).toInt(&ok1);
    const int b = text.mid(comma + 1).toInt(&ok2);
    if (!ok1 || !ok2 || a < 0 || b < 0) return std::nullopt;
    return std::pair{a, b};
}
}  // namespace

bool writeGridText(const QString& path, const GridText& grid)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    // A column missing from widths is written as kDefaultWidth. Cells past grid.columns in a
    // longer row are not written, and empty cells are skipped because the reader starts from empty
    // cells.
    out << grid.columns << ',' << grid.rows.size() << '\n';
    for (int c = 0; c < grid.columns; ++c) out << "cw " << c << ',' << grid.widths.value(c, kDefaultWidth) << '\n';
    for (int r = 0; r < grid.rows.size(); ++r) {
        const QStringList& row = grid.rows[r];
        for (int c = 0; c < grid.columns && c < row.size(); ++c)
            if (!row[c].isEmpty()) out << c << ',' << r << ',' << escaped(row[c]) << '\n';
    }
    out.flush();
    // Commits only when the stream reported no error. Returning without commit leaves QSaveFile's
    // temporary to be discarded, so the old file stays intact.
    return out.status() == QTextStream::Ok && file.commit();
}

std::optional<GridText> readGridText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    const auto size = numberPair(in.readLine());
    // The product is taken in 64 bits, so 70000 × 70000 cannot overflow int before the comparison.
    if (!size || qint64(size->first) * qint64(size->second) > kMaxCells) return std::nullopt;
    GridText grid;
    grid.columns = size->first;
    grid.widths = QList<int>(grid.columns, kDefaultWidth);
    grid.rows = QList<QStringList>(size->second, QStringList(grid.columns));
    QString line;
    while (in.readLineInto(&line)) {
        if (line.startsWith(QLatin1String("cw "))) {
            // A width line for a column outside the grid is ignored, and numberPair has already
            // refused negative widths.
            if (const auto width = numberPair(QStringView(line).mid(3)); width && width->first < grid.columns)
                grid.widths[width->first] = width->second;
            continue;
        }
        // For "2,5,a,b" the first comma is at 1 and the second at 3, so the cell is "2,5" and its
        // text "a,b" keeps its comma. A line with fewer than two commas gives -1 and is skipped.
        const qsizetype second = line.indexOf(u',', line.indexOf(u',') + 1);
        if (second < 0) continue;
        const auto cell = numberPair(QStringView(line).left(second));
        if (!cell || cell->first >= grid.columns || cell->second >= grid.rows.size()) continue;
        grid.rows[cell->second][cell->first] = unescaped(QStringView(line).mid(second + 1));
    }
    return grid;
}
