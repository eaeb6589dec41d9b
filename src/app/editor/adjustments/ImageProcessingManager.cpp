#include "app/editor/adjustments/ImageProcessingManager.h"

#include "app/editor/looks/FilmLooks.h"
#include "platform/imaging/Filters.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sys/mman.h>
#include <numbers>

using namespace imaging;

namespace {

const Rect kUnit(0, 0, 1, 1);

// A filter that yields nothing leaves the image it was given.
Image orInput(const Image& out, const Image& in) { return out.node() ? out : in; }

double overlayScale(const ColorAdjustments& a) {
    return std::isnan(a.lightOverlayScale) ? 0.35 : std::max(a.lightOverlayScale, 0.35);
}

Color rgba(double r, double g, double b, double alpha) { return Color(float(r), float(g), float(b), float(alpha)); }

// Large bitmap memory mapped with its pages populated in one go: touching
// fresh memory page by page from the render workers costs a fault per 4 KB,
// which dominated a slider step's preview render.
struct BitmapBlock {
    void* bytes = nullptr;
    std::size_t size = 0;
};

BitmapBlock* mapBitmapBlock(std::size_t size) {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    return new BitmapBlock{p, size};
}

void unmapBitmapBlock(void* info) {
    auto* block = static_cast<BitmapBlock*>(info);
    munmap(block->bytes, block->size);
    delete block;
}

// Blocks below this size are left to the allocator.
constexpr std::size_t kRecycleFrom = 4u << 20;

}  // namespace

std::shared_ptr<RenderContext> ImageProcessingManager::makeDefaultContext() {
    RenderOptions options;
    options.cacheIntermediates = true;
    options.colorManaged = true;
    return std::make_shared<RenderContext>(options);
}

ImageProcessingManager::ImageProcessingManager(std::shared_ptr<RenderContext> context)
    : context_(context ? std::move(context) : makeDefaultContext()) {}

Rect ImageProcessingManager::safeExtent(const Image& image) {
    const Rect e = image.extent();
    if (e.isInfinite() || e.isNull() || e.isEmpty())
        return kUnit;
    const Rect r = e.integral();
    if (!std::isfinite(r.width) || !std::isfinite(r.height) || !std::isfinite(r.x) || !std::isfinite(r.y))
        return kUnit;
    if (!(r.width <= maxSide) || !(r.height <= maxSide))
        return kUnit;
    return Rect(r.x, r.y, std::max(r.width, 1.0), std::max(r.height, 1.0));
}

Image ImageProcessingManager::boundedImage(const Image& image) {
    const Rect e = image.extent();
    if (e.isInfinite() || e.isNull() || e.isEmpty())
        return image.cropped(kUnit);
    return image.cropped(safeExtent(image));
}

Image ImageProcessingManager::render(const Image& source, const ColorAdjustments& a) const {
    Image x = boundedImage(source);
    x = applyExposureContrastSaturation(x, a);
    x = applyNamedColorPanel(x, a);
    x = applyColorProfile(x, a);
    x = applyTemperatureTint(x, a);
    x = applyHighlightsShadows(x, a);
    x = applySharpen(x, a);
    x = applyBlur(x, a);
    x = applyNamedFilmLook(x, a);
    x = applyFilmGrain(x, a);
    x = applyVignette(x, a);
    x = applyLightOverlay(x, a);
    if (a.negative)
        x = orInput(colorInvert(x), x);
    return boundedImage(x);
}

Image ImageProcessingManager::applyExposureContrastSaturation(const Image& x, const ColorAdjustments& a) {
    const Image cc = orInput(colorControls(x, a.saturation, 0, a.contrast), x);
    if (!(std::fabs(a.exposure) > 0.001))
        return cc;
    return orInput(exposureAdjust(cc, a.exposure), cc);
}

Image ImageProcessingManager::applyNamedColorPanel(const Image& x, const ColorAdjustments& a) {
    Image y = x;
    if (std::fabs(a.brighten) > 0.001)
        y = orInput(exposureAdjust(y, a.brighten * 0.02), y);
    if (std::fabs(a.darken) > 0.001)
        y = orInput(exposureAdjust(y, a.darken * -0.02), y);
    if (std::fabs(a.deepen) > 0.001)
        y = orInput(colorControls(y, 1 + a.deepen * 0.003, 0, 1 + a.deepen * 0.005), y);
    if (std::fabs(a.vibrance) > 0.001 || a.vibranceProxy)
        y = orInput(vibrance(y, a.vibranceProxy ? 0.4 : a.vibrance * 0.01), y);
    if (std::fabs(a.clarity) > 0.001 || a.clarityFeel)
        y = orInput(sharpenLuminance(y, a.clarityFeel ? 0.525 : a.clarity * 0.015), y);
    return y;
}

Image ImageProcessingManager::applyColorProfile(const Image& x, const ColorAdjustments& a) {
    switch (a.colorProfile) {
    case 1: return orInput(colorControls(x, 1.05, 0, 1.08), x).cropped(x.extent());
    case 2: return orInput(colorControls(x, 1.22, 0, 1.04), x).cropped(x.extent());
    default: return x;
    }
}

Image ImageProcessingManager::applyTemperatureTint(const Image& x, const ColorAdjustments& a) {
    if (!(std::fabs(a.temperature - 6500) > 1) && !(std::fabs(a.tint) > 0.01))
        return x;
    return orInput(temperatureAndTint(x, {6500, 0}, {a.temperature, a.tint}), x);
}

Image ImageProcessingManager::applyHighlightsShadows(const Image& x, const ColorAdjustments& a) {
    if (!(std::fabs(a.highlights) > 0.001) && !(std::fabs(a.shadows) > 0.001))
        return x;
    // Only positive values pull highlights down; an unusable number changes nothing.
    const double highlight = std::isnan(a.highlights) ? 1.0 : std::clamp(1 - a.highlights, 0.0, 1.0);
    const double shadow = std::isnan(a.shadows) ? 0.0 : a.shadows;
    return orInput(highlightShadowAdjust(x, highlight, shadow), x);
}

Image ImageProcessingManager::applySharpen(const Image& x, const ColorAdjustments& a) {
    if (!(a.sharpness > 0.001))
        return x;
    return orInput(sharpenLuminance(x, a.sharpness), x);
}

Image ImageProcessingManager::applyBlur(const Image& x, const ColorAdjustments& a) {
    if (!(a.blur > 0.05))
        return x;
    // Edge pixels are repeated outward first, so the border does not fade to transparent.
    return orInput(gaussianBlur(x.clampedToExtent(), a.blur), x).cropped(x.extent());
}

Image ImageProcessingManager::applyNamedFilmLook(const Image& x, const ColorAdjustments& a) {
    const QString& key = a.filmLookKey;
    if (key.isEmpty() || key == QLatin1String("None"))
        return x;
    const double t = a.filmAmount / 100;
    if (!(t >= 0))
        return x;
    if (t >= 1)
        return FilmLookCatalog::apply(key, x);
    if (t <= 0.001)
        return x;
    const Image look = FilmLookCatalog::apply(key, x);
    if (t >= 0.999)
        return look;
    return orInput(dissolveTransition(x, look, t), look).cropped(x.extent());
}

Image ImageProcessingManager::applyFilmGrain(const Image& x, const ColorAdjustments& a) {
    if (!(a.filmGrain > 0.01))
        return x;
    const Rect e = x.extent();
    const Image noise = randomGenerator();
    if (!noise.node())
        return x;
    const Image n = noise.cropped(e);
    if (!n.node())
        return x;
    const Image mono = orInput(colorControls(n, 0, 0, 1.4), n);
    const Image faint = orInput(colorMatrix(mono, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0.35 * a.filmGrain}),
                                mono);
    return orInput(blend(BlendMode::softLight, faint, x), x).cropped(e);
}

Image ImageProcessingManager::applyVignette(const Image& x, const ColorAdjustments& a) {
    if (!(a.vignette > 0.001))
        return x;
    const Rect e = x.extent();
    return orInput(vignette(x, a.vignette, 0.5 * std::max(e.width, e.height)), x);
}

// The overlay layer for the record's style, placed by e, laid onto `base`
// (the photo, or opaque black for the transformed path) and cropped to `area`.
Image ImageProcessingManager::lightLayerOnto(const Image& base, const ColorAdjustments& a, const Rect& e,
                                             const Rect& area) {
    const double amount = a.lightOverlayAmount;
    const double s = overlayScale(a);
    const double h = a.lightOverlayHue;
    const double m = std::min(e.width, e.height);
    auto layOn = [&](const Image& layer, BlendMode mode) {
        return orInput(blend(mode, layer.cropped(area), base), base).cropped(area);
    };
    switch (a.lightOverlayStyle) {
    case 4: {  // glow
        const Image g = radialGradient({e.midX(), e.midY()}, s * m * 0.1, s * m * 0.7,
                                       rgba(0.25, 0.75, 0.35, 0.55 * amount), rgba(0.1, 0.35, 0.15, 0));
        return layOn(g, BlendMode::softLight);
    }
    case 2: {  // star
        const Image star = starShineGenerator({e.midX() + 0.2 * e.width, e.maxY() - 0.2 * e.height},
                                              rgba(1, 0.95, 0.7, amount), s * m * 0.08, 18, h * std::numbers::pi, 0.2);
        return layOn(star, BlendMode::screen);
    }
    case 1:  // bokeh
        return applyBokehOverlay(base, e, area, amount, s);
    default: {  // flare
        const double turn = 2 * std::numbers::pi * h;
        const double r = 0.55 + 0.45 * std::cos(turn), g = 0.35 + 0.4 * std::sin(turn), b = 0.15;
        const Image flare = radialGradient({e.midX() + s * 0.25 * e.width, e.maxY() - 0.15 * e.height}, s * m * 0.05,
                                           s * m * 0.55, rgba(r, g, b, 0.85 * amount), rgba(r, g, b, 0));
        return layOn(flare, BlendMode::screen);
    }
    }
}

Image ImageProcessingManager::applyLightOverlay(const Image& x, const ColorAdjustments& a) {
    if (!(a.lightOverlayAmount > 0.01))
        return x;
    const Rect e = x.extent();
    if (a.lightOverlayFlipH || a.lightOverlayFlipV || a.lightOverlayRotate != 0)
        return applyTransformedLightOverlay(x, a, e);
    return lightLayerOnto(x, a, e, e);
}

Image ImageProcessingManager::applyBokehOverlay(const Image& input, const Rect& e, const Rect& area, double amount,
                                                double scale) {
    const double m = std::min(e.width, e.height);
    Image current = input;
    for (int i = 0; i < 8; ++i) {
        const int j = i % 3;
        const Point centre{e.minX() + e.width * (0.7 * i / 8 + 0.15), e.minY() + e.height * (0.25 * j + 0.2)};
        const double r = float(scale * m * (0.04 + 0.02 * j));
        const Image disc = radialGradient(centre, 0.2 * r, r, rgba(1, 0.85, 0.55, 0.45 * amount), rgba(1, 0.85, 0.55, 0))
                               .cropped(area);
        current = orInput(blend(BlendMode::screen, disc, current), current).cropped(area);
    }
    return current;
}

AffineTransform ImageProcessingManager::lightTransform(const Rect& e, const ColorAdjustments& a) {
    const double cx = e.midX(), cy = e.midY();
    AffineTransform t = AffineTransform::translation(-cx, -cy);
    const std::int64_t degrees = a.lightOverlayRotate % 360;  // keeps its sign
    if (degrees != 0)
        t = t.concatenating(AffineTransform::rotation(double(degrees) * std::numbers::pi / 180));
    if (a.lightOverlayFlipV)
        t = t.concatenating(AffineTransform::scale(1, -1));
    if (a.lightOverlayFlipH)
        t = t.concatenating(AffineTransform::scale(-1, 1));
    return t.concatenating(AffineTransform::translation(cx, cy));
}

Image ImageProcessingManager::transformLightImage(const Image& image, const Rect& e, const ColorAdjustments& a) {
    return image.transformed(lightTransform(e, a)).cropped(e);
}

Image ImageProcessingManager::applyTransformedLightOverlay(const Image& input, const ColorAdjustments& a, const Rect& e) {
    // The layer is drawn over everything that turns into e, not only over e
    // itself, so a turned overlay reaches the photo's corners instead of
    // ending in a hard edge where e's own corners landed.
    const Rect area = lightTransform(e, a).inverted().apply(e).united(e);
    const Image black = Image::constantColor(Color::black()).cropped(area);
    const Image overlay = lightLayerOnto(black, a, e, area);
    const Image turned = transformLightImage(overlay, e, a);
    return orInput(blend(BlendMode::screen, turned, input), input).cropped(e);
}

QImage ImageProcessingManager::makeCGImage(const Image& image, double maxLongEdge) const {
    Rect r = safeExtent(image);
    const double limit = std::isnan(maxLongEdge) ? 256.0 : std::max(maxLongEdge, 256.0);
    const double longEdge = std::max(r.width, r.height);
    Image target = image;
    if (limit < longEdge) {
        const double k = limit / longEdge;
        target = image.transformed(AffineTransform::scale(k, k));
        r = safeExtent(target);
    }
    // Rendered straight into the bitmap's own (uninitialised) memory: every
    // byte is written by the tile workers, so nothing is zero-filled first.
    const std::array<int, 2> size = RenderContext::renderSize(r);
    if (size[0] <= 0 || size[1] <= 0) return QImage();
    const std::size_t bytesPerRow = std::size_t(size[0]) * 4;
    const std::size_t bytes = bytesPerRow * std::size_t(size[1]);
    QImage bitmap;
    if (bytes >= kRecycleFrom) {
        BitmapBlock* block = mapBitmapBlock(bytes);
        if (!block) return QImage();
        bitmap = QImage(static_cast<uchar*>(block->bytes), size[0], size[1], qsizetype(bytesPerRow),
                        QImage::Format_RGBA8888_Premultiplied, &unmapBitmapBlock, block);
        if (bitmap.isNull()) {
            unmapBitmapBlock(block);
            return QImage();
        }
    } else {
        bitmap = QImage(size[0], size[1], QImage::Format_RGBA8888_Premultiplied);
        if (bitmap.isNull()) return QImage();
    }
    if (!context_->renderInto(target, r, PixelBuffer::Format::RGBA8, true, bitmap.bits(), size[0], size[1],
                              std::size_t(bitmap.bytesPerLine())))
        return QImage();
    return bitmap;
}
