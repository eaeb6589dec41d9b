#pragma once
#include "platform/imaging/Image.h"

#include <QPointF>

#include <vector>

// Moves a magnetic lasso's points onto nearby edges of the photo.
namespace LassoEdgeSnapping {

// Each normalized point goes to the strongest of 25 candidates 0.004 apart
// around it (rows j = −2…2, within each i = −2…2, each coordinate clamped to
// 0.001…0.999), scored by the red + green + blue of `edges(image, 1)` at the
// candidate's pixel. A candidate must score strictly more than the point
// itself and every earlier candidate, so on a flat area the point stays put.
// The edge image is rendered once, as data, over the candidates' bounding box.
std::vector<QPointF> snap(const std::vector<QPointF>& normalizedPoints, const imaging::Image& image);

}  // namespace LassoEdgeSnapping
