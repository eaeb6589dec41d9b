// The perspective and warp edit: handles moved over a live preview, then
// committed as one undo step or dropped.
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/vision/VisionPart.h"
#include "app/editor/geometry/CropPart.h"

#include "app/editor/geometry/TransformRenderer.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include "platform/imaging/TiledImage.h"
#include "platform/tasks/WorkExecutor.h"

#include <algorithm>
#include <exception>
#include <memory>

void GeometryOps::beginTransformEdit(ImageEditorViewModel& editor, TransformEditKind kind) {
    if (!editor.hasDocument()) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    editor.crop().isCropping = false;
    ++editor.crop().transformSessionSerial;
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
    CropPart& crop = editor.crop();
    const std::optional<TransformEditSession>& session = crop.transformSession();
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!session || !source) return;
    if (crop.transformPreviewRendering) {
        crop.transformPreviewAskedAgain = previewLongEdge;
        return;
    }
    // Transform the working image at the preview's size rather than the full
    // photo: the picture is the same and a handle move stays quick. The
    // scaled copy lasts as long as the session; a drag renders from a
    // smaller copy of its own.
    const imaging::Rect full = ImageProcessingManager::safeExtent(*source);
    const double longEdge = std::max(full.width, full.height);
    const double standard = std::max(editor.previewLongEdgeLimit(), 256.0);
    const bool reduced = previewLongEdge > 0 && previewLongEdge < std::min(standard, longEdge);
    const double bound = reduced ? std::max(previewLongEdge, 256.0) : standard;
    const double scale = bound / longEdge;
    const bool scales = bound < longEdge;
    const std::optional<imaging::Image> kept =
        scales ? editor.keptTransformPreviewSource(*source, scale, reduced) : std::nullopt;
    // Shown at the size of the full preview, which the canvas lays out by.
    double fullWidth = 0;
    if (reduced) {
        const double s = std::min(standard, longEdge) / longEdge;
        fullWidth = ImageProcessingManager::safeExtent(source->transformed(imaging::AffineTransform::scale(s, s))).width;
    }

    struct Rendered {
        std::optional<imaging::TiledImage> scaledCopy;
        QImage bitmap;
    };
    crop.transformPreviewRendering = true;
    const quint64 serial = crop.transformSessionSerial;
    const ImageEditorViewModel::WorkToken token = editor.currentWorkToken();
    editor.startWork([&editor, session = *session, source = *source, kept, scales, scale, bound, reduced, fullWidth,
                      context = editor.processor.context(), processor = editor.processor, serial,
                      token]() -> WorkExecutor::Delivery {
        auto out = std::make_shared<Rendered>();
        // Whatever happens here, a delivery comes: it ends the render in flight.
        try {
            imaging::Image base = source;
            if (kept) {
                base = *kept;
            } else if (scales) {
                out->scaledCopy = imaging::TiledImage::materialize(
                    source.transformed(imaging::AffineTransform::scale(scale, scale)), *context,
                    imaging::TiledImage::Keep::eightBitCopy);
                base = out->scaledCopy->image();
            }
            // Framed like the photo, so the bitmap keeps its size and the handles
            // stay on the points they moved.
            if (const std::optional<imaging::Image> rendered = TransformRenderer::renderFramed(session, base)) {
                // The scaled copy's whole-pixel edge may pass the bound by a pixel: no second scaling for that.
                const imaging::Rect framedExtent = ImageProcessingManager::safeExtent(*rendered);
                out->bitmap = processor.makeCGImage(*rendered,
                                                    std::max(bound, std::max(framedExtent.width, framedExtent.height)));
                if (!out->bitmap.isNull() && reduced && fullWidth > 0)
                    out->bitmap.setDevicePixelRatio(out->bitmap.width() / fullWidth);
            }
        } catch (const std::exception&) {
            out = std::make_shared<Rendered>();  // nothing shown; the handles stay usable
        }
        return [&editor, out, source, scale, reduced, serial, token] {
            CropPart& crop = editor.crop();
            crop.transformPreviewRendering = false;
            // Only into the edit it was rendered for, on the photo it was rendered from.
            if (crop.transformSessionSerial == serial && crop.transformSession() && editor.isUnchanged(token)) {
                if (out->scaledCopy) editor.keepTransformPreviewSource(source, scale, reduced, *out->scaledCopy);
                if (!out->bitmap.isNull()) editor.previewImage = std::move(out->bitmap);
            }
            // Asked for meanwhile (handles moved, or another edit opened): the newest state renders now.
            if (const std::optional<double> again = crop.transformPreviewAskedAgain) {
                crop.transformPreviewAskedAgain.reset();
                refreshTransformPreview(editor, *again);
            }
        };
    });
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
        ++editor.crop().transformSessionSerial;
        editor.dropTransformPreviewSources();
        editor.resetAdjustmentsAfterCommit();
        editor.statusText = name + QStringLiteral(" applied");
    };
    CommitJobs::start(editor, std::move(job));
}

void GeometryOps::cancelTransformEdit(ImageEditorViewModel& editor) {
    editor.crop().transformSession = std::nullopt;
    ++editor.crop().transformSessionSerial;
    editor.dropTransformPreviewSources();
    editor.renderPreviewImmediately();
    editor.statusText = QStringLiteral("Transform cancelled");
}
