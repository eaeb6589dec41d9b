/*
 * Lays photos into collage cells and composes the canvas. cellRects turns a layout's unit cells
 * into pixel rectangles inside the margin, each shrunk by half the spacing on every side;
 * aspectFill scales a photo to cover its cell, centres it and crops; render builds one
 * white-backed image per cell and splices them into a white canvas.
 */
#include "app/collage/ops/CollageRenderer.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/Splice.h"

#include <algorithm>
#include <cmath>

namespace {
const imaging::Color kWhite(1, 1, 1, 1);
}

std::vector<std::optional<imaging::Rect>> CollageRenderer::cellRects(CollageLayout layout, double W, double H,
                                                                     double s, double m) {
    const imaging::Rect inner(m, m, W - 2 * m, H - 2 * m);
    std::vector<std::optional<imaging::Rect>> rects;
    for (const imaging::Rect& u : CollageLayouts::cellFrames(layout)) {
        // Each side is inset by s/2, so neighbours end s apart. For grid2x2 at 1800 with margin
        // and spacing 16, the inner width is 1768 and the top-left cell is x 24, y 908, 868
        // square.
        const imaging::Rect r = imaging::Rect(inner.minX() + u.minX() * inner.width + s / 2,
                                              inner.minY() + u.minY() * inner.height + s / 2,
                                              u.width * inner.width - s, u.height * inner.height - s)
                                    .integral();
        // A cell 2 pixels or less across is nullopt: render leaves it white and decoding gives its
        // photo the least scale.
        if (r.isNull() || !(r.width > 2) || !(r.height > 2)) rects.emplace_back(std::nullopt);
        else rects.emplace_back(r);
    }
    return rects;
}

double CollageRenderer::borderWidth(double w, double h, double k) {
    // Roundness of 0.5 or less, or NaN, means no border; otherwise 15% of the smaller of roundness
    // and half the short side, capped at 8: roundness 40 on an 868 cell gives 6, roundness 100
    // gives 8.
    if (!(k > 0.5)) return 0;
    return std::min(std::min(std::min(w, h) * 0.5, k) * 0.15, 8.0);
}

double CollageRenderer::neededScale(const imaging::Rect& fullSize, const imaging::Rect& rect) {
    if (!(fullSize.width > 0) || !(fullSize.height > 0)) return 1;
    // The larger ratio makes the photo cover both sides: 4000×3000 into 868×868 gives max(0.217,
    // 0.289) = 0.289.
    return std::max(rect.width / fullSize.width, rect.height / fullSize.height);
}

imaging::Image CollageRenderer::aspectFill(const imaging::Image& image, const imaging::Rect& rect,
                                           const std::optional<imaging::Rect>& standsFor) {
    const imaging::Rect e = image.extent();
    if (e.isNull() || e.width <= 0 || e.height <= 0) return imaging::Image();
    // standsFor is the full size when the image is a reduced decode, so scaling is planned on the
    // full size; otherwise the image's own extent is used.
    const imaging::Rect full = standsFor && standsFor->width > 0 && standsFor->height > 0 ? *standsFor : e;
    const double f = neededScale(full, rect);
    // Scale factors from the image's own pixels to the full size's place.
    const double sx = full.width * f / e.width, sy = full.height * f / e.height;
    // Shrinking a photo a lot needs a proper filter, or fine detail aliases.
    const imaging::Image scaled = sx < 1 || sy < 1 ? imaging::lanczosScaleTransform(image, sy, sx / sy)
                                                   : image.transformed(imaging::AffineTransform::scale(sx, sy));
    // The scaled extent is centred on the cell, and the crop trims the overflow on the longer
    // side.
    const imaging::Rect se(e.x * sx, e.y * sy, e.width * sx, e.height * sy);
    return scaled
        .transformed(imaging::AffineTransform::translation(rect.midX() - se.width / 2 - se.minX(),
                                                           rect.midY() - se.height / 2 - se.minY()))
        .cropped(rect);
}

std::optional<imaging::Image> CollageRenderer::render(const std::vector<imaging::Image>& images, CollageLayout layout,
                                                      double W, double H, double spacing, double margin,
                                                      double roundness, const std::vector<imaging::Rect>& standsFor) {
    if (images.empty()) return std::nullopt;
    const auto rects = cellRects(layout, W, H, spacing, margin);
    if (rects.empty()) return std::nullopt;
    const imaging::Rect canvasRect(0, 0, W, H);
    const imaging::Image white = imaging::Image::constantColor(kWhite);
    // Each cell is set into the canvas on its own white, not composited over
    // the cells before it: a pixel is worked out from its one cell.
    std::vector<imaging::Image> cells;
    // Photos beyond the cells are ignored, and cells beyond the photos stay white.
    const std::size_t n = std::min(rects.size(), images.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!rects[i]) continue;  // too small: stays white, the photo is not moved on
        const imaging::Rect r = *rects[i];
        imaging::Image cell =
            aspectFill(images[i], r, i < standsFor.size() ? std::optional(standsFor[i]) : std::nullopt);
        // Cropping inside the cell leaves a white band of width b from the white cell behind it.
        if (const double b = borderWidth(r.width, r.height, roundness); b > 0) cell = cell.cropped(r.insetBy(b, b));
        cells.push_back(cell.composited(white.cropped(r)));
    }
    // The white image has no bounds, so the splice and the final crop fix the canvas at W by H.
    const imaging::Image canvas = imaging::spliced(white.cropped(canvasRect), cells);
    return canvas.cropped(canvasRect);
}
