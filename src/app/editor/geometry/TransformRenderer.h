#pragma once
#include "app/editor/geometry/TransformEditSession.h"
#include "platform/imaging/Image.h"

#include <QPointF>

#include <optional>
#include <vector>

// Renders an open perspective or warp edit over a source image. Recipes only;
// nothing is computed here.
namespace TransformRenderer {

// A normalized point (top-left origin) as a pixel point of an image with
// extent `e` (bottom-left origin).
imaging::Point pixelPoint(QPointF normalized, const imaging::Rect& e);

// Perspective: the whole source onto the quadrilateral of the corners, its
// extent the quadrilateral's bounding box. Warp: renderMeshWarp. None when
// the session has too few points or its shape cannot be mapped.
std::optional<imaging::Image> renderTransform(const TransformEditSession& session, const imaging::Image& source);

// The source in 2 × 2 cells, each mapped onto the quadrilateral of its four
// mesh points and laid over the ones before (rows from the top, each from the
// left), over a transparent image of the source's extent and cropped to it.
// Each cell reads the whole source, so shared edges show no seam. None with
// fewer than nine points; a cell that cannot be mapped is left out.
std::optional<imaging::Image> renderMeshWarp(const std::vector<QPointF>& mesh, const imaging::Image& source);

// The edit as the preview shows it: over a clear picture of the source's
// extent, so the photo keeps its frame (a warp already covers it). None as
// for renderTransform.
std::optional<imaging::Image> renderFramed(const TransformEditSession& session, const imaging::Image& source);

}  // namespace TransformRenderer
