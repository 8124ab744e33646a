#pragma once
// A header section painted from an image kept of it. The style lays out and
// shapes a section's title each time it paints it, and a list's header is
// painted with every screen of its cells: about a tenth of painting a list.
// A look (title, size, state, sort marker, font, palette) painted twice before
// is copied; a section the style does not paint opaque is painted by the style
// each time.
class QHeaderView;
class QPainter;
class QStyleOptionHeader;

// The style's CE_Header for option copied on painter, which paints on header;
// false, with nothing painted, when it is not kept: it is to be painted as
// before.
bool drawKeptSection(const QHeaderView& header, QPainter* painter, const QStyleOptionHeader& option);
