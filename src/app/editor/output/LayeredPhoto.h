#pragma once
// What the canvas shows, taken on the main thread for a file: the rendered
// photo (adjustments, masks, figures), its visible image layers and the full
// styles of its visible text layers, all values and recipes. Composing it
// draws the layers in as a merge does, with the one drawing of text the
// canvas shows, and runs on whichever thread writes the file.

#include "app/editor/frames/FrameTextRenderer.h"
#include "app/editor/layers/StudioLayers.h"
#include "app/editor/text/TextOverlaySettings.h"
#include "platform/imaging/Image.h"

#include <optional>
#include <vector>

class ImageEditorViewModel;

struct LayeredPhoto {
    imaging::Image photo;
    std::vector<CanvasImageLayer> imageLayers;
    std::vector<TextOverlaySettings> texts;
    FrameTextRenderer renderer;

    // None without a photo.
    static std::optional<LayeredPhoto> of(const ImageEditorViewModel& editor);
    // The photo with its layers drawn in: an image of the photo's extent.
    imaging::Image composed() const;
    // The same drawn at `scale` of the photo's size (a preview): the photo
    // scaled, the layers drawn at that scale, not scaled after drawing.
    imaging::Image composedAtScale(double scale) const;
    bool hasLayers() const { return !imageLayers.empty() || !texts.empty(); }
};
