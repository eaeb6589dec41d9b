// Marquee, the lassos, magic wand, quick and object selection, quick mask.
#include "app/editor/tools/ToolFamilies.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolRegistry.h"

#include "app/editor/session/ImageEditorViewModel.h"

#include <QTimer>

namespace ToolFamilies {

namespace {

void detectSubjectLater(ImageEditorViewModel& editor) {
    // Runs after selection has returned; its own lines replace "detecting subject…".
    QTimer::singleShot(0, &editor, [&editor] { editor.selectSubjectObject(); });
}

void enterQuickMask(ImageEditorViewModel& editor) { editor.enterQuickMask(); }

}  // namespace

void registerSelectionTools(ToolRegistry& r) {
    using T = StudioTool;
    using P = BrushPreset;
    using S = ToolStatusLine;
    using D = CanvasGestureRouter::Drag;

    r.add({.tool = T::marquee,
           .status = S::fixed("Marquee \u2014 drag on photo \u00B7 Feather / Fill / Delete on the right"),
           .dab = ToolDab::none(),
           .gesture = D::marquee,
           .optionsPanel = makeMarqueeToolPanel,
           .settingsPart = ToolSettings::selection});
    r.add({.tool = T::lasso,
           .status = S::fixed("Lasso \u2014 freehand drag a selection path \u00B7 Feather / Fill / Delete on the right"),
           .dab = ToolDab::none(),
           .gesture = D::lassoFreehand,
           .optionsPanel = makeLassoToolPanel,
           .settingsPart = ToolSettings::selection});
    r.add({.tool = T::polygonalLasso,
           .status = S::fixed("Polygonal Lasso \u2014 drag a polyline selection \u00B7 Feather / Fill on the right"),
           .dab = ToolDab::none(),
           .gesture = D::lassoPolygonal,
           .optionsPanel = makePolygonalLassoToolPanel,
           .settingsPart = ToolSettings::selection});
    r.add({.tool = T::magneticLasso,
           .status = S::fixed("Magnetic Lasso \u2014 drag along edges \u00B7 snaps to contrast"),
           .dab = ToolDab::none(),
           .gesture = D::lassoMagnetic,
           .optionsPanel = makeMagneticLassoToolPanel,
           .settingsPart = ToolSettings::selection});
    r.add({.tool = T::magicWand,
           .status = S::fixed("Magic Wand \u2014 click to select by color \u00B7 Tolerance / Fill / Delete on the right"),
           .helpKeywords = {"magic wand"},
           .help = "Magic Wand selects a contiguous (or global) color region from a click using tolerance \u2014 same "
                   "flood idea as Paint Bucket, but builds a selection for Delete / Fill / Content-Aware Fill.",
           .dab = ToolDab::own(ToolDabs::selection),
           .optionsPanel = makeMagicWandToolPanel,
           .settingsPart = ToolSettings::selection});
    r.add({.tool = T::quickSelection,
           .presets = {P::raiseRadius(40)},
           .status = S::fixed("Quick Selection \u2014 brush to grow a selection"),
           .dab = ToolDab::own(ToolDabs::retouch),
           .optionsPanel = makeQuickSelectionToolPanel,
           .settingsPart = ToolSettings::selection});
    r.add({.tool = T::objectSelect,
           .status = S::fixed("Object Selection \u2014 detecting subject\u2026"),
           .afterSelect = &detectSubjectLater,
           .dab = ToolDab::none(),
           .gesture = D::objectSelect,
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
