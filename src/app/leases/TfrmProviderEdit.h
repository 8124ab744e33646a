#pragma once
// 新增／修改供应商信息: the provider editor.
#include "storage/leases/ProviderRecords.h"
#include "common/WindowRules.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmProviderEdit : public ModalDialog {
    Q_OBJECT
public:
    // id -1 for a new provider, filed under the class typeCode.
    TfrmProviderEdit(const QString& typeCode, const QString& typeName, int id, QWidget* parent = nullptr);
    bool ReadyData() override;
    void SaveData();
    // Leaving without saving asks first.
    void reject() override;

    QLineEdit *EditName, *EditCode, *EditLinkerName, *EditAddress, *EditPostCode, *EditTele, *EditMobileCode,
        *EditFax, *EditHomtPage, *EditEMail, *EditTaxno, *EditBank, *EditBankno;
    QPlainTextEdit* EditDesp;
    QPushButton *cmdSave, *cmdCancel;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString typeCode_;
    int id_;
    providers::Provider provider_;
    bool saved_ = false;
};

// The provider editor; true when saved.
bool EditProvider(const QString& typeCode, const QString& typeName, int id);
