#pragma once
// A scroll bar that paints a look it has painted twice before (size, range,
// position, state, palette) by copying an image kept of it. The style paints
// a long bar with gradients pixel by pixel: in a list window its two bars
// cost about as much as a screen of cells. A bar under the mouse, while a
// button is held, or with a look the style does not paint opaque, is painted
// by the style each time.
#include <QScrollBar>

class QAbstractScrollArea;

class KeptScrollBar : public QScrollBar {
public:
    explicit KeptScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Gives a scroll area (a grid, a tree) kept bars in place of its own.
void keepScrollBars(QAbstractScrollArea* area);
