// The perspective and warp edit: handles moved over a live preview, then
// committed as one undo step or dropped.
#include "app/editor/geometry/TransformRenderer.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/TiledImage.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/vision/VisionPart.h"

#include <algorithm>

void ImageEditorViewModel::beginTransformEdit(TransformEditKind kind) {
    if (!hasDocument()) {
        statusText = QStringLiteral("Open a photo first");
        return;
    }
    crop().isCropping = false;
    crop().transformSession = TransformEditSession::identity(kind);
    refreshTransformPreview();
    statusText = title(kind) + QStringLiteral(" \u2014 drag handles, then Apply");
}

void ImageEditorViewModel::updateTransformCorner(int at, QPointF normalizedUI, double previewLongEdge) {
    std::optional<TransformEditSession> session = crop().transformSession();
    if (!session) return;
    session->setCorner(at, normalizedUI);
    crop().transformSession = std::move(session);
    refreshTransformPreview(previewLongEdge);
}

void ImageEditorViewModel::updateTransformMesh(int at, QPointF normalizedUI, double previewLongEdge) {
    std::optional<TransformEditSession> session = crop().transformSession();
    if (!session) return;
    session->setMeshPoint(at, normalizedUI);
    crop().transformSession = std::move(session);
    refreshTransformPreview(previewLongEdge);
}

void ImageEditorViewModel::refreshTransformPreview(double previewLongEdge) {
    const std::optional<TransformEditSession>& session = crop().transformSession();
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!session || !source) return;
    // Transform the working image at the preview's size rather than the full
    // photo: the picture is the same and a handle move stays quick. The
    // scaled copy lasts as long as the session; a drag renders from a
    // smaller copy of its own.
    const imaging::Rect full = ImageProcessingManager::safeExtent(*source);
    const double longEdge = std::max(full.width, full.height);
    const double standard = std::max(previewLongEdgeLimit(), 256.0);
    const bool reduced = previewLongEdge > 0 && previewLongEdge < std::min(standard, longEdge);
    const double bound = reduced ? std::max(previewLongEdge, 256.0) : standard;
    auto scaledCopy = [&](std::optional<PreviewProxy>& slot, double scale) {
        if (!slot || !slot->source.isSameRecipe(*source) || slot->scale != scale) {
            const imaging::Image scaled = source->transformed(imaging::AffineTransform::scale(scale, scale));
            slot = PreviewProxy{*source, scale,
                                imaging::TiledImage::materialize(scaled, *processor.context(),
                                                                 imaging::TiledImage::Keep::eightBitCopy)};
        }
        return slot->tiles.image();
    };
    imaging::Image base = *source;
    if (bound < longEdge) base = scaledCopy(reduced ? dragProxy_ : transformProxy_, bound / longEdge);
    // Framed like the photo, so the bitmap keeps its size and the handles
    // stay on the points they moved.
    const std::optional<imaging::Image> rendered = TransformRenderer::renderFramed(*session, base);
    if (!rendered) return;
    // The scaled copy's whole-pixel edge may pass the bound by a pixel: no second scaling for that.
    const imaging::Rect framedExtent = ImageProcessingManager::safeExtent(*rendered);
    QImage bitmap =
        processor.makeCGImage(*rendered, std::max(bound, std::max(framedExtent.width, framedExtent.height)));
    if (bitmap.isNull()) return;
    if (reduced) {
        // Shown at the size of the full preview, which the canvas lays out by.
        const double s = std::min(standard, longEdge) / longEdge;
        const double fullWidth =
            ImageProcessingManager::safeExtent(source->transformed(imaging::AffineTransform::scale(s, s))).width;
        if (fullWidth > 0) bitmap.setDevicePixelRatio(bitmap.width() / fullWidth);
    }
    previewImage = std::move(bitmap);
}

void ImageEditorViewModel::applyTransformEdit() {
    const std::optional<TransformEditSession> session = crop().transformSession();
    const std::optional<imaging::Image> source = currentSourceImage();
    std::optional<imaging::Image> rendered;
    if (session && source) rendered = TransformRenderer::renderTransform(*session, *source);
    if (!rendered) {
        statusText = QStringLiteral("Nothing to apply");
        return;
    }
    replaceWorkingImage(rendered->cropped(source->extent()), true);
    vision().forgetRecognizedText();
    crop().transformSession = std::nullopt;
    dragProxy_.reset();
    transformProxy_.reset();
    resetAdjustmentsAfterCommit();
    statusText = title(session->kind) + QStringLiteral(" applied");
}

void ImageEditorViewModel::cancelTransformEdit() {
    crop().transformSession = std::nullopt;
    dragProxy_.reset();
    transformProxy_.reset();
    renderPreviewImmediately();
    statusText = QStringLiteral("Transform cancelled");
}
