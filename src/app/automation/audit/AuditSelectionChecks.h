#pragma once
// The selection tools judged by the selection their own gesture made: the
// lasso's polygon, the wand's colour region round its point, the magnetic
// lasso's snap onto an edge, object selection's subject and the quick mask's
// dab. A selection left by an earlier gesture, a fixed stand-in shape or a
// mode switched on with nothing painted fails. Masks are pictures of the
// photo's size in the checks' pixels, white where selected.

#include <QImage>
#include <QPointF>
#include <QString>

#include <utility>
#include <vector>

namespace UIAuditRunner {

using SelectionVerdict = std::pair<bool, QString>;

// The mask covers the closed polygon (normalised points, top-left origin)
// and nothing else, but for its antialiased rim.
SelectionVerdict polygonSelectionCheck(const std::vector<QPointF>& polygon, const QImage& mask);
// The magnetic lasso moved the polygon onto the picture's edges: its mask
// differs from the polygon's, and its border runs on stronger edges.
SelectionVerdict snappedSelectionCheck(const QImage& picture, const std::vector<QPointF>& polygon, const QImage& mask);
// The magic wand's region: the point is selected, and the pixels just outside
// the region differ from the point's colour more than those inside (or,
// with nothing outside, the whole picture is of the point's colour).
SelectionVerdict colourRegionCheck(const QImage& picture, QPointF at, const QImage& mask);
// The quick mask dab painted the mask round `at` and nowhere far from it.
SelectionVerdict quickMaskDabCheck(const QImage& maskBefore, const QImage& maskAfter, QPointF at, double radius);
// Points near the polygon's corners placed a few pixels off the picture's
// strongest edges nearby, so a magnetic lasso has an edge to snap onto;
// normalised, top-left origin.
std::vector<QPointF> nearEdgePolygon(const QImage& picture, const std::vector<QPointF>& polygon);

}  // namespace UIAuditRunner
