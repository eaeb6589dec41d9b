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

// Over `runs` (area space): the page layer, the guides made ready for the
// backing's size (none: null) and the objects layer over them, into
// `backing`. The three images are ARGB32 premultiplied, of one size and ratio.
void compose(QImage& backing, const QImage& page, const QImage& objects, const ArtboardLayers::GuideRaster* guides,
             const std::vector<QRect>& runs);

}  // namespace ArtboardCompose
