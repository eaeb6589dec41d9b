/*
 * Collects what the editor's canvas shows (the rendered photo, the visible image layers and the
 * styles of the visible text layers) into a value, then composes it. composed draws each image
 * layer onto the growing image in list order, then applies each text through the renderer.
 * composedAtScale moves the photo's origin to zero and scales it, composites image layers onto the
 * smaller base, and blends each text, drawn at that scale, only over the region it covers.
 */
#include "app/editor/output/LayeredPhoto.h"

#include "app/editor/layers/LayerCompositor.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextLayerStyle.h"
#include "app/editor/text/StyledTextLayer.h"
#include "app/editor/text/TextPart.h"
#include "platform/imaging/Filters.h"

#include <cmath>

std::optional<LayeredPhoto> LayeredPhoto::of(const ImageEditorViewModel& editor) {
    std::optional<imaging::Image> photo = editor.renderedCIImage();
    if (!photo) return std::nullopt;
    // The fourth member, the renderer, is built from the editor's frameText.
    LayeredPhoto out{*photo, {}, {}, editor.frameText};
    for (const CanvasImageLayer& layer : editor.layers().imageLayers.get())
        if (layer.isVisible) out.imageLayers.push_back(layer);
    const TextOverlaySettings& live = editor.text().textOverlay.get();
    for (const CanvasTextLayer& layer : editor.text().textLayers.get())
        if (layer.isVisible) out.texts.push_back(textLayerStyle(live, layer));
    return out;
}

imaging::Image LayeredPhoto::composed() const {
    imaging::Image image = photo;
    for (const CanvasImageLayer& layer : imageLayers)
        if (std::optional<imaging::Image> drawn = compositeImageLayer(layer, image)) image = *drawn;
    for (const TextOverlaySettings& text : texts) image = renderer.applyText(text, image);
    return image;
}

imaging::Image LayeredPhoto::composedAtScale(double scale) const {
    // Zero, negative, NaN, infinite and exactly 1 all fall back to the full-size composition.
    if (!(scale > 0) || !std::isfinite(scale) || scale == 1) return composed();
    const imaging::Rect E = photo.extent();
    // Translating first makes the scale act about the origin: an extent at (100, 50) of 2000 ×
    // 1000 at scale 0.25 becomes 500 × 250 at (0, 0).
    imaging::Image image = imaging::affineTransform(
        photo.transformed(imaging::AffineTransform::translation(-E.x, -E.y)), imaging::AffineTransform::scale(scale, scale));
    const imaging::Rect small = image.extent();
    // Image layers take their size and place from the base they are drawn on.
    for (const CanvasImageLayer& layer : imageLayers)
        if (std::optional<imaging::Image> drawn = compositeImageLayer(layer, image)) image = *drawn;
    for (const TextOverlaySettings& text : texts) {
        // Text is laid out against the full-size width and height but drawn at `scale`, so it
        // lines up with the scaled photo.
        const StyledText::Layer drawn =
            StyledText::draw(renderer, text, E.width, E.height, scale, QRectF(0, 0, E.width, E.height));
        if (drawn.isEmpty()) continue;
        const imaging::Image under = image.cropped(drawn.covered);
        const imaging::Image patch = drawn.blendMode == PaintBlendMode::normal
                                         ? imaging::sourceOverCompositing(drawn.image, under)
                                         : PaintBlendModes::blend(drawn.blendMode, drawn.image, under);
        // The blended patch is cut back to the text's covered rect before going over the image,
        // and the result is cropped to the scaled extent so the size never grows.
        image = imaging::sourceOverCompositing(patch.cropped(drawn.covered), image).cropped(small);
    }
    return image;
}
