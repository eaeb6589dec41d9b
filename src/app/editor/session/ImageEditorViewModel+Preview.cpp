// The preview bitmap, the full-resolution result and the masked adjustment render.
// Preview renders run on a worker from a snapshot of the source, the
// adjustments, the masks and the scaled source; the result is installed only
// while its render generation is the newest and its photo is still open.

#include "app/core/AppSettings.h"
#include "app/editor/adjustments/AdjustmentStages.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/figures/FigureRendering.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"

#include <algorithm>
#include <cmath>
#include <utility>

std::optional<imaging::Image> ImageEditorViewModel::currentSourceImage() const {
    if (workingCIImage->has_value()) return *workingCIImage.get();
    if (const ImageDocumentRef& doc = document.get()) return doc->originalCIImage;
    return std::nullopt;
}

void ImageEditorViewModel::schedulePreviewUpdate() { preview_.schedule(); }

double ImageEditorViewModel::previewLongEdgeLimit() { return AppSettings::previewQuality() * 3072.0 + 1024.0; }

void ImageEditorViewModel::renderPreviewImmediately() {
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!source) {
        previewImage = std::nullopt;
        isProcessing = vision().isCutOutRunning();  // a running cut-out stays busy
        return;
    }
    isProcessing = true;
    const quint64 generation = preview_.beginRender();
    // A render still running is stale now; the newest state renders when it ends.
    if (previewInFlight_) {
        previewRerunWanted_ = true;
        return;
    }
    startPreviewRender(*source, generation);
}

void ImageEditorViewModel::startPreviewRender(const imaging::Image& source, quint64 generation) {
    previewInFlight_ = true;
    const WorkToken token = currentWorkToken();
    startWork([this, processor = processor, source, with = adjustments.get(), mask = activeAdjustmentMaskCIImage(),
               limit = previewLongEdgeLimit(), proxy = previewProxy_, generation, token,
               spare = std::exchange(previewSpare_, QImage())]() mutable -> WorkExecutor::Delivery {
        std::optional<QImage> bitmap;
        try {
            bitmap = renderPreviewBitmap(processor, source, with, mask, limit, proxy, std::move(spare));
        } catch (const std::exception&) {
            bitmap.reset();  // reported as a failed render
        }
        return [this, generation, token, bitmap = std::move(bitmap), proxy = std::move(proxy)] {
            previewInFlight_ = false;
            // The scaled source is worth keeping whenever it still matches, even
            // from a render whose picture is stale.
            const std::optional<imaging::Image> current = currentSourceImage();
            if (proxy && current && proxy->source.isSameRecipe(*current)) previewProxy_ = proxy;
            if (!preview_.isCurrent(generation)) {
                // a newer render owns the preview and the busy flag
                if (!previewRerunWanted_) return;
                previewRerunWanted_ = false;
                if (!current) {
                    previewImage = std::nullopt;
                    isProcessing = vision().isCutOutRunning();  // a running cut-out stays busy
                    return;
                }
                startPreviewRender(*current, preview_.generation());
                return;
            }
            if (isSameDocument(token)) showRenderedPreview(bitmap);
            isProcessing = vision().isCutOutRunning();  // a running cut-out stays busy
        };
    });
}

void ImageEditorViewModel::showRenderedPreview(const std::optional<QImage>& bitmap) {
    if (!bitmap) {
        statusText = QStringLiteral("Preview render failed");
        return;
    }
    // The bitmap it replaces is rendered into again by the next render, once
    // the views have let go of it; the one kept before is let go of on a
    // worker (tens of megabytes).
    auto replaced = std::make_shared<QImage>(std::exchange(previewSpare_, QImage()));
    if (const OptionalBitmap& old = previewImage.get()) previewSpare_ = *old;
    previewImage = *bitmap;
    releaseOnWorker(std::move(replaced));
}

namespace {
// The bitmap of `image`, scaled down to `limit` on its long edge as
// makeCGImage scales, rendered as ARGB32 premultiplied into `into`.
std::optional<QImage> renderArgbBitmap(const ImageProcessingManager& processor, const imaging::Image& image,
                                       double limit, QImage into) {
    imaging::Rect r = ImageProcessingManager::safeExtent(image);
    const double bound = std::isnan(limit) ? 256.0 : std::max(limit, 256.0);
    const double longEdge = std::max(r.width, r.height);
    imaging::Image target = image;
    if (bound < longEdge) {
        const double k = bound / longEdge;
        target = image.transformed(imaging::AffineTransform::scale(k, k));
        r = ImageProcessingManager::safeExtent(target);
    }
    if (!processor.context()->renderToARGB32(target, r, into) || into.isNull()) return std::nullopt;
    return into;
}
}  // namespace

std::optional<QImage> ImageEditorViewModel::renderPreviewBitmap(const ImageProcessingManager& processor,
                                                                 const imaging::Image& source,
                                                                 const ColorAdjustments& with,
                                                                 const std::optional<imaging::Image>& mask,
                                                                 double limit, std::optional<PreviewProxy>& proxy,
                                                                 QImage reuse) {
    const imaging::Rect extent = ImageProcessingManager::safeExtent(source);
    const double longEdge = std::max(extent.width, extent.height);
    const double bound = std::max(limit, 256.0);
    // A stage that reads neighbouring pixels must see the full-size image
    // before it is scaled down.
    if (bound >= longEdge || readsNeighbouringPixels(with)) {
        if (proxy && !proxy->source.isSameRecipe(source)) proxy.reset();
        return renderArgbBitmap(processor, adjustedWithMask(processor, source, with, mask), limit, std::move(reuse));
    }

    // Every remaining stage works pixel by pixel, so scaling first gives the
    // same picture: keep the scaled working image and reuse it while only the
    // adjustments change (a slider drag re-renders the small image only).
    const double scale = bound / longEdge;
    if (!proxy || !proxy->source.isSameRecipe(source) || proxy->scale != scale) {
        // Scaled exactly as the bitmap render scales a full-size result.
        const imaging::Image scaled = source.transformed(imaging::AffineTransform::scale(scale, scale));
        proxy = PreviewProxy{source, scale,
                             imaging::TiledImage::materialize(scaled, *processor.context(),
                                                              imaging::TiledImage::Keep::eightBitCopy)};
    }
    const imaging::Image proxyImage = proxy->tiles.image();
    const imaging::AffineTransform toProxy = imaging::AffineTransform::scale(scale, scale);
    imaging::Image output = processor.render(proxyImage, with);
    if (mask) {
        const imaging::Image scaledMask = imaging::affineTransform(*mask, toProxy);
        output = imaging::crop(imaging::blendWithMask(output, proxyImage, scaledMask), proxyImage.extent());
    }
    const imaging::Rect proxyExtent = ImageProcessingManager::safeExtent(proxyImage);
    return renderArgbBitmap(processor, output, std::max(bound, std::max(proxyExtent.width, proxyExtent.height)),
                            std::move(reuse));
}

void ImageEditorViewModel::updatePreviewProxy(const imaging::Image& previous, const imaging::Image& next,
                                              const imaging::Rect& changed) {
    if (!previewProxy_ || !previewProxy_->source.isSameRecipe(previous)) return;
    if (!(next.extent() == previous.extent())) {
        previewProxy_.reset();
        return;
    }
    // A commit confined to a region changes only the proxy pixels whose
    // bilinear samples reach into it: re-render those, share the rest.
    const double scale = previewProxy_->scale;
    const imaging::AffineTransform toProxy = imaging::AffineTransform::scale(scale, scale);
    const imaging::Rect region = toProxy.apply(changed).insetBy(-2, -2).integral();
    previewProxy_->tiles =
        previewProxy_->tiles.replacingRegion(next.transformed(toProxy), region, *processor.context());
    previewProxy_->source = next;
}

std::optional<imaging::Image> ImageEditorViewModel::renderedCIImage() const {
    std::optional<imaging::Image> adjusted = renderedCIImageWithoutFigures();
    if (!adjusted || figures().figureStrokes->empty()) return adjusted;
    return FigureRendering::renderFigures(figures().figureStrokes.get(), *adjusted);
}

std::optional<imaging::Image> ImageEditorViewModel::renderedCIImageWithoutFigures() const {
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!source) return std::nullopt;
    return renderAdjustedWithMasks(*source, adjustments.get());
}

OptionalBitmap ImageEditorViewModel::pristinePreviewImage() const {
    const ImageDocumentRef& doc = document.get();
    if (!doc) return std::nullopt;
    QImage bitmap = processor.makeCGImage(doc->pristineCIImage, 4096);
    if (bitmap.isNull()) return std::nullopt;
    return bitmap;
}

std::optional<imaging::Image> ImageEditorViewModel::activeAdjustmentMaskCIImage() const {
    const OptionalImage& film = masks().filmMaskCIImage.get();
    const OptionalImage& colour = masks().colorMaskCIImage.get();
    if (film && colour) return imaging::maximumCompositing(*film, *colour);
    if (film) return *film;
    if (colour) return *colour;
    return std::nullopt;
}

imaging::Image ImageEditorViewModel::renderAdjustedWithMasks(const imaging::Image& source,
                                                             const ColorAdjustments& with) const {
    return adjustedWithMask(processor, source, with, activeAdjustmentMaskCIImage());
}

imaging::Image ImageEditorViewModel::adjustedWithMask(const ImageProcessingManager& processor,
                                                      const imaging::Image& source, const ColorAdjustments& with,
                                                      const std::optional<imaging::Image>& mask) {
    const imaging::Image adjusted = processor.render(source, with);
    if (!mask) return adjusted;
    return imaging::crop(imaging::blendWithMask(adjusted, source, *mask), source.extent());
}
