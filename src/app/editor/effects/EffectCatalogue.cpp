/*
 * Maps each exact effect name to the EffectRow that handles it, by gathering the rows of the five
 * families into one hash on the first lookup. names() only gives the fixed display order and is
 * not derived from the rows. row() answers from that lazily built index. A name with no row is
 * handled by applyEditEffect through defaultLook, which runs the photo-effect process on the
 * source.
 */
#include "app/editor/effects/EffectCatalogue.h"

#include "platform/imaging/FiltersColorLooks.h"

#include <QHash>

namespace {

// The order in which the catalogue lists its names.
const QStringList kNames = {
    "Auto Color", "Magic Color", "Auto Levels", "Auto Contrast", "Sharpen", "Blur", "Add Noise", "Film Grain",
    "Reduce Noise", "Despeckle", "Soften Skin", "Bokeh Blur", "Miniature", "Dehaze", "Shadows/Highlights",
    "Vignette", "Black & White", "Sepia", "Colorize", "Threshold", "Posterize", "Edge", "Emboss", "Mosaic",
    "Crystallize", "Pointillize", "Stippling", "Motion Blur", "Zoom Blur", "Twirl", "Tiny Planet", "Fisheye",
    "Kaleidoscope", "Newsprint", "Dither", "Watercolor Pencil", "Colored Pencil", "Brush Strokes", "Chrome",
    "Cellophane", "Noir", "Surrealistic", "Jitter", "Triangles", "Frosted Glass", "Stained Glass", "Glass Blocks",
    "Illusion", "Radial Blur", "Wave", "Underwater", "Lines", "Concentric", "Radial Speed Lines", "Spot Light",
    "Chromatic Aberration", "Color Fill", "Pattern Fill", "Dilate", "Erode", "Gradient Map", "Gradient Fill",
    "Remove Color Cast", "White Balance", "Hue/Saturation", "Color Balance", "Curves", "Levels", "Channel Mixer",
    "Selective Color", "Point Color", "Emphasize Col.", "Replace Color", "Enhance Document", "Enhance to 4K",
    "Enhance to 8K", "Upscale 2x", "Opacity", "Gradient Opacity", "Reflection", "Perspective", "Transform", "Warp",
    "Stretch", "Margin/Round Corners", "Border Line", "Offset", "Matte (Background)", "Lens Correction",
    "Lens Profile Correction", "3D Objects", "3D Planes", "Geometric Collage", "Scissor", "Remove Background",
    "Green Screen", "Text Mask", "Replace Image", "Resize", "Crop",
};

// Every alias in a row points at that same row, so "Reduce Noise" and "Despeckle" return one
// EffectRow; if two families listed the same name, insert would keep the later family's row.
QHash<QString, const EffectRow*> buildIndex() {
    QHash<QString, const EffectRow*> index;
    // The stored pointers stay valid because each family returns a reference to its own
    // function-local static vector.
    for (const std::vector<EffectRow>* family : {&colorToneEffectRows(), &blurDetailEffectRows(), &stylizeEffectRows(),
                                                 &distortionEffectRows(), &routingEffectRows()})
        for (const EffectRow& row : *family)
            for (const QString& name : row.names) index.insert(name, &row);
    return index;
}

}  // namespace

namespace EffectCatalogue {

const QStringList& names() { return kNames; }

const EffectRow* row(const QString& name) {
    // A function-local static, so the families are read and the index is built only on the first
    // call; later calls only look up.
    static const QHash<QString, const EffectRow*> index = buildIndex();
    // The lookup is exact, so "sharpen" or "Sharpen " gives null, which applyEditEffect treats as
    // the default look.
    return index.value(name, nullptr);
}

imaging::Image defaultLook(const imaging::Image& source) { return imaging::photoEffectProcess(source); }

}  // namespace EffectCatalogue
