// Marquee, the lassos, magic wand, quick and object selection, quick mask.
#include "app/editor/tools/ToolFamilies.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/tools/ToolGestures.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolRegistry.h"

#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/canvas/CanvasSharedState.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/selection/SelectionOperations.h"

#include <QPainter>
#include <QPainterPath>

#include <QTimer>

namespace ToolFamilies {

namespace {

// The editor is the timer's context object, so the deferred call is dropped if the editor is
// destroyed first.
void detectSubjectLater(ImageEditorViewModel& editor) {
    // Runs after selection has returned; its own lines replace "detecting subject…".
    QTimer::singleShot(0, &editor, [&editor] { VisionOps::selectSubjectObject(editor); });
}

// Wraps the operation in the plain function pointer type that afterSelect expects.
void enterQuickMask(ImageEditorViewModel& editor) { SelectionOps::enterQuickMask(editor); }

}  // namespace

}  // namespace ToolFamilies

namespace ToolGestures {
namespace {

using CanvasSelectionTools::LassoDraft;
using CanvasSelectionTools::LassoGestureMode;

// The drag start is fixed at the first change, where the button went down;
// each change spans the selection from it to the pointer.
class MarqueeDrag final : public CanvasDragHandler {
public:
    // Worked example: a drag pressed at normalized (0.2, 0.3) stores that point on its first
    // change. Every later change, at (0.5, 0.6) say, spans from the stored (0.2, 0.3) even though
    // each event also carries its own start.
    void changed(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        ImageEditorViewModel* ed = editorOf(ctx);
        // Without an editor the drag changes nothing.
        if (!ed) return;
        std::optional<QPointF> start = ed->selection().marqueeDragStartNorm();
        if (!start) {
            start = ctx.geometry.normalizedPoint(e.start);
            ed->selection().marqueeDragStartNorm = *start;
        }
        SelectionOps::updateMarqueeFromDrag(*ed, *start, ctx.geometry.normalizedPoint(e.location));
    }
    void ended(const CanvasDragEvent&, const CanvasContext& ctx) override {
        if (ImageEditorViewModel* ed = editorOf(ctx)) SelectionOps::commitMarqueeDrag(*ed);
    }
    void cancelled(const CanvasContext& ctx) override {
        // Hidden, another photo, focus lost: the next drag starts afresh.
        if (ImageEditorViewModel* ed = editorOf(ctx)) SelectionOps::cancelMarqueeDrag(*ed);
    }
};

class LassoDrag final : public CanvasDragHandler {
public:
    // Each handler holds its own mode and commit routine; the points live in shared canvas state,
    // not in the handler.
    LassoDrag(LassoGestureMode mode, LassoCommit commit) : mode_(mode), commit_(commit) {}

    // recordLassoPoint decides, by mode, how the current point joins the draft. The repaint lets
    // the draft overlay show the new point.
    void changed(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        // Without shared canvas state there is no draft, so each handler returns early.
        if (!ctx.shared) return;
        CanvasSelectionTools::recordLassoPoint(draft(ctx).pointsNorm, ctx.geometry.normalizedPoint(e.start),
                                               ctx.geometry.normalizedPoint(e.location), mode_);
        if (ctx.canvas) ctx.canvas->update();
    }
    void ended(const CanvasDragEvent&, const CanvasContext& ctx) override {
        if (!ctx.shared) return;
        // The release point itself is not added: the path ends at the last recorded point.
        const std::vector<QPointF> points = std::move(draft(ctx).pointsNorm);
        // A moved-from vector is valid but its contents are unspecified. Clearing it makes the
        // overlay's isPresent see an empty draft.
        draft(ctx).pointsNorm.clear();
        // The repaint happens before the commit, so the draft outline is gone whatever the commit
        // then does.
        if (ctx.canvas) ctx.canvas->update();
        // With no editor the recorded points are dropped without a commit.
        if (ctx.editor) commit_(ctx, mode_, points);
    }
    void cancelled(const CanvasContext& ctx) override {
        if (!ctx.shared) return;
        // Cancelling discards the draft and commits nothing.
        draft(ctx).pointsNorm.clear();
        if (ctx.canvas) ctx.canvas->update();
    }

private:
    // The draft sits in the canvas's shared state, so the overlay reads the same points, and one
    // draft serves all three lasso modes.
    static LassoDraft& draft(const CanvasContext& ctx) { return ctx.shared->get<LassoDraft>(); }
    LassoGestureMode mode_;
    LassoCommit commit_;
};

class ObjectSelectDrag final : public CanvasDragHandler {
public:
    explicit ObjectSelectDrag(void (*select)(const CanvasContext&)) : select_(select) {}
    // Only the release acts; presses and moves fall to the base handler.
    void ended(const CanvasDragEvent&, const CanvasContext& ctx) override {
        // The editor runs the detection off the main thread and reports back.
        if (ctx.editor) select_(ctx);
    }

private:
    void (*select_)(const CanvasContext&);
};

// The lasso path recorded so far, open and dashed.
class LassoDraftOverlay final : public CanvasOverlay {
public:
    // The overlay is hidden while the original is being compared, when there is no shared state,
    // or when the draft is empty.
    bool isPresent(const CanvasContext& ctx) const override {
        const bool comparing = ctx.appModel && ctx.appModel->compareOriginal();
        return ctx.shared && !comparing && !ctx.shared->get<LassoDraft>().pointsNorm.empty();
    }

    // Points are stored normalized and mapped to canvas coordinates here. The first point starts
    // the path and the rest add straight segments, leaving the path open.
    void paint(QPainter& p, const CanvasContext& ctx) override {
        const auto& points = ctx.shared->get<LassoDraft>().pointsNorm;
        QPainterPath path;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QPointF c = ctx.geometry.canvasPoint(points[i]);
            if (i == 0)
                path.moveTo(c);
            else
                path.lineTo(c);
        }
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(Qt::NoBrush);
        p.setPen(CanvasSelectionTools::outlinePen(5, 3));
        p.drawPath(path);
    }
};

// Routes the finished points to the SelectionOps commit for the mode; without an editor nothing
// happens.
void commitLasso(const CanvasContext& ctx, LassoGestureMode mode, const std::vector<QPointF>& points) {
    ImageEditorViewModel* ed = editorOf(ctx);
    if (!ed) return;
    switch (mode) {
    case LassoGestureMode::freehand: SelectionOps::commitLassoSelection(*ed, points); break;
    case LassoGestureMode::polygonal: SelectionOps::commitPolygonalLasso(*ed, points); break;
    case LassoGestureMode::magnetic: SelectionOps::commitMagneticLasso(*ed, points); break;
    }
}

}  // namespace

const ToolGesture& marquee() {
    // A function-local static, built once on the first call; its factory makes a new MarqueeDrag
    // for each canvas that asks.
    static const ToolGesture gesture{[](ImageCanvasView&) { return std::make_unique<MarqueeDrag>(); }, 2, true};
    return gesture;
}

// Builds a new gesture on every call, capturing mode and commit by value, so a caller can supply
// its own commit routine.
ToolGesture lasso(LassoGestureMode mode, LassoCommit commit) {
    return {[mode, commit](ImageCanvasView&) { return std::make_unique<LassoDrag>(mode, commit); }, 1, true};
}

// All three statics are built on the first call, and their addresses stay valid for the whole
// program. registerSelectionTools keeps those addresses in its descriptors. Any mode not named in
// the switch gets the freehand gesture.
const ToolGesture& lasso(LassoGestureMode mode) {
    static const ToolGesture freehand = lasso(LassoGestureMode::freehand, &commitLasso);
    static const ToolGesture polygonal = lasso(LassoGestureMode::polygonal, &commitLasso);
    static const ToolGesture magnetic = lasso(LassoGestureMode::magnetic, &commitLasso);
    switch (mode) {
    case LassoGestureMode::polygonal: return polygonal;
    case LassoGestureMode::magnetic: return magnetic;
    case LassoGestureMode::freehand: break;
    }
    return freehand;
}

// One overlay, drawn on the lassoDraft layer row, serves all three lasso tools.
const ToolOverlay& lassoDraft() {
    static const ToolOverlay overlay{CanvasLayerRow::lassoDraft,
                                     [](ImageCanvasView&) { return std::make_unique<LassoDraftOverlay>(); }};
    return overlay;
}

// The select routine is a plain function pointer, so only capture-free lambdas or free functions
// fit.
ToolGesture objectSelect(void (*select)(const CanvasContext& ctx)) {
    return {[select](ImageCanvasView&) { return std::make_unique<ObjectSelectDrag>(select); }, 0, false};
}

const ToolGesture& objectSelect() {
    // The default routine runs subject selection on the context's editor, if there is one.
    static const ToolGesture gesture = objectSelect([](const CanvasContext& ctx) {
        if (ImageEditorViewModel* ed = editorOf(ctx)) VisionOps::selectSubjectObject(*ed);
    });
    return gesture;
}

}  // namespace ToolGestures

namespace ToolFamilies {

// Registers eight selection tools, all keeping their settings in the selection part.
// applySelection later uses each record when its tool is chosen.
void registerSelectionTools(ToolRegistry& r) {
    using T = StudioTool;
    using P = BrushPreset;
    using S = ToolStatusLine;
    using L = CanvasSelectionTools::LassoGestureMode;

    // The marquee has no dab and no overlay; all of its work goes through its drag gesture.
    r.add({.tool = T::marquee,
           .status = S::fixed("Marquee \u2014 drag on photo \u00B7 Feather / Fill / Delete on the right"),
           .dab = ToolDab::none(),
           .gesture = &ToolGestures::marquee(),
           .optionsPanel = makeMarqueeToolPanel,
           .settingsPart = ToolSettings::selection});
    // The lasso tools point at the static gestures from lasso(mode), so the stored addresses stay
    // valid.
    r.add({.tool = T::lasso,
           .status = S::fixed("Lasso \u2014 freehand drag a selection path \u00B7 Feather / Fill / Delete on the right"),
           .dab = ToolDab::none(),
           .gesture = &ToolGestures::lasso(L::freehand),
           .overlay = &ToolGestures::lassoDraft(),
           .optionsPanel = makeLassoToolPanel,
           .settingsPart = ToolSettings::selection});
    r.add({.tool = T::polygonalLasso,
           .status = S::fixed("Polygonal Lasso \u2014 drag a polyline selection \u00B7 Feather / Fill on the right"),
           .dab = ToolDab::none(),
           .gesture = &ToolGestures::lasso(L::polygonal),
           .overlay = &ToolGestures::lassoDraft(),
           .optionsPanel = makePolygonalLassoToolPanel,
           .settingsPart = ToolSettings::selection});
    r.add({.tool = T::magneticLasso,
           .status = S::fixed("Magnetic Lasso \u2014 drag along edges \u00B7 snaps to contrast"),
           .dab = ToolDab::none(),
           .gesture = &ToolGestures::lasso(L::magnetic),
           .overlay = &ToolGestures::lassoDraft(),
           .optionsPanel = makeMagneticLassoToolPanel,
           .settingsPart = ToolSettings::selection});
    // With no gesture set, the magic wand gets the brush stroke, and each dab runs
    // ToolDabs::selection.
    r.add({.tool = T::magicWand,
           .status = S::fixed("Magic Wand \u2014 click to select by color \u00B7 Tolerance / Fill / Delete on the right"),
           .helpKeywords = {"magic wand"},
           .help = "Magic Wand selects a contiguous (or global) color region from a click using tolerance \u2014 same "
                   "flood idea as Paint Bucket, but builds a selection for Delete / Fill / Content-Aware Fill.",
           .dab = ToolDab::own(ToolDabs::selection),
           .optionsPanel = makeMagicWandToolPanel,
           .settingsPart = ToolSettings::selection});
    // raiseRadius(40) lifts a smaller radius to 40 and keeps a larger one: 25 becomes 40, while 60
    // stays 60.
    r.add({.tool = T::quickSelection,
           .presets = {P::raiseRadius(40)},
           .status = S::fixed("Quick Selection \u2014 brush to grow a selection"),
           .dab = ToolDab::own(ToolDabs::retouch),
           .optionsPanel = makeQuickSelectionToolPanel,
           .settingsPart = ToolSettings::selection});
    // The fixed status line is written before afterSelect, so it shows until the deferred
    // detection writes its own lines.
    r.add({.tool = T::objectSelect,
           .status = S::fixed("Object Selection \u2014 detecting subject\u2026"),
           .afterSelect = &detectSubjectLater,
           .dab = ToolDab::none(),
           .gesture = &ToolGestures::objectSelect(),
           .optionsPanel = makeObjectSelectToolPanel,
           .settingsPart = ToolSettings::selection});
    // Painting the mask: the mode stays on, and entering it writes its own line.
    r.add({.tool = T::quickMask,
           .keepsQuickMask = true,
           .presets = {P::raiseRadius(36)},
           .status = S::setByAfterSelect(),
           .afterSelect = &enterQuickMask,
           .dab = ToolDab::own(ToolDabs::selection),
           .optionsPanel = makeQuickMaskToolPanel,
           .settingsPart = ToolSettings::selection});
}

}  // namespace ToolFamilies
