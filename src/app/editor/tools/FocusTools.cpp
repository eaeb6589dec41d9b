// Sharpen, blur, soften skin and bloom: local focus brushes.
#include "app/editor/brush/BrushDabKernels.h"
#include "app/editor/tools/ToolFamilies.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolRegistry.h"

namespace ToolFamilies {

namespace {

namespace K = BrushDabKernels;

// Forwards image, position, d.r, d.h and d.s to localSoften. blurDab passes the same values plus
// blurMode, so the Blur tool's mode reaches the engine on every dab.
BrushDabResult softenDab(const BrushDabInput& d) { return d.engine.localSoften(d.image, d.at, d.r, d.h, d.s); }
BrushDabResult blurDab(const BrushDabInput& d) {
    return d.engine.localBlur(d.image, d.at, d.r, d.h, d.s, d.settings.blurMode);
}

}  // namespace

// All four focus tools use the same raiseRadius(32) preset, and none sets `.brush`, so that field
// keeps its default. Sharpen and Bloom plug in engine kernels, while Blur and Soften Skin go
// through the adapters above.
void registerFocusTools(ToolRegistry& r) {
    using T = StudioTool;
    using P = BrushPreset;

    r.add({.tool = T::sharpen,
           .presets = {P::raiseRadius(32)},
           .dab = ToolDab::engine(K::sharpen),
           .optionsPanel = makeSharpenToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::blur,
           .presets = {P::raiseRadius(32)},
           .helpKeywords = {"blur"},
           .help = "Blur softens the area under the brush. Switch modes for blur vs sharpen-style local focus.",
           .dab = ToolDab::engine(&blurDab),
           .optionsPanel = makeBlurToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::softenSkin,
           .presets = {P::raiseRadius(32)},
           .dab = ToolDab::engine(&softenDab),
           .optionsPanel = makeSoftenSkinToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::bloom,
           .presets = {P::raiseRadius(32)},
           .helpKeywords = {"bloom"},
           .help = "Bloom adds a soft glow under the brush. Tune Level, Blur, and Contrast in the panel.",
           .dab = ToolDab::engine(K::bloom),
           .optionsPanel = makeBloomToolPanel,
           .settingsPart = ToolSettings::brush});
}

}  // namespace ToolFamilies
