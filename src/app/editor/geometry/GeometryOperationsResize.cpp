// Resize: the photo's long edge to a number of pixels, keeping its aspect.
#include "app/editor/geometry/GeometryOperations.h"

#include "app/editor/geometry/ResizeDialog.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "app/editor/vision/VisionPart.h"

#include <algorithm>
#include <cmath>

namespace {
// The largest side the editor keeps: a larger commit would collapse to one pixel.
constexpr double kMaxSide = 30000;
// Both the dialog and resizeLongEdge reject a long edge at or below this value, so 16 itself is
// refused and 16.5 passes.
constexpr double kMinLongEdge = 16;
}  // namespace

// Returns quietly when there is no photo or the dialog gives no text. Text that does not parse, or
// a long edge that is too small, only sets the status. Otherwise resizeLongEdge runs, and it
// repeats its own checks.
void GeometryOps::presentResizeDialog(ImageEditorViewModel& editor) {
    if (!editor.hasDocument()) return;
    const QSizeF size = editor.imagePixelSize();
    const std::optional<QString> text = ResizeDialog::ask(qint64(size.width()), qint64(size.height()));
    if (!text) return;
    const std::optional<double> longEdge = ResizeDialog::parseLongEdge(*text);
    if (!longEdge) {
        editor.statusText = QStringLiteral("Resize needs a number of pixels, such as 1920");
        return;
    }
    // The negated comparison also turns away NaN, because NaN > 16 is false.
    if (!(*longEdge > kMinLongEdge)) {
        editor.statusText = QStringLiteral("Resize needs a long edge above 16 pixels");
        return;
    }
    resizeLongEdge(editor, *longEdge);
}

// Returns true once a commit job has started, not when the resized photo lands. It returns false
// with a status for a non-finite or oversized result. It returns false silently when there is no
// photo, the edge is too small, or the current size is zero.
bool GeometryOps::resizeLongEdge(ImageEditorViewModel& editor, double longEdge) {
    if (!editor.hasDocument()) return false;
    if (!std::isfinite(longEdge)) {
        editor.statusText = QStringLiteral("Resize needs a finite long edge");
        return false;
    }
    if (longEdge <= kMinLongEdge) return false;
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    const QSizeF size = editor.imagePixelSize();
    const double currentLongEdge = std::max(size.width(), size.height());
    // Written as !(x > 0) so that a NaN size is refused along with zero.
    if (!source || !(currentLongEdge > 0)) return false;
    // For example, a 4000×3000 photo asked for 1920 gets s = 0.48, so the result is 1920×1440.
    const double s = longEdge / currentLongEdge;
    const imaging::AffineTransform scale = imaging::AffineTransform::scale(s, s);
    const imaging::Rect result = scale.apply(source->extent()).integral();
    // For example, a 1000×500 photo asked for 40000 would become 40000×20000, so it is refused
    // here before any job starts.
    if (!result.isFinite() || result.width > kMaxSide || result.height > kMaxSide) {
        editor.statusText = QStringLiteral("Image too large to resize: the result would exceed 30000 pixels per side");
        return false;
    }
    CommitJob job;
    job.name = QStringLiteral("Resize");
    // The scale is taken from the photo as it is when the commit's turn comes.
    job.recipe = [&editor, longEdge](const imaging::Image& photo) -> std::optional<imaging::Image> {
        const QSizeF pixels = editor.imagePixelSize();
        const double edge = std::max(pixels.width(), pixels.height());
        if (!(edge > 0)) return std::nullopt;
        return imaging::affineTransform(photo, imaging::AffineTransform::scale(longEdge / edge, longEdge / edge));
    };
    // For the status, the requested edge is truncated, so 1920.7 shows as 1920.
    job.committed = [&editor, longEdge] {
        editor.vision().forgetRecognizedText();
        // The adjustments are not baked in; the undo step keeps them.
        editor.resetAdjustmentsAfterCommit();
        editor.statusText =
            QStringLiteral("Resized long edge \u2192 ") + QString::number(qint64(std::trunc(longEdge)));
    };
    // The method returns true right after this call. The visible outcome arrives later, through
    // committed.
    CommitJobs::start(editor, std::move(job));
    return true;
}
