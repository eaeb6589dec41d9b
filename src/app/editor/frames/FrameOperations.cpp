// The frame category: a live preview of the picked frame and its bake.

#include "app/editor/frames/FrameOperations.h"

#include "app/editor/adjustments/AdjustmentStages.h"
#include "app/editor/frames/FrameGeometry.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "app/editor/looks/LooksPart.h"
#include "app/editor/vision/VisionPart.h"
#include "app/editor/looks/FilterPreset.h"

#include <algorithm>

namespace {

constexpr double kPreviewLongEdge = 4096;

// A frame that would make the photo larger than the editor can keep is
// refused rather than collapsing the photo to one pixel.
std::optional<QString> tooLargeStatus(PhotoFrameStyle style, const imaging::Rect& extent) {
    const FrameLayout layout = FrameGeometry::layout(style, extent.width, extent.height);
    if (FrameGeometry::fitsLimit(layout)) return std::nullopt;
    return QStringLiteral("%1 frame not applied — the photo would be %2 × %3 pixels, over the 30000-pixel limit")
        .arg(title(style))
        .arg(layout.canvasWidth)
        .arg(layout.canvasHeight);
}

}  // namespace

void FrameOps::refreshFrameLivePreview(ImageEditorViewModel& editor) {
    const PhotoFrameStyle style = editor.looks().selectedFrame.get();
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (style == PhotoFrameStyle::none || !source) {
        editor.frameLivePreviewImage = std::nullopt;
        editor.looks().framePreviewSource.reset();
        return;
    }
    const imaging::Rect extent = ImageProcessingManager::safeExtent(*source);
    if (const std::optional<QString> refusal = tooLargeStatus(style, extent)) {
        editor.frameLivePreviewImage = std::nullopt;
        editor.statusText = *refusal;
        return;
    }
    const ColorAdjustments with = editor.adjustments.get();
    const FrameLayout layout = FrameGeometry::layout(style, extent.width, extent.height);
    const double scale = kPreviewLongEdge / std::max(layout.canvasWidth, layout.canvasHeight);

    imaging::Image framed;
    if (scale >= 1 || readsNeighbouringPixels(with)) {
        // Small enough as it is, or a stage must see the full-size pixels first.
        framed = editor.frameText.applyFrame(style, editor.renderAdjustedWithMasks(*source, with));
    } else {
        // Frame a scaled copy at the preview's scale: the same picture as the
        // full-size frame scaled down, without rendering the full size. The
        // copy is kept while frames are tried one after another.
        std::optional<LooksPart::FramePreviewSource>& cached = editor.looks().framePreviewSource;
        if (!cached || !cached->source.isSameRecipe(*source) || cached->scale != scale) {
            const imaging::Image scaled = source->transformed(imaging::AffineTransform::scale(scale, scale));
            cached = LooksPart::FramePreviewSource{
                *source, scale,
                imaging::TiledImage::materialize(scaled, *editor.processor.context(),
                                                 imaging::TiledImage::Keep::eightBitCopy)};
        }
        const imaging::Image proxy = cached->tiles.image();
        imaging::Image adjusted = editor.processor.render(proxy, with);
        if (const std::optional<imaging::Image> mask = editor.activeAdjustmentMaskCIImage()) {
            const imaging::Image scaledMask =
                imaging::affineTransform(*mask, imaging::AffineTransform::scale(scale, scale));
            adjusted = imaging::crop(imaging::blendWithMask(adjusted, proxy, scaledMask), proxy.extent());
        }
        framed = editor.frameText.applyFrame(style, adjusted, extent.width, extent.height, scale);
    }
    QImage bitmap = editor.processor.makeCGImage(framed, kPreviewLongEdge);
    if (bitmap.isNull()) {
        editor.frameLivePreviewImage = std::nullopt;
        return;
    }
    editor.frameLivePreviewImage = std::move(bitmap);
    editor.statusText = QStringLiteral("Frame preview: ") + title(style) + QStringLiteral(" — Apply to bake");
}

void FrameOps::applySelectedFrame(ImageEditorViewModel& editor) {
    const std::optional<imaging::Image> composed = editor.renderedCIImageWithoutFigures();
    if (!composed) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    const PhotoFrameStyle style = editor.looks().selectedFrame.get();
    if (style == PhotoFrameStyle::none) {
        editor.statusText = QStringLiteral("Pick a frame style first");
        return;
    }
    if (const std::optional<QString> refusal = tooLargeStatus(style, ImageProcessingManager::safeExtent(*composed))) {
        editor.frameLivePreviewImage = std::nullopt;
        editor.statusText = *refusal;
        return;
    }
    CommitJob job;
    job.name = QStringLiteral("Frame");
    // The photo with its adjustments as they are when the commit's turn comes.
    job.recipe = [&editor, style](const imaging::Image&) -> std::optional<imaging::Image> {
        const std::optional<imaging::Image> photo = editor.renderedCIImageWithoutFigures();
        if (!photo) return std::nullopt;
        if (const std::optional<QString> refusal = tooLargeStatus(style, ImageProcessingManager::safeExtent(*photo))) {
            editor.statusText = *refusal;
            return std::nullopt;
        }
        return editor.frameText.applyFrame(style, *photo);
    };
    job.committed = [&editor, style] {
        editor.vision().forgetRecognizedText();
        editor.resetAdjustmentsAfterCommit();
        editor.looks().selectedFilter = FilterPreset::original;
        editor.frameLivePreviewImage = std::nullopt;
        editor.looks().framePreviewSource.reset();  // made from the photo before the frame
        editor.statusText = QStringLiteral("Frame applied: ") + title(style);
    };
    CommitJobs::start(editor, std::move(job));
}
