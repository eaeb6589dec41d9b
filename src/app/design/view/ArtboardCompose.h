#pragma once
// The artboard's backing put together from its layers: the page (with its
// grid and guidelines), the dynamic guides and the objects, where damage
// lies, in bands of rows side by side on several threads.

#include <QImage>
#include <QRect>

#include <functional>
#include <vector>

namespace ArtboardLayers {
class GuideRaster;
}

namespace ArtboardCompose {

// The threads a repaint may use: the CPUs this process may run on, at most 8.
int threads();
// Runs fn(0) … fn(count − 1) on up to `threads` threads, the caller one of them.
void inParallel(int count, int threads, const std::function<void(int)>& fn);

// One row of the backing: the page's pixels, the guides' colour over them
// at `guideCover` (0…255 a pixel; null: none), then the objects' over that.
// Premultiplied; the same bits on every machine.
void composeRow(uint* out, const uint* page, const uint* objects, const uchar* guideCover, int n);

// `src` over `dst`, premultiplied, as the painter lays one image over another.
void overRow(uint* dst, const uint* src, int n);

// Rows of an image's pixels as they lie in memory, for laying pictures by hand.
struct Pixels {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    QSize size;
};
Pixels pixelsOf(QImage& image);
// The painter's clip and picture positions at this ratio fall on whole
// device pixels: 0 where they do not (then the painter lays them).
int wholeRatio(qreal dpr);
// `clip` (device pixels) made clear.
void clear(const Pixels& dst, const QRect& clip);
// `src` put in place of `clip` of `dst`, its top-left at device pixel `at`;
// where it does not reach, clear.
void drawInPlace(const Pixels& dst, QPoint at, const QImage& src, const QRect& clip);
// `src` over `dst` with its top-left at device pixel `at`, only within
// `clip`: what the painter's drawImage lays at whole pixels, to the bit.
void drawOver(const Pixels& dst, QPoint at, const QImage& src, const QRect& clip);

// The part of `picture` that is not clear, rounded out to whole logical
// pixels, its top-left `at` (logical pixels) from the picture's. Where the
// part is most of it or the ratio is not whole (0), the picture as it is;
// where nothing is drawn, one clear logical pixel.
QImage cutToDrawn(const QImage& picture, int ratio, QPoint* at);

// Over `runs` (area space): the page layer, the guides made ready for the
// layers' size (none: null) and the objects layer over them, into `target`
// with the layers' top-left at device pixel `at`. The layers are ARGB32
// premultiplied, of one size and ratio; the target ARGB32 premultiplied, or
// RGB32 where the page layer is opaque throughout.
void compose(const Pixels& target, QPoint at, const QImage& page, const QImage& objects,
             const ArtboardLayers::GuideRaster* guides, const std::vector<QRect>& runs);

}  // namespace ArtboardCompose
