// The perspective and warp edit: handles moved over a live preview, then
// committed as one undo step or dropped.
#include "app/editor/geometry/TransformRenderer.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/TiledImage.h"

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

void ImageEditorViewModel::updateTransformCorner(int at, QPointF normalizedUI) {
    std::optional<TransformEditSession> session = crop().transformSession();
    if (!session) return;
    session->setCorner(at, normalizedUI);
    crop().transformSession = std::move(session);
    refreshTransformPreview();
}

void ImageEditorViewModel::updateTransformMesh(int at, QPointF normalizedUI) {
    std::optional<TransformEditSession> session = crop().transformSession();
    if (!session) return;
    session->setMeshPoint(at, normalizedUI);
    crop().transformSession = std::move(session);
    refreshTransformPreview();
}

void ImageEditorViewModel::refreshTransformPreview() {
    const std::optional<TransformEditSession>& session = crop().transformSession();
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!session || !source) return;
    // Transform the working image at the preview's size rather than the full
    // photo: the picture is the same and a handle move stays quick. The
    // scaled copy is the one the normal preview keeps, made here if needed.
    const imaging::Rect full = ImageProcessingManager::safeExtent(*source);
    const double longEdge = std::max(full.width, full.height);
    const double bound = std::max(previewLongEdgeLimit(), 256.0);
    imaging::Image base = *source;
    if (bound < longEdge) {
        const double scale = bound / longEdge;
        if (!previewProxy_ || !previewProxy_->source.isSameRecipe(*source) || previewProxy_->scale != scale) {
            const imaging::Image scaled = source->transformed(imaging::AffineTransform::scale(scale, scale));
            previewProxy_ = PreviewProxy{*source, scale, imaging::TiledImage::materialize(scaled, *processor.context())};
        }
        base = previewProxy_->tiles.image();
    }
    const std::optional<imaging::Image> rendered = TransformRenderer::renderTransform(*session, base);
    if (!rendered) return;
    // Over a clear picture of the whole photo, so the bitmap keeps the photo's
    // frame and the handles stay on the points they moved.
    const imaging::Rect e = base.extent();
    const imaging::Image framed =
        imaging::sourceOverCompositing(rendered->cropped(e), imaging::constantColor(imaging::Color(0, 0, 0, 0)).cropped(e));
    // The scaled copy's whole-pixel edge may pass the bound by a pixel: no second scaling for that.
    const imaging::Rect framedExtent = ImageProcessingManager::safeExtent(framed);
    QImage bitmap = processor.makeCGImage(framed, std::max(bound, std::max(framedExtent.width, framedExtent.height)));
    if (bitmap.isNull()) return;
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
    crop().transformSession = std::nullopt;
    resetAdjustmentsAfterCommit();
    statusText = title(session->kind) + QStringLiteral(" applied");
}

void ImageEditorViewModel::cancelTransformEdit() {
    crop().transformSession = std::nullopt;
    renderPreviewImmediately();
    statusText = QStringLiteral("Transform cancelled");
}
