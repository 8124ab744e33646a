#pragma once
// The position editor: one position, new, copied or changed, with its pictures
// and documents. Attachment changes are held until the position is saved and
// written with it in one transaction.
#include "storage/positions/CustomColumns.h"
#include "storage/positions/PositionRecords.h"
#include "common/EditorForm.h"

#include <QStringList>

class AmountEdit;
class ChoicesOnUse;
class ListGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmGGPEdit : public EditorDialog {
    Q_OBJECT
public:
    // id -1 for a new position; copyId > 0 fills a new one from that position.
    TfrmGGPEdit(const QString& classCode, int id, int copyId, QWidget* parent = nullptr);
    bool ReadyData() override;
    // The checks in order, then the position and its attachments in one transaction.
    void SaveData();
    void onCodeClicked();
    void onDistrictClicked();
    void onAppendClicked();
    void Button2Click();  // 新增文档
    void onEditClicked();
    void onDeleteClicked();
    void done(int result) override;

    int positionId() const { return id_; }
    const QList<positions::Attachment>& attachments() const { return attachments_; }

    form::EditorForm<positions::Position>* inputs;  // the boxes of positionFields()
    // The boxes and buttons the editor's own code works with.
    QLineEdit *positionCodeBox, *provinceBox, *cityBox, *areaBox;
    QToolButton *codeButton, *districtButton;
    AmountEdit *widthBox, *heightBox, *minAreaBox;
    QLabel* customLabels[positions::kCustomColumnCount];
    QLineEdit* customEdits[positions::kCustomColumnCount];
    ListGrid* attachmentsGrid;
    QPushButton *appendButton, *editButton, *deleteButton, *newDocumentButton, *okButton, *cancelButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectInputs();
    QWidget* buildAttachments();
    positions::Position newPosition() const;
    void offerSuggestions();
    void applyCustomColumns();
    void showAttachments(int current);
    void updateArea();
    // Keeps the book of files: fresh files go on save or cancel, replaced ones on save.
    void replaceFile(const QString& oldName, const QString& newName);

    QString classCode_;
    int id_;
    int copyId_;
    positions::Position position_;
    QList<positions::Attachment> attachments_;
    QList<int> removedIds_;
    ChoicesOnUse* suggestions_ = nullptr;
    QStringList ListFJAdded;    // files copied in during this dialog
    QStringList ListFJDeleted;  // files of attachments removed or replaced
};

// New (id -1), copied (id -1 and copyId) or changed position; true when saved.
bool EditPosition(const QString& classCode, int id, int copyId = 0);
