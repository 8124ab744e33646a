/*
 * A settings dialog and a grid helper for the five custom position columns, both working from the
 * record that positions::loadCustomColumns reads and saveCustomColumns writes. The constructor
 * fills each row with defaults, and ReadyData then overwrites them only when stored settings
 * exist. onOkClicked turns the rows into one CustomColumns value and saves it. ApplyCustomColumns
 * later reads the same record and applies row n to every grid column whose field is
 * SelfDField(n+1).
 */
#include "positions/TfrmSelfDefDataSet.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/ListGrid.h"
#include "storage/positions/CustomColumns.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TfrmSelfDefDataSet::TfrmSelfDefDataSet(QWidget* parent)
    : ModalDialog(parent)
{
    setWindowTitle(QStringLiteral("自定义数据列设置"));
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("显示名称"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("列宽度"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("显示状态"), this), 0, 4);
    // Row 0 holds the headers, so custom column n sits in grid row n + 1. Each row starts as
    // 自定义(n+1), the default width and unchecked, which is what stays when nothing is stored.
    for (int n = 0; n < positions::kCustomColumnCount; ++n) {
        nameBox[n] = editorparts::textBox(this, 50);
        nameBox[n]->setText(QStringLiteral("自定义%1").arg(n + 1));
        EditWidth[n] = new QLineEdit(QString::number(positions::kDefaultCustomWidth), this);
        // The validator accepts only up to four digits, so the width text is either empty or a
        // whole number from 0 to 9999 for toInt.
        EditWidth[n]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), this));
        CheckBox[n] = new QCheckBox(QStringLiteral("显示"), this);
        g->addWidget(new QLabel(QStringLiteral("自定义列%1").arg(n + 1), this), n + 1, 0);
        g->addWidget(nameBox[n], n + 1, 1);
        g->addWidget(EditWidth[n], n + 1, 2);
        g->addWidget(new QLabel(QStringLiteral("像素"), this), n + 1, 3);
        g->addWidget(CheckBox[n], n + 1, 4);
    }
    layout->addLayout(g);
    okButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {okButton, cancelButton});
    connect(okButton, &QPushButton::clicked, this, &TfrmSelfDefDataSet::onOkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(431, 222);
}

bool TfrmSelfDefDataSet::ReadyData()
{
    const positions::CustomColumns settings = positions::loadCustomColumns();
    // With no stored settings, the constructor's defaults stay and the dialog still opens.
    if (!settings.stored) return true;
    for (int n = 0; n < positions::kCustomColumnCount; ++n) {
        CheckBox[n]->setChecked(settings.columns[n].shown);
        nameBox[n]->setText(settings.columns[n].name);
        EditWidth[n]->setText(QString::number(settings.columns[n].width));
    }
    return true;
}

void TfrmSelfDefDataSet::onOkClicked()
{
    positions::CustomColumns settings;
    for (int n = 0; n < positions::kCustomColumnCount; ++n) {
        // An emptied width box is put back to the default before it is saved, so a blank is stored
        // as kDefaultCustomWidth rather than as toInt's 0.
        if (EditWidth[n]->text().isEmpty()) EditWidth[n]->setText(QString::number(positions::kDefaultCustomWidth));
        settings.columns[n] = {CheckBox[n]->isChecked(), nameBox[n]->text(), EditWidth[n]->text().toInt()};
    }
    // When saving fails, a warning is shown and the dialog stays open with the entries as typed.
    if (!positions::saveCustomColumns(settings)) {
        dialogs().warning(QStringLiteral("存储数据发生错误！"));
        return;
    }
    accept();
}

bool EditCustomColumns() { return windows::RunDialog<TfrmSelfDefDataSet>(); }

void ApplyCustomColumns(ListGrid* grid)
{
    const positions::CustomColumns settings = positions::loadCustomColumns();
    if (!settings.stored) return;
    for (int n = 0; n < positions::kCustomColumnCount; ++n) {
        // Row n maps to field SelfDField(n+1), so n = 0 drives SelfDField1.
        const QString field = QStringLiteral("SelfDField%1").arg(n + 1);
        for (int c = 0; c < grid->columnCount(); ++c) {
            // The match ignores case, and every matching column is changed, not just the first.
            if (grid->columns()[c].field.compare(field, Qt::CaseInsensitive) != 0) continue;
            grid->setColumnVisible(c, settings.columns[n].shown);
            grid->setColumnCaption(c, settings.columns[n].name);
            grid->setColumnWidth(c, settings.columns[n].width);
        }
    }
}
