// The pointer gestures: snapping, the armed circuit part, then the tool.
#include "app/design/ops/DesignToolDispatch.h"
#include "app/design/ops/DesignViewModel.h"

#include <QGuiApplication>

bool DesignViewModel::controlKeyHeld() {
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

void DesignViewModel::beginDrag(QPointF raw) {
    const QPointF p = snap(raw);
    if (const auto kind = tools_->circuitTool()) {
        if (*kind == CircuitKind::wire) {
            handleWireClick(p);
        } else {
            placeCircuitComponent(*kind, p);
        }
        return;
    }
    DesignToolDispatch::press(*this, tools_->tool(), p, raw);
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
    // The angle tool's three clicks span three gestures.
    if (tool != DraxelToolboxTool::angularDimension) clearDragSession();
}
