#pragma once
// How the photo grows so that every layer lies on it: planned from the
// layers as they lie, applied to the pixels and to the layers' places.

#include "app/editor/layers/LayerOperations.h"
#include "platform/imaging/Image.h"

#include <QString>

struct CanvasImageLayer;
struct CanvasTextLayer;

struct CanvasGrowth {
    LayerOps::Expansion outcome = LayerOps::Expansion::noPhoto;
    // Whole-pixel bands added on the left, top and bottom, and the new size.
    double left = 0, top = 0, bottom = 0, newW = 0, newH = 0;
    // The old bounds as fractions of the grown canvas.
    double fromX = 0, fromY = 0, nw = 1, nh = 1;

    static CanvasGrowth plan(const ImageEditorViewModel& editor, const imaging::Rect& extent);
    // The photo on black bands, on the same pixel grid.
    imaging::Image grow(const imaging::Image& source) const;
    // A layer moved and sized to stay where it was on the content.
    void place(CanvasImageLayer& layer) const;
    void place(CanvasTextLayer& layer) const;
    // Re-places the editor's layers and figures on the grown canvas.
    void replaceLayers(ImageEditorViewModel& editor) const;
};

// "Canvas not expanded: it would be larger than 30000 pixels on a side".
QString canvasGrowthRefusedText();
