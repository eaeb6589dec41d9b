/*
 * Builds the single table of tool descriptors and routes pointer gestures through it. shared()
 * fills the table on first use by calling each family's add function in toolbox order, and find
 * returns a tool's descriptor or null. DesignToolDispatch's press, move and release look up the
 * descriptor and call its steps with a DesignToolGesture. A tool without a move step falls back to
 * its draft kind. The release empties the selection's draftPoints unless the tool sets keepsDraft.
 */
#include "app/design/tools/DesignToolRegistry.h"

#include "app/design/ops/DesignToolDispatch.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/tools/DesignToolFamilies.h"

const DesignToolRegistry& DesignToolRegistry::shared() {
    // The static local is built once, on the first call, with thread-safe initialisation under C++
    // rules; every later call returns the same object.
    static const DesignToolRegistry registry = [] {
        DesignToolRegistry r;
        addPickTools(r);
        addEditShapeTools(r);
        addCropTools(r);
        addNavigationTools(r);
        addCurveTools(r);
        addShapeTools(r);
        addTextTools(r);
        addDimensionTools(r);
        addEffectTools(r);
        addFillTools(r);
        return r;
    }();
    return registry;
}

void DesignToolRegistry::add(DesignToolDescriptor descriptor) { descriptors_.push_back(descriptor); }

// A linear scan in registration order; a tool that no family added yields null.
const DesignToolDescriptor* DesignToolRegistry::find(DraxelToolboxTool tool) const {
    for (const DesignToolDescriptor& d : descriptors_)
        if (d.tool == tool) return &d;
    return nullptr;
}

void startDraft(DesignViewModel& model, const DesignToolGesture& g) { model.selection().draftPoints = PagePoints{g.p}; }

void selectNear(DesignViewModel& model, const DesignToolGesture& g) { model.ensureSelection(g.p, 64); }

namespace DesignToolDispatch {

namespace {

const DesignToolDescriptor* descriptorOf(DesignViewModel& model, DraxelToolboxTool tool) {
    const DesignToolDescriptor* d = DesignToolRegistry::shared().find(tool);
    // Press and release put a missing tool in statusText. Move calls find directly and stays
    // silent, because it runs for every pointer step.
    if (!d) model.statusText = title(tool) + QStringLiteral(" is not available yet");
    return d;
}

}  // namespace

void press(DesignViewModel& model, DraxelToolboxTool tool, QPointF p, QPointF raw) {
    const DesignToolDescriptor* d = descriptorOf(model, tool);
    if (d && d->press) d->press(model, {tool, p, raw, p});
}

void move(DesignViewModel& model, DraxelToolboxTool tool, QPointF p, QPointF raw) {
    const DesignToolDescriptor* d = DesignToolRegistry::shared().find(tool);
    if (!d) return;
    if (d->move) {
        d->move(model, {tool, p, raw, p});
        return;
    }
    DesignSelectionPart& s = model.selection();
    // A move before a press has stored a draft point changes nothing, whatever the draft kind.
    if (s.draftPoints().isEmpty()) return;
    switch (d->draft) {
    case DesignDraft::none: return;
    case DesignDraft::stroke: s.draftPoints.mutate([&](PagePoints& points) { points.append(p); }); break;
    // Example: a press at A gives [A]; the first move to B gives [A, B]; a later move to C gives
    // [A, C].
    case DesignDraft::rubberBand:
        s.draftPoints.mutate([&](PagePoints& points) {
            if (points.size() == 1) {
                points.append(p);
            } else {
                points.back() = p;
            }
        });
        break;
    case DesignDraft::angle:
        // Rebuilt on every move from the recorded clicks plus the pointer. Two clicks and the
        // pointer give three points.
        s.draftPoints = s.angleDraftPoints() + PagePoints{p};
        model.updateAngleLabel();
        break;
    }
    if (d->measuresWhileMoving) model.updateMeasureLabel();
}

void release(DesignViewModel& model, DraxelToolboxTool tool, QPointF p) {
    const DesignToolDescriptor* d = descriptorOf(model, tool);
    const PagePoints& draft = model.selection().draftPoints();
    // Read before the release step runs, since steps may change the draft. A release with no draft
    // gets start = p.
    const QPointF start = draft.isEmpty() ? p : draft.front();
    if (d && d->release) d->release(model, {tool, p, p, start});
    // The draft is also emptied when the tool has no descriptor.
    if (!d || !d->keepsDraft) model.selection().draftPoints = PagePoints();
}

}  // namespace DesignToolDispatch
