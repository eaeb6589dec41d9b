#pragma once
// How many layers the canvas and the layer list show at most. A project may
// hold tens of thousands of layers; past these counts more would only make
// every frame slow without showing anything one could tell apart.

#include <QRectF>
#include <QString>

#include <cstddef>

class QPainter;

namespace LayerDrawLimits {

// Layers of one kind drawn on the canvas per frame: the topmost of those on screen.
inline constexpr std::size_t kMostDrawn = 1000;
// Rows of one kind in the layer list: the topmost.
inline constexpr std::size_t kMostListed = 100;

// For the status line: what the canvas leaves out of these counts, starting
// with " · "; empty when it draws every layer.
QString canvasNote(std::size_t imageLayers, std::size_t textLayers);

// The part of the painter's device it can draw on, in its current coordinates.
QRectF visibleArea(const QPainter& p);

}  // namespace LayerDrawLimits
