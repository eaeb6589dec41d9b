/*
 * Applies canvas gestures to text and image layers: turning, resizing, stretching and moving, for
 * the pressed layer and, where it belongs to the selection, the other selected layers. Each change
 * copies the layer, edits the copy and replaces the list entry with the same id. A gesture's first
 * call stores starting values in the shared state, with per-layer origins in groupDragOrigins, and
 * later calls work from those; an end call must come between gestures, or stale origins carry
 * over.
 */
#include "app/editor/layers/LayerCanvasGestures.h"
#include "app/editor/layers/LayerChrome.h"

#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <algorithm>
#include <cmath>

namespace {

// Image scales stay within kMinImageScale…kMaxImageScale.
double clampedScale(double v) {
    return std::min(std::max(v, LayerCanvasGestures::kMinImageScale), LayerCanvasGestures::kMaxImageScale);
}
// Font sizes are held to 12…400.
double clampedFont(double v) { return std::min(std::max(v, 12.0), 400.0); }
// Positions are fractions of the display size, held to −1.5…2.5, so a layer can sit up to one and
// a half displays past either edge.
double clampedPosition(double v) { return std::min(std::max(v, -1.5), 2.5); }

// Linear search by id; nullptr when no text layer has it.
const CanvasTextLayer* textLayer(const ImageEditorViewModel& e, const QUuid& id) {
    for (const CanvasTextLayer& t : e.text().textLayers.get())
        if (t.id == id) return &t;
    return nullptr;
}

const CanvasImageLayer* imageLayer(const ImageEditorViewModel& e, const QUuid& id) {
    for (const CanvasImageLayer& l : e.layers().imageLayers.get())
        if (l.id == id) return &l;
    return nullptr;
}

// Writes a changed text layer back, keeping the active copy in step.
void writeText(ImageEditorViewModel& e, const CanvasTextLayer& changed) {
    e.text().textLayers.mutate([&](std::vector<CanvasTextLayer>& list) {
        for (CanvasTextLayer& t : list)
            if (t.id == changed.id) {
                t = changed;
                break;
            }
    });
}

// Replaces the first image layer with the same id within one mutate; an unknown id leaves the list
// unchanged.
void writeImage(ImageEditorViewModel& e, const CanvasImageLayer& changed) {
    e.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        for (CanvasImageLayer& l : list)
            if (l.id == changed.id) {
                l = changed;
                break;
            }
    });
}

}  // namespace

// degrees is the turn since the gesture began. The first call records the pressed and each
// selected layer's angle as the x of groupDragOrigins; every call then sets origin + degrees
// wrapped by fmod, so 350 + 20 gives 10 while 10 − 30 stays −20. Only the pressed layer turns
// unless it is in the selection.
void LayerCanvasGestures::applyLayerRotation(const QUuid& layerID, double degrees, bool isText) {
    if (!std::isfinite(degrees)) return;
    if (!state_.rotateStartDegrees) {
        double start = 0;
        // isText decides whether the text list is searched first; an id found in neither list
        // starts from 0.
        if (const CanvasTextLayer* t = isText ? textLayer(editor_, layerID) : nullptr)
            start = t->rotationDegrees;
        else if (const CanvasImageLayer* l = imageLayer(editor_, layerID))
            start = l->rotationDegrees;
        state_.rotateStartDegrees = start;
        for (const QUuid& id : editor_.layers().selectedLayerIDs.get()) {
            if (const CanvasTextLayer* t = textLayer(editor_, id))
                state_.groupDragOrigins[id] = QPointF(t->rotationDegrees, 0);
            else if (const CanvasImageLayer* l = imageLayer(editor_, id))
                state_.groupDragOrigins[id] = QPointF(l->rotationDegrees, 0);
        }
        // Ensures the pressed layer has an origin even when it is not selected.
        if (!state_.groupDragOrigins.contains(layerID)) state_.groupDragOrigins[layerID] = QPointF(start, 0);
    }
    const double start = state_.rotateStartDegrees.value_or(0);
    const QSet<QUuid>& selected = editor_.layers().selectedLayerIDs.get();
    const QSet<QUuid> turning = selected.contains(layerID) ? selected : QSet<QUuid>{layerID};
    for (const QUuid& id : turning) {
        const auto origin = state_.groupDragOrigins.constFind(id);
        const double base = origin != state_.groupDragOrigins.constEnd() ? origin->x() : start;
        const double angle = std::fmod(base + degrees, 360.0);
        if (const CanvasTextLayer* t = textLayer(editor_, id)) {
            CanvasTextLayer changed = *t;
            changed.rotationDegrees = angle;
            writeText(editor_, changed);
            const auto& active = editor_.text().activeTextLayer.get();
            // When the turned text layer is the active one, the active copy and the overlay angle
            // follow.
            if (active && active->id == id) {
                editor_.text().activeTextLayer = changed;
                editor_.text().textOverlay.mutate([&](TextOverlaySettings& s) { s.angle = angle; });
            }
        }
        if (const CanvasImageLayer* l = imageLayer(editor_, id)) {
            CanvasImageLayer changed = *l;
            changed.rotationDegrees = angle;
            writeImage(editor_, changed);
        }
    }
}

// factor multiplies the font size captured on the first call, so calls do not compound: base 40
// with factor 1.5 gives 60, and factor 20 gives 800, held to 400.
void LayerCanvasGestures::applyTextResize(const QUuid& layerID, double factor, double baseFont) {
    if (!std::isfinite(factor)) return;
    if (!state_.resizeStartValue) {
        state_.resizeStartValue = baseFont;
        // Snapshots every selected layer, the pressed one included; applyScaleFactorToSelection
        // skips it.
        snapshotScaleBaselines(std::nullopt);
    }
    const double start = state_.resizeStartValue.value_or(baseFont);
    if (const CanvasTextLayer* t = textLayer(editor_, layerID)) {
        CanvasTextLayer changed = *t;
        changed.fontSize = clampedFont(factor * start);
        writeText(editor_, changed);
        editor_.text().activeTextLayer = changed;
        editor_.text().textOverlay.mutate([&](TextOverlaySettings& s) { s.fontSize = changed.fontSize; });
    }
    applyScaleFactorToSelection(factor, layerID);
}

// The first call stores baseScaleX in resizeStartValue and baseScaleY in resizeStartDistance; both
// scales become factor times those, so the aspect holds unless one side reaches a clamp.
void LayerCanvasGestures::applyImageResize(const QUuid& layerID, double factor, double baseScaleX,
                                           double baseScaleY) {
    if (!std::isfinite(factor)) return;
    if (!state_.resizeStartValue) {
        state_.resizeStartValue = baseScaleX;
        state_.resizeStartDistance = baseScaleY;
        snapshotScaleBaselines(std::nullopt);
    }
    const double startX = state_.resizeStartValue.value_or(baseScaleX);
    const double startY = state_.resizeStartDistance.value_or(baseScaleY);
    if (const CanvasImageLayer* l = imageLayer(editor_, layerID)) {
        CanvasImageLayer changed = *l;
        changed.scaleX = clampedScale(factor * startX);
        changed.scaleY = clampedScale(factor * startY);
        writeImage(editor_, changed);
        editor_.layers().activeImageLayerID = layerID;
    }
    applyScaleFactorToSelection(factor, layerID);
}

// Stretches only the pressed layer along one axis: 6 and 7 change scaleX, 4 and 5 scaleY. Travel
// is +y for 5, −y for 4, +x for 7, −x for 6, and +y for any other id. ratio = 1 + travel /
// kStretchTravel, floored at 0.2: travel of kStretchTravel doubles the scale.
void LayerCanvasGestures::applyImageStretch(const QUuid& layerID, int handleID, QPointF translation,
                                            double baseScaleX, double baseScaleY) {
    if (!std::isfinite(translation.x()) || !std::isfinite(translation.y())) return;
    if (!state_.resizeStartValue) {
        state_.resizeStartValue = baseScaleX;
        state_.resizeStartDistance = baseScaleY;
    }
    const double startX = state_.resizeStartValue.value_or(baseScaleX);
    const double startY = state_.resizeStartDistance.value_or(baseScaleY);
    const CanvasImageLayer* l = imageLayer(editor_, layerID);
    if (!l) return;
    double travel = translation.y();  // 5, bottom
    if (handleID == 6) travel = -translation.x();
    else if (handleID == 7) travel = translation.x();
    else if (handleID == 4) travel = -translation.y();
    const double ratio = std::max(1 + travel / kStretchTravel, 0.2);
    CanvasImageLayer changed = *l;
    const bool across = handleID == 6 || handleID == 7;
    changed.scaleX = across ? clampedScale(startX * ratio) : startX;
    changed.scaleY = across ? startY : clampedScale(startY * ratio);
    writeImage(editor_, changed);
    editor_.layers().activeImageLayerID = layerID;
}

// Runs once per move, returning early when origins exist. The pressed layer is selected if it is
// not yet, or else made the active text or image layer; then each selected layer's position, or
// the pressed one's alone when nothing is selected, becomes its origin.
void LayerCanvasGestures::beginGroupDragIfNeeded(const QUuid& primaryID, QPointF position, bool additive) {
    if (!state_.groupDragOrigins.isEmpty()) return;
    if (!editor_.layers().selectedLayerIDs->contains(primaryID)) {
        LayerOps::selectLayer(editor_, primaryID, additive);
    } else if (const CanvasTextLayer* t = textLayer(editor_, primaryID)) {
        editor_.text().activeTextLayer = *t;
        editor_.text().textLayerSelected = true;
        editor_.layers().activeImageLayerID = std::nullopt;
    } else {
        editor_.layers().activeImageLayerID = primaryID;
        editor_.text().textLayerSelected = false;
    }
    const QSet<QUuid>& selected = editor_.layers().selectedLayerIDs.get();
    const QSet<QUuid> moving = selected.isEmpty() ? QSet<QUuid>{primaryID} : selected;
    for (const QUuid& id : moving) {
        if (const CanvasTextLayer* t = textLayer(editor_, id))
            state_.groupDragOrigins[id] = QPointF(t->positionX, t->positionY);
        else if (const CanvasImageLayer* l = imageLayer(editor_, id))
            state_.groupDragOrigins[id] = QPointF(l->positionX, l->positionY);
        else if (id == primaryID)
            state_.groupDragOrigins[id] = position;
    }
}

// dx and dy are display fractions added to each stored origin, not to current positions: origin
// 0.5 plus 0.3 gives 0.8 however many moves came before.
void LayerCanvasGestures::applyGroupDrag(double dx, double dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    for (auto it = state_.groupDragOrigins.constBegin(); it != state_.groupDragOrigins.constEnd(); ++it) {
        const double x = clampedPosition(it->x() + dx), y = clampedPosition(it->y() + dy);
        if (const CanvasTextLayer* t = textLayer(editor_, it.key())) {
            CanvasTextLayer changed = *t;
            changed.positionX = x;
            changed.positionY = y;
            writeText(editor_, changed);
            const auto& active = editor_.text().activeTextLayer.get();
            if (active && active->id == changed.id) editor_.text().activeTextLayer = changed;
        }
        if (const CanvasImageLayer* l = imageLayer(editor_, it.key())) {
            CanvasImageLayer changed = *l;
            changed.positionX = x;
            changed.positionY = y;
            writeImage(editor_, changed);
        }
    }
}

void LayerCanvasGestures::snapshotScaleBaselines(std::optional<QUuid> excluding) {
    for (const QUuid& id : editor_.layers().selectedLayerIDs.get()) {
        if (excluding && id == *excluding) continue;
        if (const CanvasTextLayer* t = textLayer(editor_, id))
            state_.groupDragOrigins[id] = QPointF(t->fontSize, 0);
        else if (const CanvasImageLayer* l = imageLayer(editor_, id))
            state_.groupDragOrigins[id] = QPointF(l->scaleX, l->scaleY);
    }
}

// Fewer than two selected layers means nothing else to scale. A layer without a recorded baseline
// scales from its current size.
void LayerCanvasGestures::applyScaleFactorToSelection(double factor, const QUuid& primaryID) {
    const QSet<QUuid> selected = editor_.layers().selectedLayerIDs.get();
    if (selected.size() < 2) return;
    for (const QUuid& id : selected) {
        if (id == primaryID) continue;
        const auto origin = state_.groupDragOrigins.constFind(id);
        const bool recorded = origin != state_.groupDragOrigins.constEnd();
        if (const CanvasTextLayer* t = textLayer(editor_, id)) {
            CanvasTextLayer changed = *t;
            changed.fontSize = clampedFont(factor * (recorded ? origin->x() : t->fontSize));
            writeText(editor_, changed);
        }
        if (const CanvasImageLayer* l = imageLayer(editor_, id)) {
            CanvasImageLayer changed = *l;
            changed.scaleX = clampedScale(factor * (recorded ? origin->x() : l->scaleX));
            changed.scaleY = clampedScale(factor * (recorded ? origin->y() : l->scaleY));
            writeImage(editor_, changed);
        }
    }
}

// groupDragOrigins is shared by all gestures, so each end call clears it along with its own start
// values.
void LayerCanvasGestures::endHandleDrag() {
    state_.resizeStartValue.reset();
    state_.resizeStartDistance.reset();
    state_.groupDragOrigins.clear();
}

void LayerCanvasGestures::endKnobDrag() {
    state_.rotateStartAngle.reset();
    state_.rotateStartDegrees.reset();
    state_.groupDragOrigins.clear();
}

void LayerCanvasGestures::endMove() { state_.groupDragOrigins.clear(); }

void LayerCanvasGestures::turnByKnob(const QUuid& layerID, QSizeF frame, QPointF local, QPointF localStart,
                                     bool isText) {
    // Knob space: origin at the unlifted knob square's top-left corner.
    const QRectF knob = LayerChrome::knobRect(frame);
    const QPointF at = local - QPointF(knob.left(), knob.top() + LayerChrome::kKnobLift);
    // The knob angle at the first call becomes the reference; resetting rotateStartDegrees makes
    // applyLayerRotation take fresh angles for this turn.
    if (!state_.rotateStartAngle) {
        state_.rotateStartAngle = LayerChrome::knobAngle(at);
        state_.rotateStartDegrees.reset();
    }
    applyLayerRotation(layerID, LayerChrome::knobDegrees(*state_.rotateStartAngle, at, (local - localStart).x()), isText);
}

// Divides canvas-point travel by display size, at least 1 to avoid dividing by zero: 200 points on
// an 800-wide display moves 0.25.
void LayerCanvasGestures::dragBy(const QUuid& layerID, QPointF position, QPointF travel, QSizeF display, bool additive) {
    beginGroupDragIfNeeded(layerID, position, additive);
    applyGroupDrag(travel.x() / std::max(1.0, display.width()), travel.y() / std::max(1.0, display.height()));
}

void LayerCanvasGestures::endAll() {
    endHandleDrag();
    endKnobDrag();
    endMove();
}
