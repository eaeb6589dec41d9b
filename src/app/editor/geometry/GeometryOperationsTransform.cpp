// The perspective and warp edit: handles moved over a live preview, then
// committed as one undo step or dropped.
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/vision/VisionPart.h"
#include "app/editor/geometry/CropPart.h"

#include "app/editor/geometry/TransformRenderer.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <algorithm>

void GeometryOps::beginTransformEdit(ImageEditorViewModel& editor, TransformEditKind kind) {
    if (!editor.hasDocument()) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    editor.crop().isCropping = false;
    editor.crop().transformSession = TransformEditSession::identity(kind);
    refreshTransformPreview(editor);
    editor.statusText = title(kind) + QStringLiteral(" \u2014 drag handles, then Apply");
}

void GeometryOps::updateTransformCorner(ImageEditorViewModel& editor, int at, QPointF normalizedUI,
                                        double previewLongEdge) {
    std::optional<TransformEditSession> session = editor.crop().transformSession();
    if (!session) return;
    session->setCorner(at, normalizedUI);
    editor.crop().transformSession = std::move(session);
    refreshTransformPreview(editor, previewLongEdge);
}

void GeometryOps::updateTransformMesh(ImageEditorViewModel& editor, int at, QPointF normalizedUI,
                                      double previewLongEdge) {
    std::optional<TransformEditSession> session = editor.crop().transformSession();
    if (!session) return;
    session->setMeshPoint(at, normalizedUI);
    editor.crop().transformSession = std::move(session);
    refreshTransformPreview(editor, previewLongEdge);
}

void GeometryOps::refreshTransformPreview(ImageEditorViewModel& editor, double previewLongEdge) {
    const std::optional<TransformEditSession>& session = editor.crop().transformSession();
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!session || !source) return;
    // Transform the working image at the preview's size rather than the full
    // photo: the picture is the same and a handle move stays quick. The
    // scaled copy lasts as long as the session; a drag renders from a
    // smaller copy of its own.
    const imaging::Rect full = ImageProcessingManager::safeExtent(*source);
    const double longEdge = std::max(full.width, full.height);
    const double standard = std::max(editor.previewLongEdgeLimit(), 256.0);
    const bool reduced = previewLongEdge > 0 && previewLongEdge < std::min(standard, longEdge);
    const double bound = reduced ? std::max(previewLongEdge, 256.0) : standard;
    imaging::Image base = *source;
    if (bound < longEdge) base = editor.transformPreviewSource(*source, bound / longEdge, reduced);
    // Framed like the photo, so the bitmap keeps its size and the handles
    // stay on the points they moved.
    const std::optional<imaging::Image> rendered = TransformRenderer::renderFramed(*session, base);
    if (!rendered) return;
    // The scaled copy's whole-pixel edge may pass the bound by a pixel: no second scaling for that.
    const imaging::Rect framedExtent = ImageProcessingManager::safeExtent(*rendered);
    QImage bitmap =
        editor.processor.makeCGImage(*rendered, std::max(bound, std::max(framedExtent.width, framedExtent.height)));
    if (bitmap.isNull()) return;
    if (reduced) {
        // Shown at the size of the full preview, which the canvas lays out by.
        const double s = std::min(standard, longEdge) / longEdge;
        const double fullWidth =
            ImageProcessingManager::safeExtent(source->transformed(imaging::AffineTransform::scale(s, s))).width;
        if (fullWidth > 0) bitmap.setDevicePixelRatio(bitmap.width() / fullWidth);
    }
    editor.previewImage = std::move(bitmap);
}

void GeometryOps::applyTransformEdit(ImageEditorViewModel& editor) {
    const std::optional<TransformEditSession> session = editor.crop().transformSession();
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!session || !source || !TransformRenderer::renderTransform(*session, *source)) {
        editor.statusText = QStringLiteral("Nothing to apply");
        return;
    }
    // The session ends when the result lands: a cancelled commit leaves it open
    // to apply again, and a second Apply meanwhile finds none and adds nothing.
    CommitJob job;
    job.name = title(session->kind);
    job.recipe = [&editor](const imaging::Image& photo) -> std::optional<imaging::Image> {
        const std::optional<TransformEditSession> current = editor.crop().transformSession();
        if (!current) return std::nullopt;
        const std::optional<imaging::Image> rendered = TransformRenderer::renderTransform(*current, photo);
        if (!rendered) return std::nullopt;
        return rendered->cropped(photo.extent());
    };
    job.committed = [&editor, name = job.name] {
        editor.vision().forgetRecognizedText();
        editor.crop().transformSession = std::nullopt;
        editor.dropTransformPreviewSources();
        editor.resetAdjustmentsAfterCommit();
        editor.statusText = name + QStringLiteral(" applied");
    };
    CommitJobs::start(editor, std::move(job));
}

void GeometryOps::cancelTransformEdit(ImageEditorViewModel& editor) {
    editor.crop().transformSession = std::nullopt;
    editor.dropTransformPreviewSources();
    editor.renderPreviewImmediately();
    editor.statusText = QStringLiteral("Transform cancelled");
}
