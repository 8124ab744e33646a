#pragma once
// 全国区县选择: picks a province, a city or a county from the area database
// and answers with the names joined by backslashes.
#include "common/Choosers.h"
#include "storage/clients/AreaRecords.h"
#include "common/WindowRules.h"

class QPushButton;
class ListGrid;

class TfrmCustAreaSelect : public ModalDialog {
    Q_OBJECT
public:
    explicit TfrmCustAreaSelect(QWidget* parent = nullptr);
    // Opens the area database beside the program and lists the provinces.
    bool ReadyData() override;
    void onProvinceClicked();
    void onCityClicked();
    void onAreaClicked();
    const QString& chosen() const { return chosen_; }

    ListGrid *gridProvince, *gridCity, *gridArea;
    QPushButton *provinceButton, *cityButton, *areaButton, *cancelButton;

private:
    void provinceChanged();
    void cityChanged();
    void choose(const QStringList& names);
    static void fill(ListGrid* grid, const QString& field, const QList<areas::Area>& rows);
    static QString currentName(const ListGrid* grid, const QList<areas::Area>& rows);

    areas::AreaDatabase db_;
    QList<areas::Area> provinces_, cities_, counties_;
    QString chosen_;
};
