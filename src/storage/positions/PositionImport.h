#pragma once
// The opening inventory read from a spreadsheet: the sixteen position columns a
// sheet column can be mapped to, the automatic mapping by header text, and the
// import of a sheet's rows as new positions of one class in one transaction.
#include "core/SheetFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace positions {

// One line of the mapping: what the user reads (label), the TGGP column, and
// the type the cell is converted to ("CHAR", "FLOAT", "INT").
struct ImportField {
    QString label;
    QString column;
    QString type;
    bool unique = false;
    bool required = false;
};
// The fixed sixteen lines, 广告位编码 first.
const QList<ImportField>& importFields();
// Index of the code line in importFields().
constexpr int kImportCodeField = 0;

// For every import field the sheet column whose header equals its label
// (regardless of letter case), -1 when none does.
QList<int> matchImportColumns(const QStringList& sheetColumns);

// A unit text that is none of kPriceUnits is imported as this one (index 0, "天"), the
// unit the editor shows for such a position.
constexpr int kDefaultPriceUnit = 0;

// A sheet row that was not imported, and why.
struct ImportSkip {
    int sheetRow = 0;  // as the spreadsheet numbers it (the header is row 1)
    QString reason;
};
struct ImportResult {
    bool written = false;      // the transaction committed
    bool cancelled = false;    // stopped through progress; nothing written
    QString error;             // why nothing was written
    int imported = 0;
    QList<ImportSkip> skipped;
    QList<ImportSkip> notes;   // imported, with a value replaced (an unknown unit)
};

// Reports rows done out of the total; returning false stops the import.
using ImportProgress = std::function<bool(int done, int total)>;

// Appends one enabled position (UseStu 1) of class classCode per sheet row,
// taking for each field the cell of sheetColumns[field] (-1: not mapped).
// Rows without a code (blank rows included) and rows whose number cells hold
// no number are skipped and listed; an empty number cell stores no value. A
// position with both coordinates above 0 is marked on the map. Everything is
// written in one transaction: a database failure or a stop writes nothing.
ImportResult importPositions(const SheetTable& sheet, const QList<int>& sheetColumns, const QString& classCode,
                             const ImportProgress& progress = {});

// The skips as lines for the user: "第5行：…", consecutive rows with the same
// reason joined ("第8–30行：…").
QStringList describeSkips(const QList<ImportSkip>& skips);

}  // namespace positions
