/*
 * Builds the adjustment pipeline as a table of plain function pointers. The entry<> function wraps
 * each stage type in an AdjustmentStage, and kStages lists the stages in the order render applies
 * them. adjustmentStages exposes that table, and readsNeighbouringPixels checks whether any
 * grid-dependent stage is active for a record.
 */
#include "app/editor/adjustments/AdjustmentStages.h"

#include "app/editor/adjustments/stages/BlurStage.h"
#include "app/editor/adjustments/stages/ClarityStage.h"
#include "app/editor/adjustments/stages/ColorPanelStage.h"
#include "app/editor/adjustments/stages/ColorProfileStage.h"
#include "app/editor/adjustments/stages/ExposureContrastSaturationStage.h"
#include "app/editor/adjustments/stages/FilmGrainStage.h"
#include "app/editor/adjustments/stages/FilmLookStage.h"
#include "app/editor/adjustments/stages/HighlightsShadowsStage.h"
#include "app/editor/adjustments/stages/LightOverlayStage.h"
#include "app/editor/adjustments/stages/NegativeStage.h"
#include "app/editor/adjustments/stages/SharpenStage.h"
#include "app/editor/adjustments/stages/StarOverlayStage.h"
#include "app/editor/adjustments/stages/TemperatureTintStage.h"
#include "app/editor/adjustments/stages/VignetteStage.h"

#include <algorithm>

namespace {

// A stage type gives its name, its flag, its slice of the record (`from`),
// `isActive` and a pure `apply` on that slice.
template <typename Stage>
AdjustmentStage entry() {
    // Captureless lambdas convert to the function pointers that AdjustmentStage holds. Every call
    // rebuilds the stage's slice from the whole record through `from`, so nothing is cached
    // between calls.
    return {Stage::name, Stage::readsNeighbours,
            [](const ColorAdjustments& a) { return Stage::from(a).isActive(); },
            [](const imaging::Image& x, const ColorAdjustments& a) { return Stage::from(a).apply(x); }};
}

// Each stage receives the previous stage's output, so moving an entry changes the rendered
// picture.
const AdjustmentStage kStages[] = {
    entry<ExposureContrastSaturationStage>(),
    entry<ColorPanelStage>(),
    entry<ClarityStage>(),
    entry<ColorProfileStage>(),
    entry<TemperatureTintStage>(),
    entry<HighlightsShadowsStage>(),
    entry<SharpenStage>(),
    entry<BlurStage>(),
    entry<FilmLookStage>(),
    entry<FilmGrainStage>(),
    entry<VignetteStage>(),
    entry<LightOverlayStage>(),
    entry<StarOverlayStage>(),
    entry<NegativeStage>(),
};

}  // namespace

// The span views the static array, so it stays valid for the whole program.
std::span<const AdjustmentStage> adjustmentStages() { return kStages; }

bool readsNeighbouringPixels(const ColorAdjustments& a) {
    // A stage counts only when it is both flagged and active. A record with every grid-dependent
    // stage inactive returns false, and the image can then be scaled before the adjustments run.
    return std::ranges::any_of(kStages, [&](const AdjustmentStage& s) { return s.readsNeighbours && s.isActive(a); });
}
