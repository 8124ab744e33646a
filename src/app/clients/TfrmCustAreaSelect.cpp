#include "clients/TfrmCustAreaSelect.h"

#include "common/Chooser.h"
#include "common/EditorParts.h"
#include "core/Dialogs.h"
#include "core/Globals.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QTableWidget* nameGrid(QWidget* parent, const QString& caption)
{
    auto* grid = new QTableWidget(0, 1, parent);
    grid->setHorizontalHeaderLabels({caption});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

QGroupBox* group(QWidget* parent, const QString& title, QWidget* content)
{
    auto* box = new QGroupBox(title, parent);
    (new QVBoxLayout(box))->addWidget(content);
    return box;
}
}  // namespace

TfrmCustAreaSelect::TfrmCustAreaSelect(QWidget* parent)
    : ModalDialog(parent)
{
    setWindowTitle(QStringLiteral("全国区县选择"));
    auto* layout = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    gridProvince = nameGrid(this, QStringLiteral("省/市/自治区"));
    gridCity = nameGrid(this, QStringLiteral("城市/地区"));
    gridArea = nameGrid(this, QStringLiteral("城市/地区"));
    grids->addWidget(gridProvince);
    grids->addWidget(group(this, QStringLiteral("选定区域对应的地级市/区"), gridCity));
    grids->addWidget(group(this, QStringLiteral("选定城市对应的区县"), gridArea));
    layout->addLayout(grids);
    cmdProvince = new QPushButton(QStringLiteral("选中省市"), this);
    cmdCity = new QPushButton(QStringLiteral("选中城市"), this);
    cmdArea = new QPushButton(QStringLiteral("选中区县"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    editorparts::buttonRow(layout, {cmdProvince, cmdCity, cmdArea, cmdCancel});
    resize(640, 460);

    connect(gridProvince, &QTableWidget::currentCellChanged, this, &TfrmCustAreaSelect::provinceChanged);
    connect(gridCity, &QTableWidget::currentCellChanged, this, &TfrmCustAreaSelect::cityChanged);
    connect(gridProvince, &QTableWidget::cellDoubleClicked, this, &TfrmCustAreaSelect::cmdProvinceClick);
    connect(gridCity, &QTableWidget::cellDoubleClicked, this, &TfrmCustAreaSelect::cmdCityClick);
    connect(gridArea, &QTableWidget::cellDoubleClicked, this, &TfrmCustAreaSelect::cmdAreaClick);
    editorparts::onEnter(gridCity, [this] { cmdCityClick(); });
    editorparts::onEnter(gridArea, [this] { cmdAreaClick(); });
    connect(cmdProvince, &QPushButton::clicked, this, &TfrmCustAreaSelect::cmdProvinceClick);
    connect(cmdCity, &QPushButton::clicked, this, &TfrmCustAreaSelect::cmdCityClick);
    connect(cmdArea, &QPushButton::clicked, this, &TfrmCustAreaSelect::cmdAreaClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmCustAreaSelect::ReadyData()
{
    if (!db_.open(areas::areaDatabasePath(GAppPath))) {
        dialogs().warning(QStringLiteral("请确认您的程序是否安装正确，或者没有安装MDAC数据访问组件！"));
        return false;
    }
    QList<areas::Area> rows;
    if (!db_.provinces(rows)) {
        dialogs().warning(QStringLiteral("读取数据发生错误！"));
        return false;
    }
    provinces_ = rows;
    fill(gridProvince, provinces_);
    provinceChanged();
    return true;
}

void TfrmCustAreaSelect::fill(QTableWidget* grid, const QList<areas::Area>& rows)
{
    const QSignalBlocker quiet(grid);
    grid->setRowCount(rows.size());
    for (int i = 0; i < rows.size(); ++i) grid->setItem(i, 0, new QTableWidgetItem(rows[i].name));
    grid->setCurrentCell(rows.isEmpty() ? -1 : 0, 0);
}

void TfrmCustAreaSelect::provinceChanged()
{
    const int row = gridProvince->currentRow();
    QList<areas::Area> rows;
    if (row >= 0 && !db_.cities(provinces_[row].id, rows)) {
        dialogs().warning(QStringLiteral("读取数据发生错误！"));
        return;
    }
    cities_ = rows;
    fill(gridCity, cities_);
    cityChanged();
}

void TfrmCustAreaSelect::cityChanged()
{
    const int row = gridCity->currentRow();
    QList<areas::Area> rows;
    if (row >= 0 && !db_.counties(cities_[row].id, rows)) {
        dialogs().warning(QStringLiteral("读取数据发生错误！"));
        return;
    }
    counties_ = rows;
    fill(gridArea, counties_);
}

QString TfrmCustAreaSelect::currentName(const QTableWidget* grid)
{
    const QTableWidgetItem* item = grid->currentItem();
    return item ? item->text() : QString();
}

void TfrmCustAreaSelect::choose(const QStringList& names)
{
    chosen_ = names.join(QLatin1Char('\\'));
    accept();
}

void TfrmCustAreaSelect::cmdProvinceClick()
{
    if (gridProvince->currentRow() < 0) return;
    choose({currentName(gridProvince)});
}

void TfrmCustAreaSelect::cmdCityClick()
{
    if (gridCity->currentRow() < 0) return;
    choose({currentName(gridProvince), currentName(gridCity)});
}

void TfrmCustAreaSelect::cmdAreaClick()
{
    // A city without counties still answers, with an empty county name.
    if (gridCity->currentRow() < 0) return;
    choose({currentName(gridProvince), currentName(gridCity), currentName(gridArea)});
}

QString SelectCustArea() { return windows::RunChooser<TfrmCustAreaSelect>().value_or(QString()); }
