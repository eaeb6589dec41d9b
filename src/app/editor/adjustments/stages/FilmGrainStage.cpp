/*
 * Crops a random generator to the photo and drains its colour. It then scales the noise's alpha by
 * the grain amount and soft-lights it over the photo. A missing intermediate anywhere returns the
 * photo as it was.
 */
#include "app/editor/adjustments/stages/FilmGrainStage.h"

#include "app/editor/adjustments/stages/StageSupport.h"
#include "platform/imaging/Filters.h"

using stages::orInput;

bool FilmGrainStage::isActive() const { return filmGrain > 0.01; }

imaging::Image FilmGrainStage::apply(const imaging::Image& x) const {
    using namespace imaging;
    if (!isActive())
        return x;
    const Rect e = x.extent();
    const Image noise = randomGenerator();
    if (!noise.node())
        return x;
    // The noise is cropped first, so every later pass covers only the photo's extent.
    const Image n = noise.cropped(e);
    if (!n.node())
        return x;
    const Image mono = orInput(colorControls(n, 0, 0, 1.4), n);
    // Only alpha is scaled: it becomes 0.35 × filmGrain times the noise's alpha, so grain 1 over
    // opaque noise gives 0.35.
    const Image faint =
        orInput(colorMatrix(mono, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0.35 * filmGrain}), mono);
    return orInput(blend(BlendMode::softLight, faint, x), x).cropped(e);
}
