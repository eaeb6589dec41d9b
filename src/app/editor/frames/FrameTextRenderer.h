#pragma once
// Draws photo frames around images and styled text onto them. Frames and text
// are drawn into bitmaps only as large as what they cover and composited with
// the imaging engine over the photo's own recipe: the photo keeps its bit
// depth and is never copied whole into a painter bitmap.

#include "app/editor/frames/PhotoFrameStyle.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/RenderContext.h"

#include <memory>
#include <optional>

struct TextOverlaySettings;
class TextFontResolver;

class FrameTextRenderer {
public:
    // The renderer keeps a context for its owner's renders and reads fonts
    // through `fonts` (the installed ones unless a test passes its own).
    explicit FrameTextRenderer(std::shared_ptr<imaging::RenderContext> context = makeContext(),
                               const TextFontResolver* fonts = nullptr);

    static std::shared_ptr<imaging::RenderContext> makeContext();

    const std::shared_ptr<imaging::RenderContext>& context() const { return context_; }
    const TextFontResolver& fonts() const { return *fonts_; }

    // The photo framed: a new canvas (0, 0, width, height) larger than the
    // photo by the frame's margins. `none`, and a frame whose canvas would be
    // larger than 30000 pixels on a side, give the input itself.
    imaging::Image applyFrame(PhotoFrameStyle style, const imaging::Image& image) const;
    // The same frame drawn at `scale` around `scaledImage`, a copy of a photo
    // of fullWidth x fullHeight scaled by `scale`: what applyFrame gives,
    // scaled, for the cost of the small copy.
    imaging::Image applyFrame(PhotoFrameStyle style, const imaging::Image& scaledImage, double fullWidth,
                              double fullHeight, double scale) const;

    // The image with the text drawn on it, with the input's extent.
    imaging::Image applyText(const TextOverlaySettings& settings, const imaging::Image& image) const;
    // The same, and the part of the extent the text changed (none when nothing shows).
    struct TextResult {
        imaging::Image image;
        std::optional<imaging::Rect> changedRegion;
    };
    TextResult drawText(const TextOverlaySettings& settings, const imaging::Image& image) const;

private:
    std::shared_ptr<imaging::RenderContext> context_;
    const TextFontResolver* fonts_;
};
