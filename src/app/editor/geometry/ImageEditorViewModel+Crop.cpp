// Crop: to a ratio in one step, and the interactive crop with its ratio chips.
#include "app/editor/geometry/CropGeometry.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/vision/VisionPart.h"

#include <cmath>

namespace {

// Cuts `rect` out of `source`, moves it to the origin and commits it as one
// undo step. The adjustments, layers and selection stay as they were.
void commitCrop(ImageEditorViewModel& editor, const imaging::Image& source, const imaging::Rect& rect) {
    const imaging::Image cut =
        source.cropped(rect).transformed(imaging::AffineTransform::translation(-rect.minX(), -rect.minY()));
    editor.replaceWorkingImage(cut, true);
    editor.vision().forgetRecognizedText();  // the lines no longer lie over their text
}

QString integerPart(double v) { return QString::number(qint64(std::trunc(v))); }

}  // namespace

void ImageEditorViewModel::applyCropAspect(double width, double height) {
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!source) return;
    // A width of 0 or less would cut the photo down to nothing, and the status
    // prints both terms as whole numbers.
    if (!CropGeometry::isUsableAspect(width, height)) {
        statusText = QStringLiteral("Crop ratio out of range");
        return;
    }
    crop().cropAspectWidth = width;
    crop().cropAspectHeight = height;
    commitCrop(*this, *source, CropGeometry::aspectCropRect(source->extent(), width, height));
    statusText = QStringLiteral("Cropped ") + integerPart(width) + QLatin1Char(':') + integerPart(height);
}

void ImageEditorViewModel::beginInteractiveCrop() {
    if (!hasDocument()) return;
    crop().isCropping = true;
    crop().cropNormalized = CropGeometry::defaultRect();
    if (crop().cropAspectPreset() != CropAspectPreset::free) applyCropAspectPreset(crop().cropAspectPreset(), false);
    statusText = QStringLiteral("Drag crop \u00B7 pick ratio chips \u00B7 Apply Crop when ready");
}

void ImageEditorViewModel::applyCropAspectPreset(CropAspectPreset preset, bool beginIfNeeded) {
    if (!hasDocument()) return;
    crop().cropAspectPreset = preset;
    if (beginIfNeeded && !crop().isCropping()) {
        beginInteractiveCrop();  // reshapes the starting rectangle to the preset just stored
        return;
    }
    const std::optional<CropAspectRatio> r = ratio(preset);
    if (!r) {
        statusText = QStringLiteral("Crop aspect: Free");
        return;
    }
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!source) return;
    crop().cropAspectWidth = r->width;
    crop().cropAspectHeight = r->height;
    const imaging::Rect e = source->extent();
    crop().cropNormalized = CropGeometry::reshapedToRatio(crop().cropNormalized(), *r, e.width, e.height);
    statusText = QStringLiteral("Crop aspect ") + title(preset);
}

void ImageEditorViewModel::applyInteractiveCrop() {
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!source || !crop().isCropping()) return;
    const QRectF clamped = CropGeometry::clampedForApply(crop().cropNormalized());
    commitCrop(*this, *source, CropGeometry::pixelRect(clamped, source->extent()));
    crop().isCropping = false;
    statusText = QStringLiteral("Crop applied");
}

void ImageEditorViewModel::cancelInteractiveCrop() {
    crop().isCropping = false;
    statusText = QStringLiteral("Crop cancelled");
}
