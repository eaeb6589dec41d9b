#pragma once
#include "platform/imaging/Image.h"

#include <QImage>

#include <optional>

namespace imaging {
class RenderContext;
}

// The quick mask's tint as the canvas lays it over the photo, rendered at most
// at the preview's size and kept until the mask changes. After a dab only the
// dab's area is rendered again.
class QuickMaskOverlay {
public:
    // Tint colour (sRGB) that the coverage scales; black where nothing is selected.
    static constexpr float kRed = 1.0f, kGreen = 0.15f, kBlue = 0.35f;

    // The tint times the coverage of `mask` over `extent`: an opaque recipe.
    static imaging::Image tinted(const imaging::Image& mask, const imaging::Rect& extent);

    // The overlay bitmap of `mask`, its long edge at most `maxLongEdge`. Null
    // when nothing renders.
    QImage image(const imaging::Image& mask, const imaging::Rect& extent, double maxLongEdge,
                 const imaging::RenderContext& context);

    // `after` differs from `before` only inside `region`: when the bitmap shows
    // `before` (or an earlier step of the same run of dabs), reading `after`
    // renders only that region again.
    void noteChange(const imaging::Image& before, const imaging::Image& after, const imaging::Rect& region);

    void clear();

private:
    bool renderAll(const imaging::Image& mask, const imaging::Rect& extent, double maxLongEdge,
                   const imaging::RenderContext& context);
    bool renderRegion(const imaging::Image& mask, const imaging::Rect& region, const imaging::RenderContext& context);

    std::optional<imaging::Image> shown_;    // the mask the bitmap shows
    std::optional<imaging::Image> pending_;  // a later mask, differing inside dirty_
    imaging::Rect dirty_ = imaging::Rect::null();
    imaging::Rect extent_ = imaging::Rect::null();
    double maxLongEdge_ = 0;
    double scale_ = 1;
    imaging::Rect bitmapRect_ = imaging::Rect::null();  // the scaled extent, whole pixels
    QImage bitmap_;
};
