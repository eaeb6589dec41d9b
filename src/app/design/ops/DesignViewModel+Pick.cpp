// The pick tools: selection at the press, then move, scale or rotate.
#include "app/design/ops/DesignDragIndex.h"
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

using DesignEdits::kCornerReach;
using DesignEdits::kKnobLift;
using DesignEdits::kKnobReach;
// This is the floor on width and height during a free-transform scale drag. Dragging past the
// anchored corner leaves an 8 pt side instead of a zero or negative one.
constexpr double kMinScaledSide = 8;

// The objects a move drag moves (selected, with an origin from the press) by
// document index, found again only when the page's order may have changed.
const DesignDragIndex::Moving& movingObjects(DesignDragIndex::Moving& m, const DesignPagePart& page,
                                             const QSet<QUuid>& selected, const QHash<QUuid, QPointF>& origins) {
    const std::vector<VectorObject>& objects = page.document().objects;
    // The cached list is reused only when all of these hold: it was built, the object count
    // matches, changedSince passes for the stored revision, and the selection and origin map are
    // equal to those it was built from.
    bool known = m.built && m.count == objects.size() && page.changedSince(m.revision) && m.selection == selected &&
                 m.origins == origins;
    // Each cached index must still hold its recorded id. A reorder that keeps the count fails here
    // and forces a rebuild.
    for (std::size_t k = 0; known && k < m.indices.size(); ++k) known = objects[std::size_t(m.indices[k])].id == m.ids[k];
    if (known) return m;
    m.indices.clear();
    m.ids.clear();
    // The rebuild walks the document in order and keeps only objects that are both selected and
    // given an origin at the press.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const VectorObject& o = objects[i];
        if (!selected.contains(o.id) || !origins.contains(o.id)) continue;
        m.indices.push_back(int(i));
        m.ids.push_back(o.id);
    }
    m.named.clear();
    // named takes every origin id, even ones not found in the document. It is the set passed to
    // mutateObjects.
    for (auto it = origins.constBegin(); it != origins.constEnd(); ++it) m.named.insert(it.key());
    m.selection = selected;
    m.origins = origins;
    m.count = objects.size();
    m.revision = page.revision();
    m.built = true;
    return m;
}

}  // namespace

// Starts a pick at the press. In free transform with a selection, the rotate knob is tested before
// the scale corners, so a pointer within reach of both starts a rotate. The handle tests use
// pointer, while angles and session origins use p.
void DesignViewModel::beginPick(QPointF p, bool additive, QPointF pointer) {
    using T = DraxelToolboxTool;
    DesignDragSession& s = selection_->drag;
    const bool freeTransform = tools_->tool() == T::freeTransform;
    if (freeTransform && !selectedIDs().isEmpty()) {
        if (const auto ref = selectedObject(); ref && DesignEdits::hasFreeTransformHandles(*ref)) {
            const QPointF centre = DesignEdits::frameCenter(*ref);
            if (DesignEdits::nearRotateKnob(*ref, pointer, kKnobLift, kKnobReach)) {
                s.freeTransformMode = FreeTransformMode::rotate;
                // This is the start angle in radians from the frame centre to p. updatePickMove
                // subtracts it, so the turn starts at 0°.
                s.freeTransformStartAngle = std::atan2(p.y() - centre.y(), p.x() - centre.x());
                beginFreeTransformSession(p);
                statusText = QStringLiteral("Free Transform \u2014 rotate");
                return;
            }
            if (DesignEdits::nearScaleCorner(*ref, pointer, kCornerReach)) {
                s.freeTransformMode = FreeTransformMode::scale;
                beginFreeTransformSession(p);
                statusText = QStringLiteral("Free Transform \u2014 scale");
                return;
            }
        }
    }
    // One pick for the selection and the fields: what lies under the pointer.
    std::optional<VectorObject> hit;
    // When objectUnderPointer is set, its id is resolved to a copy of the document's object, and
    // an id not in the document counts as a miss. Otherwise hitTest decides.
    if (objectUnderPointer) {
        if (const std::optional<QUuid> id = objectUnderPointer(pointer)) {
            const int i = document().indexOf(*id);
            if (i >= 0) hit = document().objects[size_t(i)];
        }
    } else {
        hit = hitTest(pointer);
    }
    if (!hit) {
        // A miss with additive set changes nothing. A plain miss clears the selection and drops
        // the move start and the bases, so later updatePickMove calls return at once.
        if (additive) return;
        selection_->selectedIDs = QSet<QUuid>();
        s.moveStart.reset();
        s.freeTransformBases.clear();
        return;
    }
    QSet<QUuid> ids = selectedIDs();
    if (additive) {
        // An additive click toggles the hit object. Even after removing it, the code still syncs
        // its properties and starts a move session.
        if (ids.contains(hit->id)) {
            ids.remove(hit->id);
        } else {
            ids.insert(hit->id);
        }
    } else if (!ids.contains(hit->id)) {
        // A click on a member keeps the group, so any member drags it.
        ids = QSet<QUuid>{hit->id};
    }
    selection_->selectedIDs = ids;
    syncProps(*hit);
    s.freeTransformMode = FreeTransformMode::move;
    statusText = freeTransform ? QStringLiteral("Free Transform \u2014 drag to move \u00B7 corners scale \u00B7 top knob rotates")
                               : QStringLiteral("Selected %1 object(s) \u2014 drag to move").arg(ids.size());
    // A move session starts in both tools; free transform also takes its snapshot of bases.
    beginMoveSession(p);
    if (freeTransform) beginFreeTransformSession(p);
}

void DesignViewModel::updatePickMove(QPointF p) {
    const DesignDragSession& s = selection_->drag;
    if (!s.moveStart) return;
    // The offset is always measured from the press, and each object is rebuilt from its stored
    // origin, so repeated calls set positions rather than add to them.
    const double dx = p.x() - s.moveStart->x(), dy = p.y() - s.moveStart->y();
    const bool freeTransform = tools_->tool() == DraxelToolboxTool::freeTransform;
    // Rotate and scale run only with bases present and a mode other than move. Otherwise the drag
    // falls through to the plain move below.
    if (freeTransform && !s.freeTransformBases.isEmpty() && s.freeTransformMode != FreeTransformMode::move) {
        if (s.freeTransformMode == FreeTransformMode::rotate) {
            const auto ref = selectedObject();
            if (!ref || !s.freeTransformBases.contains(ref->id)) return;
            const FreeTransformBase& b = s.freeTransformBases[ref->id];
            // The turn is the angle of p about the centre of the reference object's base frame,
            // less the start angle, in degrees. With a start angle of 0 and the pointer straight
            // below the centre (dx 0, dy > 0), atan2 gives π/2, so the turn is 90°. Every selected
            // object gets its own base rotation plus this same delta.
            const double delta =
                (std::atan2(p.y() - (b.y + b.h / 2), p.x() - (b.x + b.w / 2)) - s.freeTransformStartAngle) * 180 / M_PI;
            page_->document.mutate([&](VectorDocument& d) {
                for (VectorObject& o : d.objects) {
                    if (!selectedIDs().contains(o.id) || !s.freeTransformBases.contains(o.id)) continue;
                    o.rotation = s.freeTransformBases[o.id].rot + delta;
                }
            });
            statusText = QString::asprintf("Free Transform rotate %.1f\u00B0", delta);
            lastToolAction = QStringLiteral("freeTransform:rotate");
            return;
        }
        page_->document.mutate([&](VectorDocument& d) {
            for (VectorObject& o : d.objects) {
                if (!selectedIDs().contains(o.id) || !s.freeTransformBases.contains(o.id)) continue;
                const FreeTransformBase& b = s.freeTransformBases[o.id];
                // The bottom-left corner stays whichever corner was grabbed.
                o.x = b.x;
                o.y = b.y;
                // A base width of 100 with dx = −150 gives 8, not −50.
                o.width = std::max(b.w + dx, kMinScaledSide);
                o.height = std::max(b.h + dy, kMinScaledSide);
                if (b.points.isEmpty()) continue;
                // Each base side is floored at 1 before dividing, so a 0.5 pt base divides by 1
                // and never by zero.
                const double sx = o.width / std::max(b.w, 1.0), sy = o.height / std::max(b.h, 1.0);
                PagePoints scaled;
                scaled.reserve(b.points.size());
                // Points are scaled about the base's x, y, the same corner the frame keeps.
                for (const QPointF& q : b.points) scaled.append(QPointF(b.x + sx * (q.x() - b.x), b.y + sy * (q.y() - b.y)));
                o.points = scaled;
            }
        });
        statusText = QStringLiteral("Free Transform scale");
        lastToolAction = QStringLiteral("freeTransform:scale");
        return;
    }
    if (s.moveOrigins.isEmpty()) return;
    // The moving objects come from the cached index list, which is rebuilt only when the page or
    // the selection no longer matches it.
    const DesignDragIndex::Moving& m = movingObjects(dragIndex_->moving, *page_, selectedIDs(), s.moveOrigins);
    page_->mutateObjects(m.named, [&](VectorDocument& d) {
        for (const int i : m.indices) {
            VectorObject& o = d.objects[std::size_t(i)];
            const QPointF origin = s.moveOrigins[o.id];
            o.x = origin.x() + dx;
            o.y = origin.y() + dy;
            const auto points = s.movePointOrigins.constFind(o.id);
            if (points == s.movePointOrigins.constEnd()) continue;
            PagePoints moved;
            moved.reserve(points->size());
            // Points move from their press-time copies, not from their current values, so they
            // cannot drift from the frame.
            for (const QPointF& q : *points) moved.append(q + QPointF(dx, dy));
            o.points = moved;
        }
    });
    // After the objects move, connected wires are pulled along and the dynamic guides are
    // recomputed. The status reports the offset in the document's unit.
    rubberBandConnectedWires();
    refreshDynamicGuides();
    const DesignUnit u = document().unit;
    statusText = QString::asprintf("Move \u0394x=%.2f \u0394y=%.2f ", fromPoints(u, dx), fromPoints(u, dy)) + title(u);
    lastToolAction = freeTransform ? QStringLiteral("freeTransform:move") : QStringLiteral("move");
}

void DesignViewModel::endPick() {
    DesignDragSession& s = selection_->drag;
    const bool freeTransform = tools_->tool() == DraxelToolboxTool::freeTransform;
    // The bake runs only at the end of a free-transform rotate. A rotated object without points
    // keeps its rotation value.
    if (freeTransform && s.freeTransformMode == FreeTransformMode::rotate && !s.freeTransformBases.isEmpty()) {
        // Paths, stars and polygons are drawn and cut from their points, so
        // the turn goes into the points; framed objects keep their rotation.
        page_->document.mutate([&](VectorDocument& d) {
            for (VectorObject& o : d.objects) {
                if (!s.freeTransformBases.contains(o.id) || o.points.isEmpty() || o.rotation == 0) continue;
                // The points as the drag showed them.
                DesignEdits::movePointsRefit(o, DesignEdits::turnedPoints(o));
                o.rotation = 0;
            }
        });
    }
    // With the move start cleared, further updatePickMove calls do nothing until the next press.
    s.moveStart.reset();
    selection_->dynamicGuides = std::vector<DynamicGuide>();
    const auto first = selectedObject();
    if (first) syncProps(*first);
    const QString tag = lastToolAction();
    // A drag that moved or transformed keeps its own tag. A plain click tags pick,
    // freeTransform:end or pick:none, depending on the tool and whether anything is selected.
    if (tag.startsWith(QLatin1String("freeTransform")) || tag == QLatin1String("move")) return;
    if (selectedIDs().isEmpty()) {
        lastToolAction = QStringLiteral("pick:none");
    } else {
        lastToolAction = freeTransform ? QStringLiteral("freeTransform:end") : QStringLiteral("pick");
    }
}
