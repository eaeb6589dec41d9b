#include "app/combine/ops/CombineBlender.h"

#include "platform/imaging/Filters.h"

#include <algorithm>
#include <cmath>

using imaging::AffineTransform;
using imaging::Image;
using imaging::Rect;

namespace {

const imaging::Color kWhite(1, 1, 1, 1);

Image scaledBy(const Image& image, double f) {
    if (f == 1) return image;
    return f < 1 ? imaging::lanczosScaleTransform(image, f) : image.transformed(AffineTransform::scale(f, f));
}

Rect scaledExtent(const Rect& e, double f) { return {e.x * f, e.y * f, e.width * f, e.height * f}; }

double fitScale(const Rect& first, const Rect& e, CombineFitMode fit) {
    switch (fit) {
    case CombineFitMode::fitWidth: return first.width / std::max(e.width, 1.0);
    case CombineFitMode::matchFirstHeight: return first.height / std::max(e.height, 1.0);
    case CombineFitMode::original: return 1;
    }
    return 1;
}

// The prepared sizes alone, so a canvas's size is known before any recipe.
std::vector<Rect> preparedSizes(const std::vector<Image>& images, CombineFitMode fit) {
    std::vector<Rect> sizes;
    if (images.empty()) return sizes;
    const Rect first = images.front().extent();
    for (const Image& im : images) {
        const Rect s = scaledExtent(im.extent(), fitScale(first, im.extent(), fit));
        sizes.push_back({0, 0, s.width, s.height});
    }
    return sizes;
}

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

}  // namespace

std::vector<Image> CombineBlender::prepare(const std::vector<Image>& images, CombineFitMode fitMode) {
    std::vector<Image> out;
    if (images.empty()) return out;
    const Rect first = images.front().extent();
    for (const Image& im : images) {
        const double f = fitScale(first, im.extent(), fitMode);
        const Rect s = scaledExtent(im.extent(), f);
        out.push_back(scaledBy(im, f).transformed(AffineTransform::translation(-s.minX(), -s.minY())));
    }
    return out;
}

std::optional<Rect> CombineBlender::stitchedExtent(const std::vector<Image>& images, CombineMode mode,
                                                   CombineFitMode fitMode) {
    if (images.empty()) return std::nullopt;
    if (!isStitch(mode)) return images.front().extent();
    return canvasFor(preparedSizes(images, fitMode), mode);
}

std::optional<Image> CombineBlender::stitch(const std::vector<Image>& images, CombineMode mode, CombineFitMode fitMode) {
    if (images.empty()) return std::nullopt;
    const std::vector<Image> P = prepare(images, fitMode);
    if (P.empty()) return std::nullopt;
    if (!isStitch(mode)) return blend(P[0], P.size() > 1 ? P[1] : P[0], mode, 0.5);

    std::vector<Rect> sizes;
    for (const Image& p : P) sizes.push_back(p.extent());
    const Rect canvasRect = canvasFor(sizes, mode);
    Image canvas = Image::constantColor(kWhite).cropped(canvasRect);
    const double W = canvasRect.width, H = canvasRect.height;
    if (mode == CombineMode::vertical) {
        double y = 0;  // the first photo at the bottom
        for (const Image& p : P) {
            const Rect e = p.extent();
            canvas = p.transformed(AffineTransform::translation((W - e.width) / 2 - e.minX(), y - e.minY())).composited(canvas);
            y += e.height;
        }
    } else if (mode == CombineMode::horizontal) {
        double x = 0;
        for (const Image& p : P) {
            const Rect e = p.extent();
            canvas = p.transformed(AffineTransform::translation(x - e.minX(), (H - e.height) / 2 - e.minY())).composited(canvas);
            x += e.width;
        }
    } else {
        const TileGrid g = tileGrid(int(P.size()));
        const double cw = W / g.columns, ch = H / g.rows;
        for (std::size_t i = 0; i < P.size(); ++i) {
            const Rect e = P[i].extent();
            const int column = int(i) % g.columns, row = int(i) / g.columns;  // row 0 on top
            canvas = P[i]
                         .transformed(AffineTransform::translation(cw * column + (cw - e.width) / 2 - e.minX(),
                                                                   ch * (g.rows - 1 - row) + (ch - e.height) / 2 - e.minY()))
                         .composited(canvas);
        }
    }
    return canvas.cropped(canvasRect);
}

Image CombineBlender::blend(const Image& base, const Image& overlay, CombineMode mode, double amount) {
    if (isStitch(mode)) return stitch({base, overlay}, mode, CombineFitMode::fitWidth).value_or(base);
    const Rect be = base.extent();
    const Image fitted = fit(overlay, be);
    Image blended;
    switch (mode) {
    case CombineMode::opacity: blended = fitted.composited(base); break;
    case CombineMode::multiply: blended = imaging::blend(imaging::BlendMode::multiply, fitted, base); break;
    case CombineMode::screen: blended = imaging::blend(imaging::BlendMode::screen, fitted, base); break;
    default: blended = imaging::blend(imaging::BlendMode::overlay, fitted, base); break;
    }
    const double t = std::isfinite(amount) ? amount : 0;
    return imaging::dissolveTransition(base, blended, float(t)).cropped(be);
}
