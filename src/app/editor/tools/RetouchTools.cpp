// Liquify, mosaic, dodge and burn, smudge, sponge and the history brushes.
#include "app/editor/brush/BrushDabKernels.h"
#include "app/editor/tools/ToolFamilies.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolRegistry.h"

#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/brush/BrushModes.h"
#include "app/editor/brush/BrushPart.h"

#include <algorithm>
#include <cmath>

namespace ToolFamilies {

namespace {

namespace K = BrushDabKernels;

// Block size is max(20 × (1 − s) + 6, 4). For example, s = 0.5 gives 16. The floor of 4 only
// applies when s is above 1.1.
BrushDabResult mosaicDab(const BrushDabInput& d) {
    // Blocks of 6 at full strength, 25 at the lowest.
    return d.engine.healer().mosaic(d.image, d.at, d.r, float(std::max(20 * (1 - d.s) + 6, 4.0)));
}
// Passes the liquify mode and stroke delta from the dab's settings to the engine along with
// position, radius and strength.
BrushDabResult liquifyDab(const BrushDabInput& d) {
    return d.engine.liquify(d.image, d.at, d.r, d.s, d.settings.liquifyMode, d.settings.strokeDelta);
}

}  // namespace

namespace {

// setMode callbacks. Dodge and burn share one brush field and differ only in the value they write.
void dodgeMode(ImageEditorViewModel& editor) { editor.brush().adjustColorMode = AdjustColorBrushMode::dodge; }
void burnMode(ImageEditorViewModel& editor) { editor.brush().adjustColorMode = AdjustColorBrushMode::burn; }
// The sponge always starts by taking colour away, never by erasing.
void subtractOff(ImageEditorViewModel& editor) { editor.brush().brushSubtractMode = false; }

}  // namespace

// Registers one entry per tool. Every entry here uses ToolSettings::brush, and most carry presets
// that raise radius and strength; smudge also lowers hardness.
void registerRetouchTools(ToolRegistry& r) {
    using T = StudioTool;
    using B = EditorBrushTool;
    using P = BrushPreset;
    using S = ToolStatusLine;

    // Liquify names no brush.
    r.add({.tool = T::liquify,
           .presets = {P::raiseRadius(48), P::raiseStrength(40)},
           .helpKeywords = {"liquify"},
           .help = "Liquify warps pixels under the brush (Forward Warp, Bloat, Pucker, Twirl). Drag slowly for "
                   "controlled reshaping.",
           .dab = ToolDab::engine(&liquifyDab),
           .optionsPanel = makeLiquifyToolPanel,
           .settingsPart = ToolSettings::brush});
    // Mosaic sets no presets or mode, and its dab is the local mosaicDab above.
    r.add({.tool = T::mosaic,
           .brush = B::mosaic,
           .helpKeywords = {"mosaic"},
           .help = "Mosaic pixelates the brushed region. Increase size for larger blocks.",
           .dab = ToolDab::engine(&mosaicDab),
           .optionsPanel = makeMosaicToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::dodge,
           .setMode = &dodgeMode,
           .presets = {P::raiseRadius(36), P::raiseStrength(50)},
           .helpKeywords = {"dodge"},
           .help = "Dodge lightens exposure under the brush tip.",
           .dab = ToolDab::engine(K::dodge),
           .optionsPanel = makeDodgeToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::burn,
           .setMode = &burnMode,
           .presets = {P::raiseRadius(36), P::raiseStrength(50)},
           .helpKeywords = {"burn"},
           .help = "Burn darkens exposure under the brush tip.",
           .dab = ToolDab::engine(K::burn),
           .optionsPanel = makeBurnToolPanel,
           .settingsPart = ToolSettings::brush});
    // Smudge alone lowers hardness as well as raising radius and strength.
    r.add({.tool = T::smudge,
           .presets = {P::raiseRadius(28), P::raiseStrength(55), P::lowerHardness(40)},
           .helpKeywords = {"smudge"},
           .help = "Smudge soft-mixes neighboring pixels along the stroke direction.",
           .dab = ToolDab::engine(K::smudge),
           .optionsPanel = makeSmudgeToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::sponge,
           .setMode = &subtractOff,
           .presets = {P::raiseRadius(32), P::raiseStrength(60)},
           .helpKeywords = {"sponge"},
           .help = "Sponge desaturates (or saturates) color under the brush tip \u2014 Pixelmund-style. Choose "
                   "Desaturate or Saturate, then paint.",
           .dab = ToolDab::engine(K::sponge),
           .optionsPanel = makeSpongeToolPanel,
           .settingsPart = ToolSettings::brush});
    // The history tools give a fixed status line instead of help keywords and help text.
    r.add({.tool = T::history,
           .presets = {P::raiseRadius(36), P::raiseStrength(70)},
           .status = S::fixed("History Brush \u2014 paint from last undo snapshot (or original)"),
           .dab = ToolDab::engine(K::history),
           .optionsPanel = makeHistoryToolPanel,
           .settingsPart = ToolSettings::brush});
    // Art History uses the same history kernel, but through ToolDab::own in the retouch family
    // rather than ToolDab::engine.
    r.add({.tool = T::artHistory,
           .presets = {P::raiseRadius(36), P::raiseStrength(70)},
           .status = S::fixed("Art History Brush \u2014 paint stylized history/original"),
           .dab = ToolDab::own(ToolDabs::retouch, K::history),
           .optionsPanel = makeArtHistoryToolPanel,
           .settingsPart = ToolSettings::brush});
}

}  // namespace ToolFamilies
