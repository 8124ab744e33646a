#pragma once
// 新增／修改供应商信息: the provider editor.
#include "storage/leases/ProviderRecords.h"
#include "common/EditorForm.h"

class QLineEdit;
class QPushButton;

class TfrmProviderEdit : public EditorDialog {
    Q_OBJECT
public:
    // id -1 for a new provider, filed under the class typeCode.
    TfrmProviderEdit(const QString& typeCode, const QString& typeName, int id, QWidget* parent = nullptr);
    bool ReadyData() override;
    void SaveData();

    form::EditorForm<providers::Provider>* inputs;
    QLineEdit *nameBox, *codeBox;
    QPushButton *saveButton, *cancelButton;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString typeCode_;
    int id_;
    providers::Provider provider_;
};

// The provider editor; true when saved.
bool EditProvider(const QString& typeCode, const QString& typeName, int id);
