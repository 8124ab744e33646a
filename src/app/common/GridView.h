#pragma once
// The table view of a list. It draws its grid lines itself, as one-pixel
// rectangles: the view strokes them a pixel at a time, which took a sixth of
// painting a screen of a list. The lines are the same pixels in the same
// colour. The view's own grid pen is Qt::NoPen for that; any other grid style
// set on it is drawn by the view as before. Under the common styles it skips
// the empty panel behind each cell that is neither selected nor alternate.
#include <QTableView>

class GridView : public QTableView {
public:
    explicit GridView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintGridLines(const QRegion& region);
};
