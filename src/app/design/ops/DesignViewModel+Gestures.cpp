// The pointer gestures: snapping, the armed circuit part, then the tool.
#include "app/design/ops/DesignToolDispatch.h"
#include "app/design/ops/DesignPointerHooks.h"
#include "app/design/ops/DesignViewModel.h"

#include <QGuiApplication>

namespace {

bool showsSame(const std::optional<VectorObject>& a, const std::optional<VectorObject>& b) {
    if (!a || !b) return !a && !b;
    return a->id == b->id && a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height &&
           a->strokeWidthMM == b->strokeWidthMM;
}

}  // namespace

void DesignViewModel::showSelectionAfterTool(const std::optional<VectorObject>& before) {
    // Whatever the tool made, picked or reshaped, the inspector shows it, so
    // exact size never acts with another object's numbers.
    const std::optional<VectorObject> now = selectedObject();
    if (now && !showsSame(before, now)) syncProps(*now);
}

bool DesignPointerHooks::controlKeyHeld() {
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

void DesignViewModel::beginDrag(QPointF raw) {
    const QPointF p = snap(raw);
    const std::optional<VectorObject> shown = selectedObject();
    selection_->drag.shownAtPress = shown;
    if (const auto kind = tools_->circuitTool()) {
        if (*kind == CircuitKind::wire) {
            // A press on a drawn port dot is that port, wherever the grid lies.
            handleWireClick(hitTestPort(raw, kPortHitRadius) ? raw : p);
        } else {
            placeCircuitComponent(*kind, p);
        }
    } else {
        DesignToolDispatch::press(*this, tools_->tool(), p, raw);
    }
    showSelectionAfterTool(shown);
}

void DesignViewModel::updateDrag(QPointF raw) {
    const QPointF p = snap(raw);
    if (const auto kind = tools_->circuitTool()) {
        // Only the wire draws between its clicks; a part was placed at the press.
        if (*kind == CircuitKind::wire && tools_->wirePortPick()) selection_->draftPoints = wireDraftPreview(p);
        return;
    }
    DesignToolDispatch::move(*this, tools_->tool(), p, raw);
}

void DesignViewModel::endDrag(QPointF raw) {
    const QPointF p = snap(raw);
    const DraxelToolboxTool tool = tools_->tool();
    if (const auto kind = tools_->circuitTool()) {
        // The wire preview survives between the wire's clicks.
        if (*kind != CircuitKind::wire) selection_->draftPoints = PagePoints();
    } else {
        DesignToolDispatch::release(*this, tool, p);
    }
    showSelectionAfterTool(selection_->drag.shownAtPress);
    // The angle tool's three clicks span three gestures.
    if (tool != DraxelToolboxTool::angularDimension) clearDragSession();
}
