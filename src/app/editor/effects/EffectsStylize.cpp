// Stylize and artistic effects: drawings, prints, mosaics, glass, screens and light.
#include "app/editor/effects/EffectRow.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/FiltersCells.h"
#include "platform/imaging/FiltersDistortion.h"
#include "platform/imaging/FiltersMotionBlur.h"
#include "platform/imaging/FiltersScreens.h"
#include "platform/imaging/FiltersStylize.h"
#include "platform/imaging/FiltersColorLooks.h"

using namespace imaging;

namespace {

// Frosted Glass: a random-noise image, cropped to the source's extent, serves as the texture for
// glassDistortion, centred on the source with 80 as the last argument.
Image frostedGlass(const EffectInput& in) {
    const Image texture = randomGenerator().cropped(in.source.extent());
    return glassDistortion(in.source, texture, centre(in.source), 80);
}

// Glass Blocks: pixellate the source in cells of 28 around (150, 150), then blur with radius 1.5.
// clampedToExtent comes before the blur so the border is blurred against the image's own edge
// pixels rather than whatever lies outside its extent.
Image glassBlocks(const EffectInput& in) {
    const Image blocks = pixellate(in.source, {150, 150}, 28);
    return gaussianBlur(blocks.clampedToExtent(), 1.5);
}

// The light sits at the horizontal middle on the extent's maxY edge, 400 above the image plane. It
// points at the extent's centre at height 0. 2.2 and 0.15 go to spotLight as its remaining
// arguments.
Image spot(const EffectInput& in) {
    const Rect e = in.source.extent();
    return spotLight(in.source, {e.midX(), e.maxY(), 400}, {e.midX(), e.midY(), 0}, 2.2, 0.15);
}

// Underwater: the white point is moved from (6500, 0) to (9000, −20), then the edge-clamped result
// is blurred with radius 1.2.
Image underwater(const EffectInput& in) {
    const Image tinted = temperatureAndTint(in.source, {6500, 0}, {9000, -20});
    return gaussianBlur(tinted.clampedToExtent(), 1.2);
}

}  // namespace

// The stylize rows are built once, on the first call, and shared by every later caller. A row
// lists one or more names and then one recipe, so "Pointillize" and "Stippling" run the same code.
// Several names shown in FilterInsertPanel's list also appear here, for example Newsprint,
// Stippling, Frosted Glass and Stained Glass.
const std::vector<EffectRow>& stylizeEffectRows() {
    static const std::vector<EffectRow> rows = {
        {{"Edge"}, [](const EffectInput& in) { return edges(in.source, 2); }},
        {{"Emboss"}, [](const EffectInput& in) { return photoEffectNoir(edges(in.source, 3)); }},
        {{"Mosaic"}, [](const EffectInput& in) { return pixellate(in.source, {150, 150}, 18); }},
        {{"Crystallize"}, [](const EffectInput& in) { return crystallize(in.source, 18); }},
        {{"Pointillize", "Stippling"}, [](const EffectInput& in) { return pointillize(in.source, 8); }},
        {{"Newsprint", "Dither"}, [](const EffectInput& in) { return photoEffectMono(colorPosterize(in.source, 4)); }},
        {{"Watercolor Pencil", "Colored Pencil", "Brush Strokes"},
         [](const EffectInput& in) { return bloom(edges(in.source, 1.2), 4, 0.5); }},
        {{"Surrealistic"}, [](const EffectInput& in) { return comicEffect(in.source); }},
        {{"Jitter"}, [](const EffectInput& in) { return pointillize(crystallize(in.source, 6), 4); }},
        {{"Triangles"}, [](const EffectInput& in) { return triangleTile(in.source, centre(in.source), 0, 40); }},
        {{"Frosted Glass"}, &frostedGlass},
        {{"Stained Glass"}, [](const EffectInput& in) { return edges(crystallize(in.source, 22), 1.5); }},
        {{"Glass Blocks"}, &glassBlocks},
        {{"Illusion"}, [](const EffectInput& in) { return circularScreen(in.source, centre(in.source), 8, 0.7); }},
        {{"Lines"}, [](const EffectInput& in) { return lineScreen(in.source, {150, 150}, 0, 4, 0.7); }},
        {{"Concentric"}, [](const EffectInput& in) { return circularScreen(in.source, centre(in.source), 5, 0.8); }},
        {{"Radial Speed Lines"},
         [](const EffectInput& in) { return edges(zoomBlur(in.source, centre(in.source), 28), 2); }},
        {{"Spot Light"}, &spot},
        {{"Underwater"}, &underwater},
    };
    // A reference to the function-local static, which lives until program exit, so callers may
    // hold on to it.
    return rows;
}
