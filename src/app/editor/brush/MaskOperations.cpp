// Painting the film and colour masks that limit the live adjustments, their
// canvas overlay, baking the adjustments through them and clearing them.

#include "app/editor/brush/MaskOperations.h"

#include "app/editor/brush/AdjustmentMaskDab.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/selection/SelectionMasks.h"
#include "platform/imaging/Filters.h"
#include "platform/tasks/WorkExecutor.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"

#include <memory>

namespace {

// Both adjustment masks gone, with their painted tiles.
void dropMasks(MasksPart& m) {
    m.filmMaskCIImage = OptionalImage();
    m.colorMaskCIImage = OptionalImage();
    m.filmMaskTiles = {};
    m.colorMaskTiles = {};
    m.filmMaskEnabled = false;
    m.colorMaskEnabled = false;
}

}  // namespace

void MaskOps::startPaintingMask(ImageEditorViewModel& editor, MasksPart::Kind kind) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    MasksPart& m = editor.masks();
    m.startPainting(kind, source ? std::optional(source->extent()) : std::nullopt);
    const bool film = kind == MasksPart::Kind::film;
    const OptionalImage& mask = film ? m.filmMaskCIImage.get() : m.colorMaskCIImage.get();
    if (!mask || (film ? m.filmMaskTiles : m.colorMaskTiles).image.isSameRecipe(*mask)) return;
    // The tiles stand for the mask only while it is still this picture; a dab
    // that comes first renders the mask itself and this result is left unused.
    editor.startWork([&editor, blank = *mask, film]() -> WorkExecutor::Delivery {
        auto tiles = std::make_shared<imaging::TiledImage>(
            imaging::TiledImage::materialize(blank, *SelectionMasks::dataContext()));
        return [&editor, blank, film, tiles] {
            MasksPart& m = editor.masks();
            const OptionalImage& now = film ? m.filmMaskCIImage.get() : m.colorMaskCIImage.get();
            if (tiles->isEmpty() || !now || !now->isSameRecipe(blank)) return;
            (film ? m.filmMaskTiles : m.colorMaskTiles) = MasksPart::PaintedTiles{*tiles, blank};
        };
    });
}

void MaskOps::paintAdjustmentMask(ImageEditorViewModel& editor, QPointF at) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    MasksPart& m = editor.masks();
    const imaging::Rect e = source->extent();
    const QPointF center(at.x() + e.minX(), at.y() + e.minY());
    const bool film = m.filmMaskEnabled();

    // A new film mask starts from the colour mask when only that exists.
    imaging::Image start = imaging::Image::constantColor(imaging::Color::black());
    const MasksPart::PaintedTiles* stored = nullptr;
    if (film && m.filmMaskCIImage->has_value()) {
        start = *m.filmMaskCIImage.get();
        stored = &m.filmMaskTiles;
    } else if (m.colorMaskEnabled() && m.colorMaskCIImage->has_value()) {
        start = *m.colorMaskCIImage.get();
        stored = &m.colorMaskTiles;
    }
    // The tiles count only while the mask is still the picture they were stored as.
    const imaging::TiledImage* startTiles = stored && stored->image.isSameRecipe(start) ? &stored->tiles : nullptr;
    if (!(start.extent() == e)) {
        start = imaging::crop(start, e);
        startTiles = nullptr;
    }

    const imaging::TiledImage tiles = AdjustmentMaskDab::painted(
        start, startTiles, center, editor.brush().brushRadius(), editor.brush().brushHardness(), e);
    const MasksPart::PaintedTiles painted{tiles, tiles.image()};
    if (film) {
        m.filmMaskTiles = painted;
        m.filmMaskCIImage = OptionalImage(painted.image);
        editor.statusText = QStringLiteral("Painting film mask");
    } else {
        m.colorMaskTiles = painted;
        m.colorMaskCIImage = OptionalImage(painted.image);
        editor.statusText = QStringLiteral("Painting color mask");
    }
    m.showBrushMask = true;
    editor.schedulePreviewUpdate();
}

OptionalBitmap MaskOps::adjustmentMaskOverlayImage(const ImageEditorViewModel& editor) {
    const MasksPart& m = editor.masks();
    if (!m.showBrushMask() && !m.filmMaskEnabled() && !m.colorMaskEnabled()) return std::nullopt;
    const std::optional<imaging::Image> mask = editor.activeAdjustmentMaskCIImage();
    if (!mask) return std::nullopt;
    QImage bitmap = editor.processor.makeCGImage(AdjustmentMaskDab::overlay(*mask), 4096);
    if (bitmap.isNull()) return std::nullopt;
    return bitmap;
}

void MaskOps::applyMaskedFilm(ImageEditorViewModel& editor) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    // The masks as the preview showed them, both of them.
    const std::optional<imaging::Image> mask = editor.activeAdjustmentMaskCIImage();
    if (!mask) {
        editor.statusText = QStringLiteral("No mask");
        return;
    }
    // The adjustments and masks as they are when the job's turn comes.
    CommitJob job;
    job.name = QStringLiteral("Masked film/color");
    job.recipe = [&editor](const imaging::Image& source) -> std::optional<imaging::Image> {
        const std::optional<imaging::Image> mask = editor.activeAdjustmentMaskCIImage();
        if (!mask) {
            editor.statusText = QStringLiteral("No mask");
            return std::nullopt;
        }
        const imaging::Rect e = source.extent();
        const imaging::Image adjusted = editor.processor.render(source, editor.adjustments.get());
        return imaging::crop(imaging::blendWithMask(adjusted, source, AdjustmentMaskDab::hardened(*mask, e)), e);
    };
    job.committed = [&editor] {
        // Undo brings the pixels back with their adjustments.
        editor.resetAdjustmentsAfterCommit();
        dropMasks(editor.masks());
        editor.statusText = QStringLiteral("Masked film/color applied");
    };
    CommitJobs::start(editor, std::move(job));
}

void MaskOps::clearAdjustmentMasks(ImageEditorViewModel& editor) {
    dropMasks(editor.masks());
    editor.statusText = QStringLiteral("Masks cleared");
    editor.schedulePreviewUpdate();
}
