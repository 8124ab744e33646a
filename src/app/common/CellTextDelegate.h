#pragma once
// Paints a grid cell that holds one line of text that fits, the look the
// style gives it, laying the text out once instead of the style's three
// times (its size, its elision, its drawing): on a first screen of a list
// most of the painting time is spent there. Any other cell (a tick box, an
// icon, several lines, text that must be shortened) is painted by the style.
// A cell painted again with the same look (text, font, size, colours, state)
// is copied from an image kept of it: blending the glyphs into the background
// is most of what is left, and repaints, scrolling back and reopening a list
// show the same cells again.
#include <QStyledItemDelegate>

class CellTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
