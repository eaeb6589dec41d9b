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
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/vision/VisionPart.h"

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
               limit = previewLongEdgeLimit(), generation, token,
               spare = std::exchange(previewSpare_, QImage())]() mutable -> WorkExecutor::Delivery {
        std::optional<QImage> bitmap;
        try {
            bitmap = renderPreviewBitmap(processor, source, with, mask, limit, std::move(spare));
        } catch (const std::exception&) {
            bitmap.reset();  // reported as a failed render
        }
        return [this, generation, token, bitmap = std::move(bitmap)] {
            previewInFlight_ = false;
            if (!preview_.isCurrent(generation)) {
                // a newer render owns the preview and the busy flag
                if (!previewRerunWanted_) return;
                previewRerunWanted_ = false;
                const std::optional<imaging::Image> current = currentSourceImage();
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
                                                                 double limit, QImage reuse) {
    const imaging::Rect extent = ImageProcessingManager::safeExtent(source);
    const double longEdge = std::max(extent.width, extent.height);
    const double bound = std::max(limit, 256.0);
    // A stage that reads neighbouring pixels must see the full-size image
    // before it is scaled down.
    if (bound >= longEdge || readsNeighbouringPixels(with))
        return renderArgbBitmap(processor, adjustedWithMask(processor, source, with, mask), limit, std::move(reuse));

    // Every remaining stage works pixel by pixel, so scaling first gives the
    // same picture: one pass samples the full-size tiles and colours only
    // the preview's pixels, and no scaled copy is kept between steps.
    const imaging::AffineTransform toPreview = imaging::AffineTransform::scale(bound / longEdge, bound / longEdge);
    const imaging::Image scaled = source.transformed(toPreview);
    imaging::Image output = processor.render(scaled, with);
    if (mask)
        output = imaging::crop(imaging::blendWithMask(output, scaled, imaging::affineTransform(*mask, toPreview)),
                               scaled.extent());
    const imaging::Rect scaledExtent = ImageProcessingManager::safeExtent(scaled);
    return renderArgbBitmap(processor, output, std::max(bound, std::max(scaledExtent.width, scaledExtent.height)),
                            std::move(reuse));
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

std::optional<imaging::Image> ImageEditorViewModel::keptTransformPreviewSource(const imaging::Image& source,
                                                                             double scale, bool forDrag) const {
    const std::optional<PreviewProxy>& slot = forDrag ? dragProxy_ : transformProxy_;
    if (!slot || !slot->source.isSameRecipe(source) || slot->scale != scale) return std::nullopt;
    return slot->tiles.image();
}

void ImageEditorViewModel::keepTransformPreviewSource(const imaging::Image& source, double scale, bool forDrag,
                                                      const imaging::TiledImage& tiles) {
    (forDrag ? dragProxy_ : transformProxy_) = PreviewProxy{source, scale, tiles};
}

void ImageEditorViewModel::dropTransformPreviewSources() {
    dragProxy_.reset();
    transformProxy_.reset();
}
