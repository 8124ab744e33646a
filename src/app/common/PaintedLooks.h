#pragma once
// The looks (by their hash) a widget that keeps images of what it paints has
// painted before. It keeps a look from its second painting on, so that a look
// painted once (a screen never shown before, each step of a scroll) costs no
// more than painting it directly. A collision only keeps a look one painting
// early.
#include <QSet>

class PaintedLooks {
public:
    explicit PaintedLooks(qsizetype limit)
        : limit_(limit)
    {
    }

    // Whether the look was painted before; it is remembered from now on (all
    // are forgotten when there are limit of them).
    bool seenBefore(size_t hash)
    {
        if (seen_.contains(hash)) return true;
        if (seen_.size() >= limit_) seen_.clear();
        seen_.insert(hash);
        return false;
    }

private:
    QSet<size_t> seen_;
    qsizetype limit_;
};
