/*
 * Cuts subjects out of photos and erases backgrounds: each public operation gets a grey mask from
 * a single stage or a cascade of stages, then applyMask scales that mask onto the photo and blends
 * the photo with clear pixels. A cascade tries its stages in turn, swallows any exception a stage
 * throws and moves on, and only the border flood at the end can pass a failure back to the caller.
 * The person and saliency stages reject masks covering less than kLeastCoverage of the photo, as
 * measured by maskedCoverage on a sampled grid. The render context is made without cached
 * intermediates and is used only by alphaCoverage.
 */
#include "app/editor/vision/CutOutManager.h"

#include "app/editor/vision/VisionBitmaps.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/vision/BorderFlood.h"
#include "platform/vision/SubjectMasks.h"

#include <algorithm>
#include <cmath>

using namespace imaging;

namespace {

// Returns the photo itself if it is already premultiplied RGBA8888, otherwise a converted copy, so
// callers can read 4 bytes per pixel with alpha at offset 3.
QImage rgbaOf(const QImage& photo) {
    return photo.format() == QImage::Format_RGBA8888_Premultiplied
               ? photo
               : photo.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

Rect pixelRect(const QImage& photo) { return Rect(0, 0, photo.width(), photo.height()); }

}  // namespace

QString CutOutManager::errorDescription(CutOutError error) {
    switch (error) {
    case CutOutError::noSubject: return QStringLiteral("No subject detected.");
    case CutOutError::renderFailed: return QStringLiteral("Could not render cut-out mask.");
    }
    // Reached only for a value outside the two enumerators; it gives an empty description.
    return {};
}

CutOutManager::Failure::Failure(CutOutError e)
    : std::runtime_error(errorDescription(e).toStdString()), error(e) {}

CutOutManager::MaskSources CutOutManager::platformSources() {
    return {&vision::foregroundInstanceMask, &vision::personMask, &vision::attentionSaliency,
            &vision::objectnessSaliency};
}

CutOutManager::CutOutManager(MaskSources sources)
    : sources_(std::move(sources)), context_(std::make_shared<RenderContext>(RenderOptions{.cacheIntermediates = false})) {}

// ---- Masks ------------------------------------------------------------------

Image CutOutManager::applyMask(const Image& mask, const Image& image) {
    const Rect e = image.extent();
    const Rect m = mask.extent();
    // An empty or infinite extent on either side leaves the image as it is, since no scale could
    // be derived.
    if (e.isEmpty() || m.isEmpty() || !e.isFinite() || !m.isFinite()) return image;
    // Moves the mask to the origin, scales it to the image's size and moves it onto the image. For
    // example, a 256 × 256 mask over a 1024 × 768 image at (0, 0) is scaled 4 × 3.
    const AffineTransform place = AffineTransform::translation(-m.x, -m.y)
                                      .concatenating(AffineTransform::scale(e.width / m.width, e.height / m.height))
                                      .concatenating(AffineTransform::translation(e.x, e.y));
    // Clamping the mask to its extent before transforming repeats its edge pixels, so the crop to
    // the image leaves no transparent margin at the borders.
    const Image scaled = mask.clampedToExtent().transformed(place).cropped(e);
    const Image clear = Image::constantColor(Color(0, 0, 0, 0)).cropped(e);
    return blendWithMask(image, clear, scaled).cropped(e);
}

Image CutOutManager::applyUserMask(const Image& mask, const Image& image) const { return applyMask(mask, image); }

Image CutOutManager::withBackground(const Image& cutOut, const BackgroundFill& fill) {
    if (!fill.solid) return cutOut;
    const RGBAColor& c = *fill.solid;
    // An opaque colour cropped to the cut-out's extent; the cut-out is composited over it, so
    // transparent areas show the fill.
    const Image under = Image::constantColor(Color(float(c.red), float(c.green), float(c.blue), 1)).cropped(cutOut.extent());
    return cutOut.composited(under).cropped(cutOut.extent());
}

double CutOutManager::alphaCoverage(const Image& image) const {
    const Rect e = image.extent().integral();
    // The negated comparisons also reject NaN sizes, and anything 1 px wide or high returns 0.
    if (!(e.width > 1) || !(e.height > 1) || !e.isFinite()) return 0;
    const PixelBuffer b = context_->render(image, e, PixelBuffer::Format::RGBA8, true);
    if (b.isNull()) return 0;
    const int w = b.width, h = b.height;
    // Samples about 64 points across the shorter side: for 1000 × 640, step = 10, which gives 100
    // × 64 = 6400 samples.
    const int step = std::max(1, std::min(w, h) / 64);
    long count = 0;
    for (int y = 0; y < h; y += step)
        for (int x = 0; x < w; x += step)
            if (b.data[std::size_t(y) * b.bytesPerRow() + std::size_t(x) * 4 + 3] > 16) ++count;
    // Ceiling division counts the sampled columns and rows: with w = 1000 and step = 10, (1000 +
    // 9) / 10 = 100.
    const double samples = double((w + step - 1) / step) * double((h + step - 1) / step);
    return samples < 1 ? 0 : double(count) / samples;
}

double CutOutManager::maskedCoverage(const QImage& mask, const QImage& photo) {
    const int w = photo.width(), h = photo.height();
    if (w <= 1 || h <= 1 || mask.isNull()) return 0;
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    const QImage rgba = rgbaOf(photo);
    const int step = std::max(1, std::min(w, h) / 64);
    long count = 0;
    for (int y = 0; y < h; y += step) {
        // Maps the photo row to the mask row through the pixel centre, clamped to the last row.
        // For example, y = 0, h = 1000 and a mask height of 250 give floor(0.5 × 250 / 1000) = 0.
        const int my = std::min(grey.height() - 1, int(std::floor((y + 0.5) * grey.height() / h)));
        for (int x = 0; x < w; x += step) {
            const int mx = std::min(grey.width() - 1, int(std::floor((x + 0.5) * grey.width() / w)));
            // Photo alpha is scaled by the mask's grey: alpha 255 under grey 128 gives 128, which
            // counts, while grey 10 gives 10, which does not.
            const int alpha = rgba.constScanLine(y)[x * 4 + 3] * grey.constScanLine(my)[mx] / 255;
            if (alpha > 16) ++count;
        }
    }
    const double samples = double((w + step - 1) / step) * double((h + step - 1) / step);
    return double(count) / samples;
}

// ---- Stages -----------------------------------------------------------------

std::optional<Image> CutOutManager::instanceStage(const QImage& photo) const {
    // A missing source or an empty result returns nothing rather than throwing, so the cascade
    // falls through quietly.
    if (!sources_.instance) return std::nullopt;
    const std::optional<QImage> mask = sources_.instance(photo);
    if (!mask || mask->isNull()) return std::nullopt;
    return VisionBitmaps::maskFromGrey(*mask);
}

Image CutOutManager::personStage(const QImage& photo) const {
    const std::optional<QImage> mask = sources_.person ? sources_.person(photo) : std::nullopt;
    // Throws noSubject when there is no source, no mask, or coverage below 2%; the cascade then
    // tries the next stage.
    if (!mask || mask->isNull()) throw Failure(CutOutError::noSubject);
    if (maskedCoverage(*mask, photo) < kLeastCoverage) throw Failure(CutOutError::noSubject);
    return VisionBitmaps::maskFromGrey(*mask);
}

Image CutOutManager::saliencyStage(const QImage& photo) const {
    // A failing request is no failure by itself: the other map may still come.
    std::optional<QImage> heat;
    try {
        if (sources_.attention) heat = sources_.attention(photo);
    } catch (const std::exception&) {
    }
    if (!heat || heat->isNull()) {
        try {
            if (sources_.objectness) heat = sources_.objectness(photo);
        } catch (const std::exception&) {
        }
    }
    if (!heat || heat->isNull()) throw Failure(CutOutError::noSubject);
    // Contrast 2.4 and brightness 0.05 about mid grey, then the 0.28 threshold.
    QImage contrasted = heat->convertToFormat(QImage::Format_Grayscale8);
    QImage binary(contrasted.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < contrasted.height(); ++y) {
        uchar* row = contrasted.scanLine(y);
        uchar* bin = binary.scanLine(y);
        for (int x = 0; x < contrasted.width(); ++x) {
            // Stretches the heat about mid grey. For example, 0.50 becomes (0.50 + 0.05 − 0.5) ×
            // 2.4 + 0.5 = 0.62 and is kept, while 0.30 becomes 0.14 and is dropped. The cut-off of
            // 0.28 matches a raw value of about 0.36.
            const double v = std::clamp((row[x] / 255.0 + 0.05 - 0.5) * 2.4 + 0.5, 0.0, 1.0);
            row[x] = uchar(std::lround(v * 255));
            bin[x] = v > 0.28 ? 255 : 0;
        }
    }
    if (maskedCoverage(binary, photo) < kLeastCoverage) throw Failure(CutOutError::noSubject);
    // The binary image serves only the coverage check; the returned mask is the contrasted grey
    // passed through colorThreshold at the same 0.28.
    return colorThreshold(VisionBitmaps::maskFromGrey(contrasted), 0.28);
}

Image CutOutManager::edgeRemovalMask(const QImage& photo, int tolerance) const {
    // Photos narrower or shorter than 3 px, or a flood that returns nothing, fail as renderFailed.
    // A remaining count of 100 or less counts as finding no subject.
    if (photo.width() < 3 || photo.height() < 3) throw Failure(CutOutError::renderFailed);
    const std::optional<vision::FloodErasure> flood = vision::floodFromBorder(rgbaOf(photo), tolerance);
    if (!flood) throw Failure(CutOutError::renderFailed);
    if (flood->remaining <= 100) throw Failure(CutOutError::noSubject);
    return VisionBitmaps::maskFromGrey(flood->kept);
}

Image CutOutManager::floodEraseMask(const QImage& photo, QPointF seed, int tolerance) const {
    const int w = photo.width(), h = photo.height();
    if (w < 3 || h < 3) throw Failure(CutOutError::renderFailed);
    // Non-finite seed coordinates fall back to 0, the top or left edge.
    const double sx = std::isfinite(seed.x()) ? seed.x() : 0, sy = std::isfinite(seed.y()) ? seed.y() : 0;
    // Turns fractions into pixels, clamped to the image. For example, a seed of (0.5, 0.25) on 400
    // × 300 gives (200, 75), and a fraction of 1.0 gives 400, which is clamped to 399.
    const int x = int(std::clamp(std::trunc(sx * w), 0.0, double(w - 1)));
    const int y = int(std::clamp(std::trunc(sy * h), 0.0, double(h - 1)));
    const std::optional<vision::FloodErasure> flood =
        vision::floodFromSeed(rgbaOf(photo), x, y, std::clamp(tolerance, 1, 180));
    if (!flood) throw Failure(CutOutError::renderFailed);
    // The seed flood accepts a remaining count down to 51, a lower bar than the border flood's
    // 101.
    if (flood->remaining <= 50) throw Failure(CutOutError::noSubject);
    return VisionBitmaps::maskFromGrey(flood->kept);
}

// ---- Cascades ---------------------------------------------------------------

Image CutOutManager::subjectMask(const QImage& photo) const {
    // Each stage's exception is swallowed so the next stage is tried; only the final
    // edgeRemovalMask is left uncaught, so its Failure reaches the caller.
    try {
        if (std::optional<Image> m = instanceStage(photo)) return *m;
    } catch (const std::exception&) {
    }
    try {
        return personStage(photo);
    } catch (const std::exception&) {
    }
    try {
        return saliencyStage(photo);
    } catch (const std::exception&) {
    }
    return edgeRemovalMask(photo, kCascadeTolerance);
}

// Same cascade as subjectMask without the saliency stage, ending in the border flood at the
// caller's tolerance held to 1…180.
Image CutOutManager::magicEraseMask(const QImage& photo, int tolerance) const {
    try {
        if (std::optional<Image> m = instanceStage(photo)) return *m;
    } catch (const std::exception&) {
    }
    try {
        return personStage(photo);
    } catch (const std::exception&) {
    }
    return edgeRemovalMask(photo, std::clamp(tolerance, 1, 180));
}

Image CutOutManager::cutOutSubject(const QImage& photo) const {
    // Crops again to (0, 0, w, h) of the photo's pixels, so the result covers the photo's pixel
    // rectangle.
    return applyMask(subjectMask(photo), VisionBitmaps::imageFromBitmap(photo)).cropped(pixelRect(photo));
}

Image CutOutManager::removeBackground(const QImage& photo, const BackgroundFill& fill) const {
    // Cuts out first, then lays the fill under the result; a transparent fill returns the cut-out
    // as it is.
    return withBackground(cutOutSubject(photo), fill);
}

Image CutOutManager::magicErase(const QImage& photo, int tolerance) const {
    // applyMask already crops to the photo image's extent, so no further crop follows here or in
    // the two operations below.
    return applyMask(magicEraseMask(photo, tolerance), VisionBitmaps::imageFromBitmap(photo));
}

Image CutOutManager::floodErase(const QImage& photo, QPointF seedNormalized, int tolerance) const {
    return applyMask(floodEraseMask(photo, seedNormalized, tolerance), VisionBitmaps::imageFromBitmap(photo));
}

Image CutOutManager::edgeBackgroundRemoval(const QImage& photo, int tolerance) const {
    return applyMask(edgeRemovalMask(photo, tolerance), VisionBitmaps::imageFromBitmap(photo));
}
