#pragma once
// Images kept of what a widget paints, by look (everything the pixels depend
// on): a look painted again is copied instead of painted. A look is kept from
// its second painting on, so that one painted once (a screen never shown
// before, each step of a scroll) costs no more than painting it directly.
// Whether a look was painted before is told by its hash: a collision only
// keeps a look one painting early.
#include <QCache>
#include <QImage>
#include <QSet>

// Whether every pixel of a painted image hides what is below it: only such an
// image can be copied in place of a painting.
inline bool opaqueImage(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}

template <class Look, class Kept>
class KeptLooks {
public:
    // At most maxKiB of kept images; the hashes of seenLooks looks painted once
    // (all forgotten when there are that many).
    KeptLooks(int maxKiB, qsizetype seenLooks)
        : kept_(maxKiB)
        , seenLooks_(seenLooks)
    {
    }

    // What is kept of look; on its second painting paint() makes it (bytes()
    // of it are what it takes of the store). nullptr on the first painting, and
    // when the store cannot hold it (the store then deletes it at once).
    template <class Paint, class Bytes>
    const Kept* find(const Look& look, Paint paint, Bytes bytes)
    {
        if (const Kept* kept = kept_.object(look)) return kept;
        if (!seenBefore(qHash(look))) return nullptr;
        auto* kept = new Kept(paint());
        return kept_.insert(look, kept, 1 + int(bytes(*kept) / 1024)) ? kept : nullptr;
    }

private:
    bool seenBefore(size_t hash)
    {
        if (seen_.contains(hash)) return true;
        if (seen_.size() >= seenLooks_) seen_.clear();
        seen_.insert(hash);
        return false;
    }

    QCache<Look, Kept> kept_;
    QSet<size_t> seen_;
    qsizetype seenLooks_;
};
