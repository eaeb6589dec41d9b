#pragma once
// The geometry the collage, combine and GIF engines must give: the canvas
// and its filled cells, the stitched width and height, a frame effect's size,
// a written GIF's frame count and size.

#include "app/collage/model/CollageLayout.h"
#include "app/combine/model/CombineModes.h"
#include "platform/imaging/Image.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <utility>

namespace UIAuditRunner {

// A collage of `photos` photos on a canvas of `canvas`: the result has the
// canvas's size, each of the first cells shows a photo (not the white
// canvas) at its centre, and the cells past the photos stay white.
std::pair<bool, QString> collageCheck(CollageLayout layout, const std::optional<imaging::Image>& result, int photos,
                                      QSize canvas, double spacing, double margin);
// Two photos of `each` combined: a vertical stitch is twice as high, a
// horizontal or tile stitch twice as wide and both halves show a photo; a
// blend keeps the size.
std::pair<bool, QString> combineCheck(CombineMode mode, QSize each, const imaging::Image& result);
// A frame effect: a turn of `turnDegrees` (90 clockwise, -90 counter-clockwise)
// gives the picture turned that way, pixel for pixel; the others (0) keep the
// size and change pixels.
std::pair<bool, QString> frameEffectCheck(int turnDegrees, const QImage& before, const QImage& after);
// The GIF at `path` reads back with `frames` frames of `size`.
std::pair<bool, QString> gifFileCheck(const QString& path, int frames, QSize size);

}  // namespace UIAuditRunner
