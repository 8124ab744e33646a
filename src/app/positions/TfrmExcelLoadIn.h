#pragma once
// Excel数据导入工具: an opening inventory of positions read from one sheet of a
// spreadsheet file (.xls, .xlsx or .csv), its columns mapped to position
// columns, appended to a chosen class.
#include "core/SheetFile.h"
#include "common/WindowRules.h"

#include <memory>
#include <optional>

class CellGrid;
class QComboBox;
class QLabel;
class QMenu;
class QProgressDialog;
class QPushButton;
class QTableWidget;
class QWidget;

class TfrmExcelLoadIn : public ModalDialog {
    Q_OBJECT
public:
    explicit TfrmExcelLoadIn(QWidget* parent = nullptr);
    ~TfrmExcelLoadIn() override;

    // 选择来源Excel数据: asks for a file and opens it.
    void Button6Click();
    // Opens a file; false (with a message) when it is no readable spreadsheet.
    bool openFile(const QString& path);
    // Another sheet chosen in tableBox.
    void onTableChanged(int index);
    // 对应设定: the menu of sheet columns pops up at the button.
    void Button1Click();
    // What choosing sheet column `column` in that menu does for the current mapping row.
    void mapCurrentRow(int column);
    // 导入数据.
    void Button4Click();

    // The sheet column of each mapping row (-1: none).
    const QList<int>& mapping() const { return mapping_; }

    QWidget* sheetPanel;
    QLabel* rowCountLabel;
    QComboBox* tableBox;
    CellGrid* sheetGrid;
    QTableWidget* mappingGrid;
    QMenu* ColumnMenu;
    QPushButton *matchButton, *chooseFileButton, *exitButton, *importButton;
    // The progress box of the last import (null before one ran).
    QProgressDialog* Progress = nullptr;

private:
    bool openSheet(int index);
    void buildMapping();
    void showMapping();

    std::unique_ptr<SheetFile> file_;
    std::optional<SheetTable> sheet_;
    QList<int> mapping_;
    // A file was opened and not yet imported from.
    bool mayImport_ = false;
};

// Shows the import dialog.
void ImportPositionsFromExcel();
