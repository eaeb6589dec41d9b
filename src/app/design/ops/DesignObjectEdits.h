#pragma once
// Small edits shared by the design commands: moving an object with its
// points, refitting its frame, and the object lookups every command needs.

#include "app/design/model/VectorDocument.h"

#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <vector>

namespace DesignEdits {

// Shifts the frame and every point together, so path and frame stay in step.
void translate(VectorObject& object, double dx, double dy);
// Replaces the points and sets the frame to their bounds, each side at least 1 pt.
// The object becomes a single path.
void setPointsRefit(VectorObject& object, PagePoints points);
// The same for points moved one by one (same count): each ring keeps its start.
void movePointsRefit(VectorObject& object, PagePoints points);

// The rings of a combined outline (islands, holes, separate strokes) in
// order; one for a single path. Never joined by a segment.
std::vector<PagePoints> rings(const VectorObject& object);
// Stores the rings one after another, each starting a ring of its own, and
// refits the frame. Empty rings are left out.
void setRingsRefit(VectorObject& object, const std::vector<PagePoints>& rings);
// The ring that holds the point at index: its position in rings() and where
// it begins in `points`.
struct RingAt {
    int ring = 0;
    int begin = 0;
};
RingAt ringAt(const VectorObject& object, int index);
// First and last points coincide: an outline that must stay closed.
bool isClosedRing(const PagePoints& ring);
// A path picked as it is drawn: within `reach` of a segment of its rings,
// or inside its closed rings (even-odd; polygons and stars are always closed).
bool pathHolds(const VectorObject& object, QPointF p, double reach);
// Maps the points from the object's current frame onto the new one, then stores
// the new frame. An axis without extent is shifted, not scaled.
void reframe(VectorObject& object, const QRectF& newFrame);
// The frame with non-negative width and height.
QRectF normalizedFrame(const VectorObject& object);
QPointF frameCenter(const VectorObject& object);
// Free-transform handles where they are drawn: the frame turned by the
// object's rotation about its centre. The knob sits `lift` above the top edge.
QPointF turnedFramePoint(const VectorObject& object, QPointF offsetFromCentre);
// The points as the object shows them: turned by its rotation about the frame's centre.
PagePoints turnedPoints(const VectorObject& object);
bool nearRotateKnob(const VectorObject& object, QPointF p, double lift, double reach);
bool nearScaleCorner(const VectorObject& object, QPointF p, double reach);
inline constexpr double kKnobLift = 18;
inline constexpr double kKnobReach = 14;
inline constexpr double kCornerReach = 12;
// Circuit parts and wires stand upright on the schematic: no knob, no corners.
inline bool hasFreeTransformHandles(const VectorObject& object) { return object.kind != VectorShapeKind::circuit; }
// A press at `p` (page points) lands on the rotate knob or a corner handle.
inline bool onFreeTransformHandle(const VectorObject& object, QPointF p) {
    return nearRotateKnob(object, p, kKnobLift, kKnobReach) || nearScaleCorner(object, p, kCornerReach);
}
// Indices of the selected objects in document order.
std::vector<int> selectedIndices(const VectorDocument& document, const QSet<QUuid>& ids);
// Every coordinate finite.
bool allFinite(const PagePoints& points);

}  // namespace DesignEdits
