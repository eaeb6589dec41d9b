// The frame category: a live preview of the picked frame and its bake.

#include "app/editor/frames/FrameOperations.h"

#include "app/editor/adjustments/AdjustmentStages.h"
#include "app/editor/frames/FrameGeometry.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/TiledImage.h"
#include "platform/tasks/WorkExecutor.h"
#include "app/editor/looks/LooksPart.h"
#include "app/editor/vision/VisionPart.h"
#include "app/editor/looks/FilterPreset.h"

#include <algorithm>
#include <memory>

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
    const quint64 request = ++editor.looks().framePreviewRequest;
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
    const ImageEditorViewModel::WorkToken token = editor.currentWorkToken();
    // Only the newest request, on the unchanged photo with the same frame, lands.
    auto current = [&editor, request, token, style] {
        return editor.looks().framePreviewRequest == request && editor.isUnchanged(token) &&
               editor.looks().selectedFrame.get() == style;
    };

    const bool direct = scale >= 1 || readsNeighbouringPixels(with);
    std::optional<LooksPart::FramePreviewSource>& cached = editor.looks().framePreviewSource;
    if (!direct && (!cached || !cached->source.isSameRecipe(*source) || cached->scale != scale)) {
        // Frame a scaled copy at the preview's scale: the same picture as the
        // full-size frame scaled down, without rendering the full size. The
        // copy is made on a worker and kept while frames are tried one after another.
        editor.startWork([&editor, source = *source, scale, context = editor.processor.context(),
                          current]() -> WorkExecutor::Delivery {
            const imaging::Image scaled = source.transformed(imaging::AffineTransform::scale(scale, scale));
            auto made = std::make_shared<LooksPart::FramePreviewSource>(LooksPart::FramePreviewSource{
                source, scale, imaging::TiledImage::materialize(scaled, *context, imaging::TiledImage::Keep::eightBitCopy)});
            return [&editor, made, current] {
                if (!current()) return;
                editor.looks().framePreviewSource = *made;
                refreshFrameLivePreview(editor);
            };
        });
        return;
    }

    imaging::Image framed;
    if (direct) {
        // Small enough as it is, or a stage must see the full-size pixels first.
        framed = editor.frameText.applyFrame(style, editor.renderAdjustedWithMasks(*source, with));
    } else {
        const imaging::Image proxy = cached->tiles.image();
        imaging::Image adjusted = editor.processor.render(proxy, with);
        if (const std::optional<imaging::Image> mask = editor.activeAdjustmentMaskCIImage()) {
            const imaging::Image scaledMask =
                imaging::affineTransform(*mask, imaging::AffineTransform::scale(scale, scale));
            adjusted = imaging::crop(imaging::blendWithMask(adjusted, proxy, scaledMask), proxy.extent());
        }
        framed = editor.frameText.applyFrame(style, adjusted, extent.width, extent.height, scale);
    }
    // The bitmap renders on a worker; the canvas keeps what it showed until then.
    editor.startWork([&editor, framed, processor = editor.processor, style, current]() -> WorkExecutor::Delivery {
        auto bitmap = std::make_shared<QImage>(processor.makeCGImage(framed, kPreviewLongEdge));
        return [&editor, bitmap, style, current] {
            if (!current()) return;
            if (bitmap->isNull()) {
                editor.frameLivePreviewImage = std::nullopt;
                return;
            }
            editor.frameLivePreviewImage = std::move(*bitmap);
            editor.statusText = QStringLiteral("Frame preview: ") + title(style) + QStringLiteral(" — Apply to bake");
        };
    });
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
