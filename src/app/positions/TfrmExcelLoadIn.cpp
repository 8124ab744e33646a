/*
 * Imports positions from a spreadsheet. A file is opened through SheetFile and one of its sheets
 * is previewed. Each import field is matched to a sheet column, then importPositions writes the
 * rows under a chosen class. mapping_ holds, for each field row, the chosen column index or -1; it
 * is rebuilt from the headers every time a sheet is opened, and the 对应设定 menu changes the current
 * row's entry. mayImport_ is set by opening a file and cleared after a successful import, so the
 * next import needs the file opened again.
 */
#include "positions/TfrmExcelLoadIn.h"

#include "common/CellGrid.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "core/Globals.h"
#include "positions/TfrmGGPClassSelect.h"
#include "storage/positions/PositionImport.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The sheet grid's columns are never wider than this.
constexpr int kMaxSheetColumnWidth = 100;
// The sheet grid shows the first rows only: a grid item per cell of a large
// sheet would take far more memory than the sheet itself.
constexpr int kPreviewRows = 200;
// How often the progress box is brought up to date while rows are written.
constexpr qint64 kProgressEveryMs = 100;
// The mapping grid's columns; the unique and required flags are kept but not shown.
enum MappingColumn { Label, Column, Type, Unique, Required, SheetColumn, MappingColumns };

// Shown when the code field has no column, before any class is asked for.
const QString kCodeRequired =
    QStringLiteral("广告位编码 是系统关键信息，用来标志广告位的唯一性，必须指定对应的字段！");
const QString kFileError = QStringLiteral("确认选择的数据文件是正确的数据文件！");
const QString kSheetError = QStringLiteral("读取数据表发生错误！");
const QString kDone = QStringLiteral("导入数据结束，请在主界面中按 跟踪状态=初次录入 可查找到当前导入的记录！");

}  // namespace

// The sheet panel stays disabled and the import button off until a file opens. buildMapping here
// fills the field rows with no sheet, so they are matched against no columns and the column menu
// starts empty.
TfrmExcelLoadIn::TfrmExcelLoadIn(QWidget* parent)
    : ModalDialog(parent)
{
    setWindowTitle(QStringLiteral("Excel数据导入工具"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("请选择用于导入的Excel文件"));
    layout->addWidget(tabs, 1);
    auto* pageLayout = new QVBoxLayout(page);

    sheetPanel = new QWidget(page);
    auto* top = new QHBoxLayout(sheetPanel);
    top->setContentsMargins(0, 0, 0, 0);
    tableBox = new QComboBox(sheetPanel);
    tableBox->setMinimumWidth(200);
    top->addWidget(new QLabel(QStringLiteral("Excel文件所包含表名称"), sheetPanel));
    top->addWidget(tableBox);
    rowCountLabel = new QLabel(sheetPanel);
    top->addWidget(rowCountLabel);
    top->addStretch(1);
    sheetPanel->setEnabled(false);
    pageLayout->addWidget(sheetPanel);

    auto* middle = new QHBoxLayout;
    sheetGrid = new CellGrid(page);
    sheetGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    middle->addWidget(sheetGrid, 1);
    auto* group = new QGroupBox(QStringLiteral("字段对应设置"), page);
    auto* groupLayout = new QVBoxLayout(group);
    mappingGrid = new QTableWidget(0, MappingColumns, group);
    mappingGrid->setHorizontalHeaderLabels({QStringLiteral("指标名称"), QStringLiteral("字段名称"), QStringLiteral("指标类型"),
                                     QStringLiteral("唯一性关键字段"), QStringLiteral("必填字段"),
                                     QStringLiteral("对应Excel列")});
    mappingGrid->setColumnHidden(Unique, true);
    mappingGrid->setColumnHidden(Required, true);
    mappingGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mappingGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    mappingGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    mappingGrid->verticalHeader()->hide();
    // Each mapping row is one text line high plus 6 pixels.
    mappingGrid->verticalHeader()->setDefaultSectionSize(mappingGrid->fontMetrics().height() + 6);
    // The chosen sheet column is what the user looks for: it takes the room left.
    mappingGrid->horizontalHeader()->setStretchLastSection(true);
    mappingGrid->setColumnWidth(Label, 100);
    mappingGrid->setColumnWidth(Column, 80);
    mappingGrid->setColumnWidth(Type, 60);
    groupLayout->addWidget(mappingGrid, 1);
    matchButton = new QPushButton(QStringLiteral("对应设定"), group);
    groupLayout->addWidget(matchButton, 0, Qt::AlignLeft);
    middle->addWidget(group, 1);
    pageLayout->addLayout(middle, 1);
    // Filled by buildMapping with one action per column of the current sheet.
    ColumnMenu = new QMenu(this);

    chooseFileButton = new QPushButton(QStringLiteral("选择来源Excel数据"), this);
    importButton = new QPushButton(QStringLiteral("导入数据"), this);
    exitButton = new QPushButton(QStringLiteral("退出(&X)"), this);
    importButton->setEnabled(false);
    editorparts::buttonRow(layout, {chooseFileButton, importButton, exitButton});

    connect(chooseFileButton, &QPushButton::clicked, this, &TfrmExcelLoadIn::Button6Click);
    connect(importButton, &QPushButton::clicked, this, &TfrmExcelLoadIn::Button4Click);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(matchButton, &QPushButton::clicked, this, &TfrmExcelLoadIn::Button1Click);
    connect(tableBox, &QComboBox::activated, this, &TfrmExcelLoadIn::onTableChanged);
    buildMapping();
    resize(950, 446);
}

TfrmExcelLoadIn::~TfrmExcelLoadIn() = default;

// A cancelled file dialog leaves the current file and sheet as they are.
void TfrmExcelLoadIn::Button6Click()
{
    const QString path = dialogs().openFileName(
        QStringLiteral("选择用来导入的数据文件"), GAppPath,
        QStringLiteral("电子表格文件(*.xls *.xlsx *.csv);;Excel 数据文件(*.xls);;Excel 工作簿(*.xlsx);;CSV 文本文件(*.csv)"));
    if (!path.isEmpty()) openFile(path);
}

// A file that fails to open keeps the previous file and its sheet. Otherwise the new file replaces
// it and importing is allowed again. The reminder about classes appears only when the first sheet
// reads.
bool TfrmExcelLoadIn::openFile(const QString& path)
{
    QString error;
    std::unique_ptr<SheetFile> file = SheetFile::open(path, error);
    if (!file) {
        dialogs().warning(kFileError + QLatin1Char('\n') + error);
        return false;
    }
    file_ = std::move(file);
    mayImport_ = true;
    tableBox->clear();
    tableBox->addItems(file_->sheetNames());
    // Setting the index from code does not emit activated, so the first sheet is opened directly
    // below.
    tableBox->setCurrentIndex(0);
    // Open even when the first sheet cannot be read: another one may serve.
    sheetPanel->setEnabled(true);
    if (!openSheet(0)) return false;
    dialogs().information(
        QStringLiteral("请首先在广告位基本信息中建立好广告位分类，导入之前，要指定广告位所属分类！"));
    return true;
}

// index is -1 when the box is empty.
void TfrmExcelLoadIn::onTableChanged(int index)
{
    if (file_ && index >= 0) openSheet(index);
}

// On failure, everything of the old sheet goes: sheet_, the grid (left with one empty row), the
// row count and the column choices, and importing is switched off. On success the grid holds the
// header row plus at most kPreviewRows rows. For example, 350 rows show the first 200 under
// "共350行数据，显示前200行". The whole sheet stays in sheet_ for the import.
bool TfrmExcelLoadIn::openSheet(int index)
{
    std::optional<SheetTable> table = file_->table(index);
    if (!table) {
        sheet_.reset();
        importButton->setEnabled(false);
        sheetGrid->setGridSize(1, 0);
        rowCountLabel->clear();
        buildMapping();
        dialogs().warning(kSheetError + QLatin1Char('\n') + file_->errorString());
        return false;
    }
    sheet_ = std::move(table);
    const int columns = int(sheet_->columns.size());
    const int total = int(sheet_->rows.size());
    const int shown = std::min(total, kPreviewRows);
    sheetGrid->setGridSize(shown + 1, columns);
    for (int c = 0; c < columns; ++c) sheetGrid->setCell(0, c, sheet_->columns[c]);
    for (int r = 0; r < shown; ++r)
        for (int c = 0; c < columns; ++c) sheetGrid->setCell(r + 1, c, sheet_->rows[r][c].toString());
    sheetGrid->resizeColumnsToContents();
    // Columns first fit their content; any wider than 100 pixels are then cut to 100.
    for (int c = 0; c < columns; ++c) sheetGrid->setColWidth(c, qMin(sheetGrid->colWidth(c), kMaxSheetColumnWidth));
    rowCountLabel->setText(shown < total ? QStringLiteral("共%1行数据，显示前%2行").arg(total).arg(shown)
                                         : QStringLiteral("共%1行数据").arg(total));
    // Columns of another sheet mean nothing here: map this sheet's by their headers.
    buildMapping();
    // Stays off for a file that has already been imported, even when another sheet is chosen.
    importButton->setEnabled(mayImport_);
    return true;
}

// Rows follow importFields() in order, so row r is field r and mapping_[r] is its column. New
// items replace the old ones on every call. Each menu action carries its column index. A "&" in a
// header is doubled so it shows as text and does not become a shortcut.
void TfrmExcelLoadIn::buildMapping()
{
    const QList<positions::ImportField>& fields = positions::importFields();
    mappingGrid->setRowCount(int(fields.size()));
    for (int r = 0; r < fields.size(); ++r) {
        const positions::ImportField& f = fields[r];
        const QStringList cells = {f.label, f.column, f.type, f.unique ? "Y" : "N", f.required ? "Y" : "N"};
        for (int c = 0; c < cells.size(); ++c) mappingGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Keeps a current row, so a menu choice always has a field to set.
    if (mappingGrid->currentRow() < 0) mappingGrid->setCurrentCell(0, Label);
    ColumnMenu->clear();
    const QStringList columns = sheet_ ? sheet_->columns : QStringList();
    for (int c = 0; c < columns.size(); ++c)
        connect(ColumnMenu->addAction(QString(columns[c]).replace(QLatin1Char('&'), QStringLiteral("&&"))),
                &QAction::triggered, this, [this, c] { mapCurrentRow(c); });
    mapping_ = positions::matchImportColumns(columns);
    showMapping();
}

// An entry of -1 shows an empty cell; any entry of 0 or more needs sheet_ to exist.
void TfrmExcelLoadIn::showMapping()
{
    for (int r = 0; r < mapping_.size(); ++r) {
        const int c = mapping_[r];
        mappingGrid->setItem(r, SheetColumn, new QTableWidgetItem(c >= 0 ? sheet_->columns[c] : QString()));
    }
}

// Opens just below the button. With no sheet there is no action, and nothing opens.
void TfrmExcelLoadIn::Button1Click()
{
    if (ColumnMenu->isEmpty()) return;
    ColumnMenu->popup(matchButton->mapToGlobal(QPoint(0, matchButton->height())));
}

// A row or column outside the current mapping or sheet is ignored. Nothing stops the same column
// from being given to several fields.
void TfrmExcelLoadIn::mapCurrentRow(int column)
{
    const int row = mappingGrid->currentRow();
    if (row < 0 || row >= mapping_.size() || !sheet_ || column < 0 || column >= sheet_->columns.size()) return;
    mapping_[row] = column;
    showMapping();
}

// Needs a sheet, a column for the code field and then a class from SelectPositionClass. Cancelling
// the class stops before anything is written.
void TfrmExcelLoadIn::Button4Click()
{
    if (!sheet_) return;
    if (mapping_.value(positions::kImportCodeField, -1) < 0) {
        dialogs().warning(kCodeRequired);
        return;
    }
    QString classCode;
    if (!SelectPositionClass(classCode)) return;

    // The box left from an earlier import is deleted before a new one is made.
    delete Progress;
    Progress = new QProgressDialog(QStringLiteral("正在导入广告位…"), QStringLiteral("取消"), 0,
                                   int(sheet_->rows.size()), this);
    Progress->setWindowTitle(windowTitle());
    Progress->setWindowModality(Qt::WindowModal);
    // With auto reset and auto close off, reaching the maximum neither resets wasCanceled nor
    // hides the box; it is hidden once the import returns. The box appears only after 500 ms.
    Progress->setAutoReset(false);
    Progress->setAutoClose(false);
    Progress->setMinimumDuration(500);
    QElapsedTimer sinceShown;
    sinceShown.start();
    // The callback returns false, which asks importPositions to stop, once 取消 was pressed. The
    // last call, with done == total, always sets the value.
    const positions::ImportResult result =
        positions::importPositions(*sheet_, mapping_, classCode, [this, &sinceShown](int done, int total) {
            // Processes events while the box is shown: a few times a second is
            // enough to see it move and to hear 取消; every 50 rows cost a
            // twentieth of writing them.
            if (done == total || sinceShown.elapsed() >= kProgressEveryMs) {
                Progress->setValue(done);
                sinceShown.restart();
            }
            return !Progress->wasCanceled();
        });
    Progress->hide();

    // Cancelled and failed imports both leave mayImport_ set, so a new attempt needs no new file.
    if (result.cancelled) {
        dialogs().information(QStringLiteral("导入已取消，没有导入任何数据。"));
        return;
    }
    if (!result.written) {
        dialogs().error(QStringLiteral("存储数据发生错误！\n%1\n没有导入任何数据。").arg(result.error));
        return;
    }
    // A second import needs the file chosen again, as importing twice would
    // create every position twice.
    mayImport_ = false;
    importButton->setEnabled(false);
    const QString counts =
        QStringLiteral("共导入 %1 条，跳过 %2 条。").arg(result.imported).arg(result.skipped.size());
    // Skipped rows are listed first and notes after them, both in the details part of the message.
    QStringList details = positions::describeSkips(result.skipped);
    details << positions::describeSkips(result.notes);
    dialogs().informationWithDetails(kDone + QLatin1Char('\n') + counts, details.join(QLatin1Char('\n')));
}

void ImportPositionsFromExcel() { windows::RunDialog<TfrmExcelLoadIn>(); }
