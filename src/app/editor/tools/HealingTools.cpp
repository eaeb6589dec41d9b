// Healing, removing, cloning and patching: the tools that fill from elsewhere in the photo.
#include "app/editor/brush/BrushDabKernels.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/tools/ToolFamilies.h"
#include "app/editor/tools/ToolGestures.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolRegistry.h"

#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/brush/BrushPart.h"

#include <algorithm>
#include <cmath>

namespace ToolFamilies {

namespace {

// Heals at the dab's radius, passing std::nullopt as the last argument.
BrushDabResult healDab(const BrushDabInput& d) { return d.engine.healer().heal(d.image, d.at, d.r, std::nullopt); }
// Uses 0.85 of the radius with a floor of 4: r = 20 gives 17, and r = 3 gives 4.
BrushDabResult stainDab(const BrushDabInput& d) {
    return d.engine.healer().heal(d.image, d.at, std::max(0.85 * d.r, 4.0), std::nullopt);
}
// The clone reads cloneOffset from the dab settings along with the hardness and strength
// percentages.
BrushDabResult cloneDab(const BrushDabInput& d) {
    return d.engine.healer().clone(d.image, d.at, d.r, d.settings.cloneOffset, d.hardnessPercent, d.strengthPercent);
}
BrushDabResult patchDab(const BrushDabInput& d) {
    const QPointF o = d.settings.cloneOffset;
    // An offset of length 1 or less is passed as nullopt. For example, (0.6, 0.6) has length ≈
    // 0.85 and becomes nullopt, while (3, 4) has length 5 and is passed on.
    const std::optional<QPointF> offset = std::hypot(o.x(), o.y()) > 1 ? std::optional(o) : std::nullopt;
    return d.engine.healer().patch(d.image, d.at, d.r, offset, d.hardnessPercent, d.strengthPercent);
}
BrushDabResult redEyeDab(const BrushDabInput& d) {
    // Uses 0.7 of the radius with a floor of 8: r = 40 gives 28, and r = 10 gives 7, which is
    // raised to 8.
    return d.engine.healer().redEye(d.image, d.at, std::max(0.7 * d.r, 8.0));
}

}  // namespace

namespace {

// Spot Healing and Remove Stain share this help text.
const char kHealingHelp[] =
    "Spot Healing removes blemishes by sampling nearby texture. Paint over the spot; AI / healing blend "
    "fills the area.";

// A new clone stroke starts from a source the user sets again.
void clearCloneSource(ImageEditorViewModel& editor) { editor.brush().cloneSourcePoint = std::nullopt; }

}  // namespace

}  // namespace ToolFamilies

namespace ToolGestures {
namespace {

// Moves the selection by the drag, in fractions of the photo, on release.
class ContentAwareMoveDrag final : public CanvasDragHandler {
public:
    // normalizedPoint always returns a point, so the only guard is the editor check. A drag from
    // (0.2, 0.5) to (0.5, 0.4) moves the selection by (0.3, −0.1).
    void ended(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        ImageEditorViewModel* editor = ctx.editor ? ctx.editor->editor() : nullptr;
        if (!editor) return;
        const QPointF s = ctx.geometry.normalizedPoint(e.start);
        const QPointF t = ctx.geometry.normalizedPoint(e.location);
        VisionOps::contentAwareMoveSelection(*editor, t.x() - s.x(), t.y() - s.y());
    }
};

}  // namespace

// Built once as a static, so the address stored by the registry stays valid.
const ToolGesture& contentAwareMove() {
    static const ToolGesture gesture{[](ImageCanvasView&) { return std::make_unique<ContentAwareMoveDrag>(); }, 2,
                                     false};
    return gesture;
}

}  // namespace ToolGestures

namespace ToolFamilies {

void registerHealingTools(ToolRegistry& r) {
    using T = StudioTool;
    using B = EditorBrushTool;
    using P = BrushPreset;
    using S = ToolStatusLine;

    r.add({.tool = T::spotHealing,
           .brush = B::healingAI,
           .helpKeywords = {"spot healing", "healing"},
           .help = kHealingHelp,
           .dab = ToolDab::engine(&healDab),
           .optionsPanel = makeSpotHealingToolPanel,
           .settingsPart = ToolSettings::brush});
    // Healing Brush and Remove pass healDab to ToolDab::own after ToolDabs::retouch, so their dabs
    // heal the same way Spot Healing does.
    r.add({.tool = T::healingBrush,
           .brush = B::healingAI,
           .presets = {P::raiseRadius(28)},
           .status = S::fixed("Healing Brush \u2014 paint to blend / remove"),
           .dab = ToolDab::own(ToolDabs::retouch, &healDab),
           .optionsPanel = makeHealingBrushToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::removeTool,
           .brush = B::healingAI,
           .presets = {P::raiseRadius(32)},
           .status = S::fixed("Remove \u2014 brush over distractions to blend out"),
           .dab = ToolDab::own(ToolDabs::retouch, &healDab),
           .optionsPanel = makeRemoveToolPanel,
           .settingsPart = ToolSettings::brush});
    // Clone Stamp is the only tool in this family with a setMode, which clears cloneSourcePoint.
    r.add({.tool = T::cloneStamp,
           .brush = B::clone,
           .setMode = &clearCloneSource,
           .helpKeywords = {"clone stamp", "clone"},
           .help = "Clone Stamp copies pixels from a source point. Option-click (or set source) then paint to clone. "
                   "Adjust radius and hardness for soft edges.",
           .dab = ToolDab::engine(&cloneDab),
           .optionsPanel = makeCloneStampToolPanel,
           .settingsPart = ToolSettings::brush});
    // Patch applies three presets: radius, strength and a lowered hardness.
    r.add({.tool = T::patch,
           .brush = B::clone,
           .presets = {P::raiseRadius(40), P::raiseStrength(85), P::lowerHardness(55)},
           .status = S::bySelection("Patch \u2014 drag to sample a source region into the tip (or marquee first)",
                                    "Patch \u2014 Apply Patch Selection, or drag to sample/blend"),
           .helpKeywords = {"patch"},
           .help = "Patch samples a nearby source region and blends it into the destination (Pixelmund-style). "
                   "Drag with the brush, or marquee a region and Apply Patch Selection.",
           .dab = ToolDab::engine(&patchDab),
           .optionsPanel = makePatchToolPanel,
           .settingsPart = ToolSettings::brush});
    // Content-Aware Move has no brush and no dab. Its work is done by the gesture, and its
    // settings live in the selection part.
    r.add({.tool = T::contentAwareMove,
           .status = S::bySelection("Content-Aware Move \u2014 make a selection first, then drag",
                                    "Content-Aware Move \u2014 drag selection to relocate"),
           .dab = ToolDab::none(),
           .gesture = &ToolGestures::contentAwareMove(),
           .optionsPanel = makeContentAwareMoveToolPanel,
           .settingsPart = ToolSettings::selection});
    r.add({.tool = T::removeStain,
           .brush = B::healingAI,
           .helpKeywords = {"remove stain"},
           .help = kHealingHelp,
           .dab = ToolDab::engine(&stainDab),
           .optionsPanel = makeRemoveStainToolPanel,
           .settingsPart = ToolSettings::brush});
    // Red Eye uses lowerRadius(40); its dab then scales that radius by 0.7 with a floor of 8.
    r.add({.tool = T::redEye,
           .brush = B::healingAI,
           .presets = {P::lowerRadius(40)},
           .helpKeywords = {"red eye"},
           .help = "Red Eye reduces red pupils. Click or dab over the pupil with a small brush.",
           .dab = ToolDab::engine(&redEyeDab),
           .optionsPanel = makeRedEyeToolPanel,
           .settingsPart = ToolSettings::brush});
}

}  // namespace ToolFamilies
