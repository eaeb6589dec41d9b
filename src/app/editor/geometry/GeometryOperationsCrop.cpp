// Crop: to a ratio in one step, and the interactive crop with its ratio chips.
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/vision/VisionPart.h"
#include "app/editor/geometry/CropPart.h"

#include "app/editor/geometry/CropGeometry.h"
#include "app/editor/session/ImageEditorViewModel.h"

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

void GeometryOps::applyCropAspect(ImageEditorViewModel& editor, double width, double height) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    // A width of 0 or less would cut the photo down to nothing, and the status
    // prints both terms as whole numbers.
    if (!CropGeometry::isUsableAspect(width, height)) {
        editor.statusText = QStringLiteral("Crop ratio out of range");
        return;
    }
    editor.crop().cropAspectWidth = width;
    editor.crop().cropAspectHeight = height;
    commitCrop(editor, *source, CropGeometry::aspectCropRect(source->extent(), width, height));
    editor.statusText = QStringLiteral("Cropped ") + integerPart(width) + QLatin1Char(':') + integerPart(height);
}

void GeometryOps::beginInteractiveCrop(ImageEditorViewModel& editor) {
    if (!editor.hasDocument()) return;
    editor.crop().isCropping = true;
    editor.crop().cropNormalized = CropGeometry::defaultRect();
    if (editor.crop().cropAspectPreset() != CropAspectPreset::free)
        applyCropAspectPreset(editor, editor.crop().cropAspectPreset(), false);
    editor.statusText = QStringLiteral("Drag crop \u00B7 pick ratio chips \u00B7 Apply Crop when ready");
}

void GeometryOps::applyCropAspectPreset(ImageEditorViewModel& editor, CropAspectPreset preset, bool beginIfNeeded) {
    if (!editor.hasDocument()) return;
    editor.crop().cropAspectPreset = preset;
    if (beginIfNeeded && !editor.crop().isCropping()) {
        beginInteractiveCrop(editor);  // reshapes the starting rectangle to the preset just stored
        return;
    }
    const std::optional<CropAspectRatio> r = ratio(preset);
    if (!r) {
        editor.statusText = QStringLiteral("Crop aspect: Free");
        return;
    }
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    editor.crop().cropAspectWidth = r->width;
    editor.crop().cropAspectHeight = r->height;
    const imaging::Rect e = source->extent();
    editor.crop().cropNormalized = CropGeometry::reshapedToRatio(editor.crop().cropNormalized(), *r, e.width, e.height);
    editor.statusText = QStringLiteral("Crop aspect ") + title(preset);
}

void GeometryOps::applyInteractiveCrop(ImageEditorViewModel& editor) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source || !editor.crop().isCropping()) return;
    const QRectF clamped = CropGeometry::clampedForApply(editor.crop().cropNormalized());
    commitCrop(editor, *source, CropGeometry::pixelRect(clamped, source->extent()));
    editor.crop().isCropping = false;
    editor.statusText = QStringLiteral("Crop applied");
}

void GeometryOps::cancelInteractiveCrop(ImageEditorViewModel& editor) {
    editor.crop().isCropping = false;
    editor.statusText = QStringLiteral("Crop cancelled");
}
