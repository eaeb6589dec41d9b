// Colour and tone image effects: monochrome, sepia, posterize, fills and
// gradients, vibrance, the document clean-up and the fixed catalogue
// versions of the tone dialogs.
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/adjustments/ToneRecipes.h"
#include "app/editor/effects/EffectRow.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/FiltersStylize.h"
#include "platform/imaging/FiltersTone.h"
#include "platform/imaging/FiltersColorLooks.h"
#include "app/editor/effects/EffectOperations.h"

using namespace imaging;

namespace {

// Crops a constant colour to the photo and composites it over the photo, so the colour's alpha
// sets the strength: 0.35 for both Color Fill and Opacity.
Image overlay(const EffectInput& in, const Color& colour) {
    return Image::constantColor(colour).cropped(in.source.extent()).composited(in.source);
}

// Renders with the editor's processor and a default adjustment set in which only film grain is
// changed, to 0.55; its row keeps the rendered extent, uncropped.
Image filmGrain(const EffectInput& in) {
    ColorAdjustments grain;
    grain.filmGrain = 0.55;
    return in.editor.processor.render(in.source, grain);
}

// Lays a 16-unit white and mid-grey checkerboard over the photo by multiplying, which leaves the
// photo unchanged under white squares and darkens it under grey ones.
Image patternFill(const EffectInput& in) {
    const Image board = checkerboardGenerator({150, 150}, Color::white(), Color::gray(0.5f), 16, 1)
                            .cropped(in.source.extent());
    return multiplyCompositing(board, in.source);
}

// Composites a diagonal ramp over the photo, orange at the min corner to blue at the max corner,
// both at 0.45 alpha.
Image gradientFill(const EffectInput& in) {
    const Rect e = in.source.extent();
    const Image ramp = linearGradient({e.minX(), e.minY()}, {e.maxX(), e.maxY()}, Color(1.0f, 0.4f, 0.2f, 0.45f),
                                      Color(0.2f, 0.4f, 1.0f, 0.45f))
                           .cropped(e);
    return ramp.composited(in.source);
}

// Has no image of its own: it runs the Gradient Fill case through applyEditEffect and passes
// `done` on, so it is committed and reported as "Gradient Fill applied".
void gradientOpacity(ImageEditorViewModel& editor, const QString&, const EffectDone& done) {
    EffectOps::applyEditEffect(editor, QStringLiteral("Gradient Fill"), done);
}

// "Point Color", "Emphasize Col." and "Replace Color" share one case.
Image pointColor(const EffectInput& in) {
    // Chooses by the name the row was called with; "Point Color" falls through to the last case,
    // vibrance 0.7.
    if (in.name == QLatin1String("Replace Color")) return hueAdjust(in.source, 0.55);
    if (in.name == QLatin1String("Emphasize Col.")) return vibrance(in.source, 1.0);
    return vibrance(in.source, 0.7);
}

}  // namespace

// Film Grain, Curves, Levels and Selective Color pass false and keep their result's own extent;
// Gradient Opacity is the only row here with an operation instead of an image. Threshold is
// posterize with 2 levels, Posterize with 6.
const std::vector<EffectRow>& colorToneEffectRows() {
    static const std::vector<EffectRow> rows = {
        {{"Film Grain"}, &filmGrain, false},
        {{"Black & White"}, [](const EffectInput& in) { return photoEffectMono(in.source); }},
        {{"Sepia", "Colorize"}, [](const EffectInput& in) { return sepiaTone(in.source, 0.85); }},
        {{"Threshold"}, [](const EffectInput& in) { return colorPosterize(in.source, 2); }},
        {{"Posterize"}, [](const EffectInput& in) { return colorPosterize(in.source, 6); }},
        {{"Chromatic Aberration"},
         [](const EffectInput& in) { return colorMatrix(in.source, {1.05, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.95, 0}); }},
        {{"Color Fill"}, [](const EffectInput& in) { return overlay(in, Color(0.2f, 0.45f, 0.95f, 0.35f)); }},
        {{"Opacity"}, [](const EffectInput& in) { return overlay(in, Color(1, 1, 1, 0.35f)); }},
        {{"Pattern Fill"}, &patternFill},
        {{"Gradient Map"},
         [](const EffectInput& in) { return falseColor(in.source, Color(0.1f, 0.2f, 0.6f), Color(1.0f, 0.7f, 0.2f)); }},
        {{"Gradient Fill"}, &gradientFill},
        {{"Gradient Opacity"}, nullptr, true, &gradientOpacity},
        // The tone dialogs' recipes with the catalogue's fixed values.
        {{"Curves"}, [](const EffectInput& in) { return ToneRecipes::applyToneCurve(in.source, true); }, false},
        {{"Levels"}, [](const EffectInput& in) { return ToneRecipes::applyLevelsStretch(in.source, 0, 1, 1); }, false},
        {{"Channel Mixer"}, [](const EffectInput& in) { return colorMatrix(in.source); }},
        {{"Selective Color"},
         [](const EffectInput& in) { return ToneRecipes::selectiveColorImage(in.source, 0, 0.35, 0.25, 0.05); },
         false},
        {{"Point Color", "Emphasize Col.", "Replace Color"}, &pointColor},
        {{"Enhance Document"}, [](const EffectInput& in) { return colorControls(in.source, 0.2, 0.05, 1.35); }},
    };
    return rows;
}
