/*
 * Brings photos to a common size by a fit rule taken from the first photo, then either sets them
 * without overlap on a white canvas (vertical, horizontal, tile) or blends the second over the
 * first. Sizes come from full sizes where standsFor gives them, so preparedSizes and canvasFor can
 * size a canvas from headers before any decode, and prepare, stitch and neededScales apply the
 * same arithmetic. Coordinates have y rising upward: the first vertical photo sits at the bottom
 * and tile row 0 at the top.
 */
#include "app/combine/ops/CombineBlender.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/Splice.h"

#include <algorithm>
#include <cmath>

using imaging::AffineTransform;
using imaging::Image;
using imaging::Rect;

namespace {

const imaging::Color kWhite(1, 1, 1, 1);

// Scale 1 returns the image as is; any downscale goes through Lanczos, given the vertical scale
// and the ratio sx / sy (e.g. 0.5 and 0.25 give scale 0.25, ratio 2), and a pure upscale through
// an affine scale.
Image scaledBy(const Image& image, double sx, double sy) {
    if (sx == 1 && sy == 1) return image;
    return sx < 1 || sy < 1 ? imaging::lanczosScaleTransform(image, sy, sx / sy)
                            : image.transformed(AffineTransform::scale(sx, sy));
}
Image scaledBy(const Image& image, double f) { return scaledBy(image, f, f); }

// What image i is laid out as: its full size when known, else its extent.
std::vector<Rect> layoutSizes(const std::vector<Image>& images, const std::vector<Rect>& standsFor) {
    std::vector<Rect> sizes;
    // A standsFor entry counts only when both its sides are positive; otherwise, or past its end,
    // the image's own extent is used.
    for (std::size_t i = 0; i < images.size(); ++i)
        sizes.push_back(i < standsFor.size() && standsFor[i].width > 0 && standsFor[i].height > 0 ? standsFor[i]
                                                                                                   : images[i].extent());
    return sizes;
}

Rect scaledExtent(const Rect& e, double f) { return {e.x * f, e.y * f, e.width * f, e.height * f}; }

// Brings e to the first photo's width or height; the max with 1 keeps a zero side from dividing by
// zero. E.g. first width 1200, e width 800 gives 1.5.
double fitScale(const Rect& first, const Rect& e, CombineFitMode fit) {
    switch (fit) {
    case CombineFitMode::fitWidth: return first.width / std::max(e.width, 1.0);
    case CombineFitMode::matchFirstHeight: return first.height / std::max(e.height, 1.0);
    case CombineFitMode::original: return 1;
    }
    return 1;
}

// The prepared sizes alone, so a canvas's size is known before any recipe.
std::vector<Rect> preparedSizes(const std::vector<Rect>& full, CombineFitMode fit) {
    std::vector<Rect> sizes;
    if (full.empty()) return sizes;
    const Rect first = full.front();
    for (const Rect& e : full) {
        // Only sizes are kept; the origin is dropped, matching prepare moving each image to the
        // origin.
        const Rect s = scaledExtent(e, fitScale(first, e, fit));
        sizes.push_back({0, 0, s.width, s.height});
    }
    return sizes;
}

// Vertical stacks heights under the widest photo, horizontal sums widths beside the tallest, and
// tile gives every photo a cell of the largest width by the largest height. E.g. tile with 100x80,
// 120x60 and 90x90 gives a 2 by 2 grid of 120x90 cells, a 240x180 canvas.
Rect canvasFor(const std::vector<Rect>& sizes, CombineMode mode) {
    double W = 0, H = 0;
    if (mode == CombineMode::vertical) {
        for (const Rect& s : sizes) W = std::max(W, s.width), H += s.height;
    } else if (mode == CombineMode::horizontal) {
        for (const Rect& s : sizes) H = std::max(H, s.height), W += s.width;
    } else {
        const TileGrid g = tileGrid(int(sizes.size()));
        double cw = 0, ch = 0;
        for (const Rect& s : sizes) cw = std::max(cw, s.width), ch = std::max(ch, s.height);
        W = cw * g.columns;
        H = ch * g.rows;
    }
    return {0, 0, W, H};
}

// Scaled to cover `rect`, centred on it and cropped to it.
Image fit(const Image& image, const Rect& rect) {
    const Rect e = image.extent();
    if (e.isNull() || e.width <= 0 || e.height <= 0) return Image();
    const double f = std::max(rect.width / e.width, rect.height / e.height);
    const Rect s = scaledExtent(e, f);
    return scaledBy(image, f)
        .transformed(AffineTransform::translation(rect.midX() - s.midX(), rect.midY() - s.midY()))
        .cropped(rect);
}

// Within a millionth of an integer counts as whole, so rounding error from scaling does not force
// the compositing path.
bool whole(double v) { return std::abs(v - std::round(v)) < 1e-6; }

// Photos that do not overlap, on a white canvas. When each covers whole
// pixels it is set in, not composited, so every pixel is worked out from one
// photo alone; one that may be transparent is first laid on white.
Image onWhite(const Rect& canvasRect, const std::vector<Image>& placed, const std::vector<bool>& opaque) {
    const Image white = Image::constantColor(kWhite);
    bool inWholePixels = true;
    for (const Image& p : placed) {
        const Rect e = p.extent();
        inWholePixels = inWholePixels && whole(e.x) && whole(e.y) && whole(e.width) && whole(e.height);
    }
    // Any fractional edge sends every photo down the compositing path, each laid over the canvas
    // built so far.
    if (!inWholePixels) {
        Image canvas = white.cropped(canvasRect);
        for (const Image& p : placed) canvas = p.composited(canvas);
        return canvas;
    }
    std::vector<Image> patches;
    for (std::size_t i = 0; i < placed.size(); ++i)
        patches.push_back(i < opaque.size() && opaque[i] ? placed[i] : placed[i].composited(white.cropped(placed[i].extent())));
    return imaging::spliced(white.cropped(canvasRect), patches);
}

}  // namespace

std::vector<Image> CombineBlender::prepare(const std::vector<Image>& images, CombineFitMode fitMode,
                                          const std::vector<Rect>& standsFor) {
    std::vector<Image> out;
    if (images.empty()) return out;
    const std::vector<Rect> full = layoutSizes(images, standsFor);
    const Rect first = full.front();
    for (std::size_t i = 0; i < images.size(); ++i) {
        const double f = fitScale(first, full[i], fitMode);
        const Rect e = images[i].extent();
        const double sx = full[i].width * f / e.width, sy = full[i].height * f / e.height;
        out.push_back(
            scaledBy(images[i], sx, sy).transformed(AffineTransform::translation(-e.minX() * sx, -e.minY() * sy)));
    }
    return out;
}

std::optional<Rect> CombineBlender::stitchedExtent(const std::vector<Image>& images, CombineMode mode,
                                                   CombineFitMode fitMode, const std::vector<Rect>& standsFor) {
    return stitchedExtent(layoutSizes(images, standsFor), mode, fitMode);
}

std::optional<Rect> CombineBlender::stitchedExtent(const std::vector<Rect>& fullSizes, CombineMode mode,
                                                   CombineFitMode fitMode) {
    if (fullSizes.empty()) return std::nullopt;
    // Blends keep the first photo's size.
    if (!isStitch(mode)) return fullSizes.front();
    return canvasFor(preparedSizes(fullSizes, fitMode), mode);
}

// Stitches need each photo at its fit scale. In a blend the base stays at 1 and the second must be
// large enough for fit() to cover the base; e.g. base 1000x1000, second 2000x1000 under fitWidth:
// f = 0.5, prepared 1000x500, cover factor 2, needed scale 1.
std::vector<double> CombineBlender::neededScales(const std::vector<Rect>& fullSizes, CombineMode mode,
                                                 CombineFitMode fitMode) {
    std::vector<double> scales;
    if (fullSizes.empty()) return scales;
    const Rect first = fullSizes.front();
    for (std::size_t i = 0; i < fullSizes.size(); ++i) {
        const Rect& e = fullSizes[i];
        const double f = fitScale(first, e, fitMode);
        if (isStitch(mode)) scales.push_back(f);
        else if (i == 0) scales.push_back(1);  // the base, at its own size
        else if (i == 1) {
            // The overlay covers the base (fit() over the prepared overlay).
            const Rect p = scaledExtent(e, f);
            scales.push_back(f * std::max(first.width / std::max(p.width, 1e-9), first.height / std::max(p.height, 1e-9)));
        } else scales.push_back(1.0 / 64);  // left out of the blend
    }
    return scales;
}

std::optional<Image> CombineBlender::stitch(const std::vector<Image>& images, CombineMode mode, CombineFitMode fitMode,
                                            const std::vector<Rect>& standsFor, const std::vector<bool>& opaque) {
    if (images.empty()) return std::nullopt;
    const std::vector<Image> P = prepare(images, fitMode, standsFor);
    if (P.empty()) return std::nullopt;
    // Blend modes use the first two prepared images, or the first against itself when there is
    // only one, mixed at 0.5.
    if (!isStitch(mode)) return blend(P[0], P.size() > 1 ? P[1] : P[0], mode, 0.5);

    std::vector<Rect> sizes;
    for (const Image& p : P) sizes.push_back(p.extent());
    const Rect canvasRect = canvasFor(sizes, mode);
    const double W = canvasRect.width, H = canvasRect.height;
    std::vector<Image> placed;
    if (mode == CombineMode::vertical) {
        // Each photo is centred across the width and stacked upward from y 0.
        double y = 0;  // the first photo at the bottom
        for (const Image& p : P) {
            const Rect e = p.extent();
            placed.push_back(p.transformed(AffineTransform::translation((W - e.width) / 2 - e.minX(), y - e.minY())));
            y += e.height;
        }
    } else if (mode == CombineMode::horizontal) {
        double x = 0;
        for (const Image& p : P) {
            const Rect e = p.extent();
            placed.push_back(p.transformed(AffineTransform::translation(x - e.minX(), (H - e.height) / 2 - e.minY())));
            x += e.width;
        }
    } else {
        const TileGrid g = tileGrid(int(P.size()));
        // Cells split the canvas evenly; each photo is centred in its cell, and row r is placed at
        // cell row rows - 1 - r so row 0 is highest.
        const double cw = W / g.columns, ch = H / g.rows;
        for (std::size_t i = 0; i < P.size(); ++i) {
            const Rect e = P[i].extent();
            const int column = int(i) % g.columns, row = int(i) / g.columns;  // row 0 on top
            placed.push_back(P[i].transformed(AffineTransform::translation(
                cw * column + (cw - e.width) / 2 - e.minX(), ch * (g.rows - 1 - row) + (ch - e.height) / 2 - e.minY())));
        }
    }
    // The crop bounds the white canvas, which is otherwise endless, to the stitched size.
    return onWhite(canvasRect, placed, opaque).cropped(canvasRect);
}

Image CombineBlender::blend(const Image& base, const Image& overlay, CombineMode mode, double amount) {
    // Stitch modes set the pair with fitWidth, falling back to the base when that yields nothing.
    if (isStitch(mode)) return stitch({base, overlay}, mode, CombineFitMode::fitWidth).value_or(base);
    const Rect be = base.extent();
    const Image fitted = fit(overlay, be);
    Image blended;
    switch (mode) {
    case CombineMode::opacity: blended = fitted.composited(base); break;
    case CombineMode::multiply: blended = imaging::blend(imaging::BlendMode::multiply, fitted, base); break;
    case CombineMode::screen: blended = imaging::blend(imaging::BlendMode::screen, fitted, base); break;
    // Overlay is the only mode left here once stitches have returned above.
    default: blended = imaging::blend(imaging::BlendMode::overlay, fitted, base); break;
    }
    // A non-finite amount counts as 0, the base alone; the dissolve mixes base toward blended by t
    // and the crop keeps the base's extent.
    const double t = std::isfinite(amount) ? amount : 0;
    return imaging::dissolveTransition(base, blended, float(t)).cropped(be);
}
