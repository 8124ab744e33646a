#pragma once
// 新增/修改租赁合同信息: a site lease with its rented positions and its
// instalment schedule. Rows are edited in memory and saved with the lease in
// one go; nothing reaches the database before 保存.
#include "common/EditorForm.h"
#include "storage/leases/LeaseStore.h"

class AmountEdit;
class DateEdit;
class ListGrid;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

class TfrmLoanEdit : public EditorDialog {
    Q_OBJECT
public:
    struct Opening {
        int leaseId = -1;
        QString copyFrom{};  // a number: a new lease filled from that one
        int renewId = -1;    // above 0: a new lease renewing that one
    };
    explicit TfrmLoanEdit(const Opening& opening, QWidget* parent = nullptr);
    bool ReadyData() override;

    // The save checks in order, then the lease with its rows in one
    // transaction; true when written. The window keeps its rows either way.
    bool SaveData();
    void onSaveClicked();
    // 应付费用 and 实付费用 from the rows and the two amounts.
    void AutoCalc2();
    // The lease's number of days from the two date boxes.
    int leaseDays() const;

    // 广告位列举
    void onAddClicked();
    void onEditClicked();
    void onDeleteClicked();
    // A row as the row dialog gives it (index -1: a new row); refused with the
    // message when another row rents the position.
    bool changeLine(int index, leases::LeaseLine line);
    void onBatchAddClicked();
    void addMarkedPositions();
    enum class BatchField { Price, Qty };
    void batchModify(BatchField field);
    void batchDelete();

    // 分期支付约定
    void onAddPaymentClicked();
    void onEditPaymentClicked();
    void onDeletePaymentClicked();

    const leases::Lease& lease() const { return lease_; }

    form::EditorForm<leases::Lease>* inputs;
    QLineEdit *billBox, *clientBox, *salerBox, *descriptionBox;
    QToolButton *sbProvider, *sbSelCWJB;
    DateEdit *recordDateBox, *pubStartBox, *pubEndBox;
    AmountEdit *receivableBox, *otherCostBox, *discountBox, *totalBox;
    ListGrid *linesGrid, *scheduleGrid;
    QPushButton *deleteButton, *addButton, *editButton, *batchAddButton, *batchModifyButton;
    QMenu* batchMenu;  // 批量修改
    QAction *actPrice, *actQty, *actDelete;
    QPushButton *deletePaymentButton, *addPaymentButton, *editPaymentButton;
    QPushButton *saveButton, *cancelButton;

private:
    QWidget* buildHeader();
    QWidget* buildLines();
    QWidget* buildSchedule();
    bool startNew();
    void showLines(int current = -1);
    void showSchedule(int current = -1);

    Opening opening_;
    leases::Lease lease_;
};

// Opens the lease editor: leaseId -1 for a new lease, copyFrom a lease number
// to fill a new lease from (复制新增). True only when the user saved.
bool EditLoan(int leaseId, const QString& copyFrom = QString());
// As EditLoan; the ID of the lease saved, -1 when nothing was saved.
int EditLoanSaved(int leaseId, const QString& copyFrom = QString());
// A new lease renewing the lease leaseId (续租); its ID when saved, else -1.
int RenewLoan(int leaseId);
