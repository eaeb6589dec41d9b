/*
 * Supplies the tile names of the Edit panel's three grids and maps any tile name to its symbol,
 * its tint and what a tap on it does. Each list is a function-local static, built on the first
 * call and returned by reference, so every caller shares one instance for the life of the program.
 * The three lookups compare the whole name exactly against a fixed table. A name that has no entry
 * gets a default: the slider symbol, the faint white tint, or the plain effect action.
 */
#include "app/editor/panels/EditEffectTiles.h"

#include "app/core/KVTheme.h"

#include <utility>

namespace EditEffectTiles {

const QStringList& adjustments() {
    // Built once on the first call. The order of this initializer is the order callers receive.
    static const QStringList names = {
        "Auto Color", "Auto Levels", "Auto Contrast", "Surrealistic", "Sharpen", "Blur", "Add Noise", "Film Grain",
        "Reduce Noise", "Despeckle", "Soften Skin", "Bokeh Blur", "Dehaze", "Shadows/Highlights", "Point Color",
        "Emphasize Col.", "Replace Color", "White Balance", "Vignette", "Color Fill", "Pattern Fill", "Dilate", "Erode",
        "Curves", "Levels", "Color Balance", "Color Balance", "Channel Mixer", "Selective Color", "Hue/Saturation",
        "Remove Color Cast", "Colorize", "Gradient Fill", "Gradient Map", "Black & White", "Chromatic Aberration",
        "Opacity", "Gradient Opacity", "Enhance Document"};
    return names;
}

const QStringList& effects() {
    static const QStringList names = {
        "Threshold", "Jitter", "Edge", "Emboss", "Watercolor Pencil", "Colored Pencil", "Posterize", "Cellophane",
        "Newsprint", "Dither", "Stippling", "Brush Strokes", "Mosaic", "Kaleidoscope", "Triangles", "Crystallize",
        "Frosted Glass", "Stained Glass", "Glass Blocks", "Illusion", "Motion Blur", "Zoom Blur", "Radial Blur", "Twirl",
        "Wave", "Underwater", "Lines", "Concentric", "Radial Speed Lines", "Spot Light"};
    return names;
}

const QStringList& transformations() {
    static const QStringList names = {
        "Tiny Planet", "Text Mask", "Stretch", "Scissor", "Fisheye", "Reflection", "Perspective",
        "Margin/Round Corners", "Offset", "Border Line", "Replace Image", "Matte (Background)",
        "Lens Profile Correction", "Lens Correction", "Transform", "Warp", "3D Objects", "3D Planes",
        "Geometric Collage", "Upscale 2x", "Enhance to 4K", "Enhance to 8K"};
    return names;
}

QString editEffectIcon(const QString& name) {
    // Matches are on the whole string, so "Bokeh Blur" finds its own entry ("circle.dotted") and
    // not the entry for "Blur". A name that is listed in a grid but missing here, such as "Point
    // Color", falls through to the default after the loop.
    static const std::pair<const char*, const char*> table[] = {
        {"Auto Color", "circle.hexagongrid.circle"},
        {"Auto Levels", "chart.bar.xaxis"},
        {"Auto Contrast", "circle.lefthalf.filled"},
        {"Surrealistic", "water.waves"},
        {"Sharpen", "diamond"},
        {"Blur", "drop"},
        {"Add Noise", "circle.grid.3x3"},
        {"Film Grain", "circle.grid.3x3"},
        {"Reduce Noise", "sparkle"},
        {"Despeckle", "sparkle"},
        {"Soften Skin", "bandage"},
        {"Bokeh Blur", "circle.dotted"},
        {"Dehaze", "sun.haze"},
        {"Shadows/Highlights", "circle.lefthalf.striped.horizontal"},
        {"Curves", "point.topleft.down.to.point.bottomright.curvepath"},
        {"Levels", "chart.bar"},
        {"Vignette", "circle.circle"},
        {"White Balance", "eyedropper"},
        {"Threshold", "stair.stepper"},
        {"Jitter", "square.grid.3x3.fill"},
        {"Edge", "circle"},
        {"Emboss", "sphere"},
        {"Watercolor Pencil", "drop.fill"},
        {"Colored Pencil", "pencil"},
        {"Posterize", "circle.circle"},
        {"Newsprint", "newspaper"},
        {"Mosaic", "squareshape.split.3x3"},
        {"Fisheye", "globe"},
        {"Tiny Planet", "globe"},
        {"Scissor", "scissors"},
    };
    // Linear scan with a case-sensitive comparison, and the first match wins. A name differing
    // only in case, such as "blur", gets the default.
    for (const auto& [n, symbol] : table)
        if (name == QLatin1String(n)) return QString::fromLatin1(symbol);
    return QStringLiteral("slider.horizontal.3");
}

// Only these four names get a coloured tint, at 25–35 % opacity. Every other name, including
// unknown ones, gets white at 7 %.
QColor editEffectTint(const QString& name) {
    if (name == QLatin1String("Auto Color")) return KVTheme::withOpacity(QColor(162, 132, 94), 0.35);
    if (name == QLatin1String("Shadows/Highlights")) return KVTheme::withOpacity(QColor(255, 204, 0), 0.25);
    if (name == QLatin1String("Curves")) return KVTheme::withOpacity(QColor(52, 199, 89), 0.25);
    if (name == QLatin1String("Jitter")) return KVTheme::withOpacity(QColor(48, 176, 199), 0.30);
    return KVTheme::withOpacity(Qt::white, 0.07);
}

TileAction tileAction(const QString& name) {
    // Only these eight names open a dialog or another module. Both "Color Balance" entries in
    // adjustments() resolve here to the same dialog, because the lookup goes by name alone.
    static const std::pair<const char*, TileAction> table[] = {
        {"Curves", TileAction::curvesDialog},
        {"Levels", TileAction::levelsDialog},
        {"Color Balance", TileAction::colorBalanceDialog},
        {"Channel Mixer", TileAction::channelMixerDialog},
        {"Selective Color", TileAction::selectiveColorDialog},
        {"3D Objects", TileAction::studio3DObjects},
        {"3D Planes", TileAction::studio3DPlanes},
        {"Geometric Collage", TileAction::collage},
    };
    // The first match wins. Any name not in the table, for example "Tiny Planet", is treated as an
    // ordinary effect.
    for (const auto& [n, action] : table)
        if (name == QLatin1String(n)) return action;
    return TileAction::effect;
}

}  // namespace EditEffectTiles
