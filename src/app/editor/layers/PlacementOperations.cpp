// Stickers as layers or baked in, and the magnifier lens baked into the photo.

#include "app/editor/layers/PlacementOperations.h"

#include "app/editor/layers/LayerCompositor.h"
#include "app/editor/layers/MagnifierLens.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/tools/ToolsPart.h"

#include <algorithm>
#include <cmath>

using imaging::AffineTransform;
using imaging::Image;
using imaging::Rect;

namespace {

// Sticker width as a share of the target width, for layers and baked stickers alike: 0.22 of a
// 4000 pixel photo is 880 pixels.
constexpr double stickerWidthFraction = 0.22;

}  // namespace

void placeSticker(ImageEditorViewModel& editor, const QImage& picture, QPointF at) {
    LayerOps::addImageLayer(editor, picture, at, stickerWidthFraction);
}

bool coverPhotoWithPicture(ImageEditorViewModel& editor, const QImage& picture) {
    // Checked before queuing so a missing photo is reported at once and the call can return false;
    // the job checks again when it runs.
    const std::optional<Image> shown = editor.renderedCIImageWithoutFigures();
    if (!shown) {
        editor.statusText = QStringLiteral("Open a photo first");
        return false;
    }
    const Rect e = shown->extent();
    if (e.isEmpty() || e.isInfinite()) return false;
    const imaging::TiledImage pixels = layerPixelsFromPicture(picture, *editor.processor.context());
    if (pixels.isEmpty()) return false;
    const Image cover = pixels.image();
    // Laid over the photo as it is shown when the job's turn comes.
    CommitJob job;
    job.name = QStringLiteral("Cover Photo");
    // The recipe ignores the image it is given and starts from what the editor shows when the job
    // runs. It captures editor by reference, so the editor must outlive the job.
    job.recipe = [&editor, cover](const Image&) -> std::optional<Image> {
        const std::optional<Image> shown = editor.renderedCIImageWithoutFigures();
        if (!shown) return std::nullopt;
        const Rect e = shown->extent();
        if (e.isEmpty() || e.isInfinite()) return std::nullopt;
        const Rect c = cover.extent();
        // Moves the cover's corner to the origin, scales each axis separately, then moves it onto
        // the photo. A 100×50 cover over a 400×300 photo is scaled 4 across and 6 up, so
        // proportions are not kept.
        const AffineTransform fit = AffineTransform::translation(-c.minX(), -c.minY())
                                        .concatenating(AffineTransform::scale(e.width / c.width, e.height / c.height))
                                        .concatenating(AffineTransform::translation(e.minX(), e.minY()));
        // Clamped first, so the stretched edges stay opaque instead of fading out.
        const Image stretched = imaging::affineTransform(imaging::clampToExtent(cover), fit).cropped(e);
        return imaging::sourceOverCompositing(stretched, *shown).cropped(e);
    };
    CommitJobs::start(editor, std::move(job));
    return true;
}

void bakeStickerIntoImage(ImageEditorViewModel& editor, const QImage& picture, QPointF at) {
    const std::optional<Image> source = editor.currentSourceImage();
    if (!source || !std::isfinite(at.x()) || !std::isfinite(at.y())) return;
    const imaging::TiledImage pixels = layerPixelsFromPicture(picture, *editor.processor.context());
    if (pixels.isEmpty()) return;
    const Image sticker = pixels.image();
    CommitJob job;
    job.name = QStringLiteral("Bake Sticker");
    // Unlike the cover recipe, this one works on the image the job hands it and uses editor only
    // to report a refusal.
    job.recipe = [&editor, sticker, at](const Image& source) -> std::optional<Image> {
        const Rect e = source.extent();
        // s makes the sticker 22 % of the photo width: a 500 pixel sticker on a 4000 pixel photo
        // gets s = 1.76. The max keeps a zero-width sticker from dividing by zero.
        const double s = stickerWidthFraction * e.width / std::max(sticker.extent().width, 1.0);
        const Image scaled = imaging::affineTransform(sticker, AffineTransform::scale(s, s));
        const Rect box = scaled.extent();
        // Measured from the bottom left, as the callers give it.
        const double cx = e.minX() + at.x() * e.width, cy = e.minY() + at.y() * e.height;
        // Subtracting half the box and its origin puts the scaled sticker's centre exactly on (cx,
        // cy).
        const Image placed = imaging::affineTransform(
            scaled, AffineTransform::translation(cx - box.width / 2 - box.minX(), cy - box.height / 2 - box.minY()));
        // The photo grows to hold the sticker, but never past the editor's side limit.
        const Rect grown = e.united(placed.extent()).integral();
        if (grown.width > codecs::kMaxImageSide || grown.height > codecs::kMaxImageSide) {
            editor.statusText =
                QStringLiteral("Sticker not baked: the photo would be larger than 30000 pixels on a side");
            // Returning none gives the job no result to commit.
            return std::nullopt;
        }
        return imaging::sourceOverCompositing(placed, source);
    };
    job.committed = [&editor] { editor.statusText = QStringLiteral("Sticker baked into photo"); };
    CommitJobs::start(editor, std::move(job));
}

void placeMagnifier(ImageEditorViewModel& editor, QPointF at) {
    const std::optional<Image> source = editor.currentSourceImage();
    if (!source || !std::isfinite(at.x()) || !std::isfinite(at.y())) return;
    // Zoom and diameter are read now and captured by value, so later tool changes do not affect
    // the queued lens.
    const double zoom = editor.tools().magnifierZoom.get();
    const double diameter = editor.tools().magnifierDiameter.get();
    CommitJob job;
    job.name = QStringLiteral("Magnifier");
    job.recipe = [at, zoom, diameter](const Image& source) {
        const Rect e = source.extent();
        // at is measured from the top and the image from the bottom, hence 1 − y. At (0.5, 0.25)
        // on a 400×300 photo at the origin, this gives (200, 225).
        const imaging::Point center{e.minX() + at.x() * e.width, e.minY() + (1 - at.y()) * e.height};
        return magnifiedImage(source, center, diameter, zoom);
    };
    // The zoom shows one decimal, so 2 reads ×2.0.
    job.committed = [&editor, zoom] { editor.statusText = QStringLiteral("Magnifier ×") + QString::number(zoom, 'f', 1); };
    CommitJobs::start(editor, std::move(job));
}
