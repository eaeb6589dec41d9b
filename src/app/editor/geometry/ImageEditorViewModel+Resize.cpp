// Resize: the photo's long edge to a number of pixels, keeping its aspect.
#include "app/editor/geometry/ResizeDialog.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "app/editor/vision/VisionPart.h"

#include <algorithm>
#include <cmath>

namespace {
// The largest side the editor keeps: a larger commit would collapse to one pixel.
constexpr double kMaxSide = 30000;
// Used by both the dialog check and resizeLongEdge: an edge of exactly 16 is refused.
constexpr double kMinLongEdge = 16;
}  // namespace

// Same flow as the GeometryOps dialog: dismissal returns quietly and bad input only sets the
// status. Valid input goes on to this class's resizeLongEdge.
void ImageEditorViewModel::presentResizeDialog() {
    if (!hasDocument()) return;
    const QSizeF size = imagePixelSize();
    const std::optional<QString> text = ResizeDialog::ask(qint64(size.width()), qint64(size.height()));
    if (!text) return;
    const std::optional<double> longEdge = ResizeDialog::parseLongEdge(*text);
    if (!longEdge) {
        statusText = QStringLiteral("Resize needs a number of pixels, such as 1920");
        return;
    }
    if (!(*longEdge > kMinLongEdge)) {
        statusText = QStringLiteral("Resize needs a long edge above 16 pixels");
        return;
    }
    resizeLongEdge(*longEdge);
}

// Replaces the working image in the same call, so a true result means the resized photo is already
// in place. The GeometryOps version only means a job has started.
bool ImageEditorViewModel::resizeLongEdge(double longEdge) {
    if (!hasDocument()) return false;
    if (!std::isfinite(longEdge)) {
        statusText = QStringLiteral("Resize needs a finite long edge");
        return false;
    }
    if (longEdge <= kMinLongEdge) return false;
    const std::optional<imaging::Image> source = currentSourceImage();
    const QSizeF size = imagePixelSize();
    const double currentLongEdge = std::max(size.width(), size.height());
    // !(x > 0) refuses NaN as well as zero.
    if (!source || !(currentLongEdge > 0)) return false;
    const double s = longEdge / currentLongEdge;
    const imaging::AffineTransform scale = imaging::AffineTransform::scale(s, s);
    // For example, a 3000×4000 photo asked for 2000 gets s = 0.5, so the result is 1500×2000.
    const imaging::Rect result = scale.apply(source->extent()).integral();
    if (!result.isFinite() || result.width > kMaxSide || result.height > kMaxSide) {
        statusText = QStringLiteral("Image too large to resize: the result would exceed 30000 pixels per side");
        return false;
    }
    replaceWorkingImage(imaging::affineTransform(*source, scale), true);
    // Dropped because the image has changed size under the recognized text.
    vision().forgetRecognizedText();
    // The adjustments are not baked in; the undo step keeps them.
    resetAdjustmentsAfterCommit();
    // The status truncates the requested edge, so 1280.9 prints as 1280.
    statusText = QStringLiteral("Resized long edge \u2192 ") + QString::number(qint64(std::trunc(longEdge)));
    return true;
}
