#pragma once
// 新增/修改广告发布合同: a sales contract with its position lines, payment plan
// and attachments. Lines, plan and attachments are edited in memory and saved
// with the contract in one go; nothing reaches the database before 保存 or 打印
// except the attachment files, which are copied at once.
#include "common/Choosers.h"
#include "common/EditorForm.h"
#include "storage/contracts/ContractStore.h"

class AmountEdit;
class DateEdit;
class ListGrid;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

class TfrmContractEdit : public EditorDialog {
    Q_OBJECT
public:
    struct Opening {
        int contractId = -1;
        int positionId = -1;  // above 0: the first line of a new contract
        QString copyFrom{};   // a number: a new contract filled from that one
        int clientId = -1;    // above 0: the client of a new contract
        bool viewOnly = false;  // 保存 hidden
    };
    explicit TfrmContractEdit(const Opening& opening, QWidget* parent = nullptr);
    bool ReadyData() override;

    // The save checks, then the contract with everything in it in one
    // transaction; true when written. The window keeps its caches either way.
    bool SaveData();
    void onSaveClicked();
    void onPrintClicked();
    void sbClientClick();
    void sbSalerClick();
    // 联系人 and 联系电话 of a newly chosen client.
    void showClientContact(int clientId);
    // 应收费用, 实收费用 and 折扣合计 from the lines and the two amounts.
    void AutoCalc2();
    // The contract's number of days from the two date boxes.
    int contractDays() const;

    // 广告位列举
    void onAddClicked();
    void onEditClicked();
    void onDeleteClicked();
    // A line as the line dialog gives it: refused (with the message) when the
    // position is already a line, or its bookings conflict; otherwise its list
    // price and area are taken from the position.
    bool addLine(contracts::ContractLine line);
    bool changeLine(int index, contracts::ContractLine line);
    void onClassImportClicked();
    void importClass(const QString& classCode);
    void onBatchAddClicked();
    void addMarkedPositions();
    enum class BatchField { Price, Qty, PubCust, MakeCust, Free, NotFree };
    void batchModify(BatchField field);
    void onDiscountClicked();

    // 分期收款约定
    void onAddPlanClicked();
    void onEditPlanClicked();
    void onDeletePlanClicked();

    // 合同相关附件文件
    void onAddAttachmentClicked();
    void onViewAttachmentClicked();
    void onDeleteAttachmentClicked();

    const contracts::Contract& contract() const { return c_; }
    // Whether 保存 or 打印 wrote the contract while the window was open.
    bool written() const { return written_; }
    // Closing without a save drops the copies of attachments added meanwhile.
    void done(int result) override;

    form::EditorForm<contracts::Contract>* inputs;  // the header: the boxes of headerFields()
    QLineEdit *billBox, *clientBox, *contactBox, *EditTele, *salerBox, *EditPubContent,
        *EditTrueContractNo, *EditZKTotalDesp, *descriptionBox;
    QToolButton *sbClient, *sbSaler;
    DateEdit *recordDateBox, *pubStartBox, *pubEndBox;
    QComboBox *storedAtBox, *invoiceBox;
    AmountEdit *receivableBox, *totalBox, *otherCostBox, *discountBox;
    ListGrid *linesGrid, *planGrid, *attachmentsGrid;
    QPushButton *deleteButton, *addButton, *editButton, *classImportButton, *batchAddButton, *batchModifyButton, *discountButton;
    QMenu* PopupMenu1;  // 批量修改
    QAction *N1, *N2, *N3, *N4, *N5, *N6;
    QPushButton *deletePlanButton, *addPlanButton, *editPlanButton;
    QPushButton *addAttachmentButton, *viewAttachmentButton, *deleteAttachmentButton;
    QPushButton *saveButton, *printButton, *cancelButton;

private:
    QWidget* buildHeader();
    QWidget* buildLines();
    QWidget* buildPlan();
    QWidget* buildAttachments();
    void startNew();
    void copyContract();
    void showHeader();
    void showLines(int current = -1);
    void showPlan(int current = -1);
    void showAttachments(int current = -1);
    contracts::Contract fromBoxes() const;
    // Duplicates and conflicts are collected for one message; false when the
    // conflict check could not run.
    bool addPositions(const QList<contracts::PositionFacts>& positions, bool qtyFromDays);
    // Other contracts' bookings of the positions in this contract's period, in
    // one check; none while a date is not set, as the save checks it.
    // nullopt: the check failed.
    std::optional<QList<contracts::Conflict>> conflictsOf(const QList<int>& positionIds) const;
    // The lines selected in the grid; none when nothing is selected.
    QList<int> selectedLines() const;
    void afterSave();

    Opening opening_;
    contracts::Contract c_;
    QStringList removedFiles_;  // attachments removed in the editor, deleted after a save
    QStringList addedFiles_;    // attachments copied since the last save
    bool written_ = false;
};
