// The effect catalogue's dispatch and the completion every image effect shares.
#include "app/editor/effects/EffectOperations.h"

#include "app/editor/effects/EffectCatalogue.h"
#include "app/editor/effects/ImageUpscaler.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <cmath>

namespace {

bool tooLarge(const imaging::Rect& extent) {
    const imaging::Rect r = extent.integral();
    return !r.isFinite() || r.width > EffectCatalogue::maxSide || r.height > EffectCatalogue::maxSide;
}

QString tooLargeText(const QString& name) {
    return name + QStringLiteral(" not applied: the result would exceed 30000 pixels per side");
}

}  // namespace

void EffectOps::applyEditEffect(ImageEditorViewModel& editor, const QString& name) {
    applyEditEffect(editor, name, [] {});
}

void EffectOps::applyEditEffect(ImageEditorViewModel& editor, const QString& name, const std::function<void()>& done) {
    const std::function<void()> finish = done ? done : [] {};
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) {
        finish();
        return;
    }
    const EffectRow* row = EffectCatalogue::row(name);
    if (row && row->run) {
        row->run(editor, name, finish);
        return;
    }
    // Rendered on a worker from the photo as it is when the job's turn comes.
    CommitJob job;
    job.name = name;
    job.recipe = [&editor, name, row](const imaging::Image& source) -> std::optional<imaging::Image> {
        imaging::Image result;
        try {
            result = row ? row->image(EffectInput{source, name, editor}) : EffectCatalogue::defaultLook(source);
        } catch (const ImageUpscaler::TooLarge&) {
            editor.statusText = tooLargeText(name);
            return std::nullopt;
        }
        if (!row || row->croppedToSource) result = result.cropped(source.extent());
        // A side beyond what the editor keeps would collapse the photo: commit
        // nothing and keep the adjustments.
        if (tooLarge(result.extent())) {
            editor.statusText = tooLargeText(name);
            return std::nullopt;
        }
        return result;
    };
    job.committed = [&editor, name] {
        // Dropped, not baked in; undo brings them back with the pixels.
        editor.resetAdjustmentsAfterCommit();
        editor.statusText = name + QStringLiteral(" applied");
    };
    job.whenDone = finish;
    CommitJobs::start(editor, std::move(job));
}

void EffectOps::cropCenterPercent(ImageEditorViewModel& editor, double fraction) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source || !std::isfinite(fraction) || !(fraction > 0)) return;
    const double f = std::min(fraction, 1.0);
    CommitJob job;
    job.name = QStringLiteral("Crop Center");
    job.recipe = [f](const imaging::Image& source) -> std::optional<imaging::Image> {
        // Whole pixels: a half pixel at an edge would leave a half-transparent row.
        const imaging::Rect e = source.extent().integral();
        if (!e.isFinite() || e.isEmpty()) return std::nullopt;
        const double w = std::max(1.0, std::round(f * e.width)), h = std::max(1.0, std::round(f * e.height));
        const double x = e.minX() + std::floor((e.width - w) / 2), y = e.minY() + std::floor((e.height - h) / 2);
        return source.cropped(imaging::Rect(x, y, w, h)).transformed(imaging::AffineTransform::translation(-x, -y));
    };
    job.committed = [&editor, f] {
        editor.resetAdjustmentsAfterCommit();
        editor.statusText = QStringLiteral("Cropped to %1% center").arg(qint64(std::trunc(f * 100)));
    };
    CommitJobs::start(editor, std::move(job));
}
