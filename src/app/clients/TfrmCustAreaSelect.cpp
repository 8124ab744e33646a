/*
 * Lets the user walk a three-level hierarchy of provinces, cities and counties read from the area
 * database, and closes with the chosen names joined by backslashes. ReadyData fills the provinces;
 * each change of the current province or city refills the level below and cascades further down,
 * and fill mutes the grid so a refill fires no change of its own. provinces_, cities_ and
 * counties_ keep their grids' order, so a grid's current record indexes its list.
 */
#include "clients/TfrmCustAreaSelect.h"

#include "common/Chooser.h"
#include "common/EditorParts.h"
#include "common/ListGrid.h"
#include "common/Dialogs.h"
#include "core/Globals.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// A hidden ID column and one visible name column; the field name must match the key that fill
// passes with the names.
ListGrid* nameGrid(QWidget* parent, const QString& field, const QString& caption)
{
    auto* grid = new ListGrid(parent);
    grid->setColumns({GridColumn("ID", "ID").hide(), GridColumn(field, caption, 150)});
    grid->setFitColumns(true);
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
    gridProvince = nameGrid(this, QStringLiteral("province"), QStringLiteral("省/市/自治区"));
    gridCity = nameGrid(this, QStringLiteral("city"), QStringLiteral("城市/地区"));
    gridArea = nameGrid(this, QStringLiteral("area"), QStringLiteral("城市/地区"));
    grids->addWidget(gridProvince);
    grids->addWidget(group(this, QStringLiteral("选定区域对应的地级市/区"), gridCity));
    grids->addWidget(group(this, QStringLiteral("选定城市对应的区县"), gridArea));
    layout->addLayout(grids);
    provinceButton = new QPushButton(QStringLiteral("选中省市"), this);
    cityButton = new QPushButton(QStringLiteral("选中城市"), this);
    areaButton = new QPushButton(QStringLiteral("选中区县"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    editorparts::buttonRow(layout, {provinceButton, cityButton, areaButton, cancelButton});
    resize(640, 460);

    // Only the province and city grids drive the cascade; nothing sits below the counties.
    connect(gridProvince, &ListGrid::currentRecordChanged, this, &TfrmCustAreaSelect::provinceChanged);
    connect(gridCity, &ListGrid::currentRecordChanged, this, &TfrmCustAreaSelect::cityChanged);
    // Enter on the province list does nothing; a double-click there chooses it.
    connect(gridProvince->view(), &QAbstractItemView::doubleClicked, this, &TfrmCustAreaSelect::onProvinceClicked);
    connect(gridCity, &ListGrid::recordActivated, this, &TfrmCustAreaSelect::onCityClicked);
    connect(gridArea, &ListGrid::recordActivated, this, &TfrmCustAreaSelect::onAreaClicked);
    connect(provinceButton, &QPushButton::clicked, this, &TfrmCustAreaSelect::onProvinceClicked);
    connect(cityButton, &QPushButton::clicked, this, &TfrmCustAreaSelect::onCityClicked);
    connect(areaButton, &QPushButton::clicked, this, &TfrmCustAreaSelect::onAreaClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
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
    fill(gridProvince, QStringLiteral("province"), provinces_);
    // fill kept signals quiet, so the cities and counties of the province now current are filled
    // here by hand.
    provinceChanged();
    return true;
}

void TfrmCustAreaSelect::fill(ListGrid* grid, const QString& field, const QList<areas::Area>& rows)
{
    // The next list is filled by the caller, once.
    const QSignalBlocker quiet(grid);
    std::vector<QVariantList> records;
    records.reserve(rows.size());
    for (const areas::Area& a : rows) records.push_back({a.id, a.name});
    grid->setRecords({QStringLiteral("ID"), field}, std::move(records));
}

void TfrmCustAreaSelect::provinceChanged()
{
    const int row = gridProvince->currentRecord();
    QList<areas::Area> rows;
    // With no current province the rows stay empty, which clears the cities and, through
    // cityChanged, the counties; a failed read returns before cities_ or the grid change.
    if (row >= 0 && !db_.cities(provinces_[row].id, rows)) {
        dialogs().warning(QStringLiteral("读取数据发生错误！"));
        return;
    }
    cities_ = rows;
    fill(gridCity, QStringLiteral("city"), cities_);
    cityChanged();
}

void TfrmCustAreaSelect::cityChanged()
{
    const int row = gridCity->currentRecord();
    QList<areas::Area> rows;
    // Same rule one level down: no current city empties the county list.
    if (row >= 0 && !db_.counties(cities_[row].id, rows)) {
        dialogs().warning(QStringLiteral("读取数据发生错误！"));
        return;
    }
    counties_ = rows;
    fill(gridArea, QStringLiteral("area"), counties_);
}

QString TfrmCustAreaSelect::currentName(const ListGrid* grid, const QList<areas::Area>& rows)
{
    const int record = grid->currentRecord();
    // No current record, or one beyond the list, gives an empty name.
    return record >= 0 && record < rows.size() ? rows[record].name : QString();
}

void TfrmCustAreaSelect::choose(const QStringList& names)
{
    // For example {"A", "B", "C"} gives "A\B\C"; a city with no county gives "A\B\", since the
    // empty name still takes a separator.
    chosen_ = names.join(QLatin1Char('\\'));
    accept();
}

void TfrmCustAreaSelect::onProvinceClicked()
{
    // Without a current province the dialog stays open and answers nothing.
    if (gridProvince->currentRecord() < 0) return;
    choose({currentName(gridProvince, provinces_)});
}

void TfrmCustAreaSelect::onCityClicked()
{
    if (gridCity->currentRecord() < 0) return;
    // The province comes along, so the answer names both levels.
    choose({currentName(gridProvince, provinces_), currentName(gridCity, cities_)});
}

void TfrmCustAreaSelect::onAreaClicked()
{
    // A city without counties still answers, with an empty county name.
    if (gridCity->currentRecord() < 0) return;
    choose({currentName(gridProvince, provinces_), currentName(gridCity, cities_),
            currentName(gridArea, counties_)});
}

// An empty string when the chooser yields no value.
QString SelectCustArea() { return windows::RunChooser<TfrmCustAreaSelect>().value_or(QString()); }
