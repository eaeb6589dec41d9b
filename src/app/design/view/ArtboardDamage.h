#pragma once
// The artboard's damage in the shapes its repaints want: small plain
// rectangles to compose layers in, and a few wide ones to repaint the
// window with (a region of thousands clips every blit span by span).

#include <QRect>
#include <QRegion>
#include <QSize>

#include <vector>

namespace ArtboardDamage {

// In each tile of 64 pixels, the box around what the region covers there;
// neighbours in a row that meet along the same rows of pixels are joined.
std::vector<QRect> runs(const QRegion& region, QSize area);

// The rectangles (they may overlap) widened to a few per band of rows:
// spans of a band closer than a band's height are joined. A few rectangles
// stay as they are.
QRegion coarse(const std::vector<QRect>& rects, QSize area);

}  // namespace ArtboardDamage
