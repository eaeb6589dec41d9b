// Crop: to a ratio in one step, and the interactive crop with its ratio chips.
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/vision/VisionPart.h"
#include "app/editor/geometry/CropPart.h"

#include "app/editor/geometry/CropGeometry.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <cmath>
#include <functional>

namespace {

// Cuts the rectangle `rectIn` picks from the photo's extent, moves it to the
// origin and commits it as one undo step rendered on a worker; `status` once
// it landed. The adjustments, layers and selection stay as they were.
void commitCrop(ImageEditorViewModel& editor, std::function<imaging::Rect(const imaging::Rect&)> rectIn,
                const QString& status) {
    CommitJob job;
    job.name = QStringLiteral("Crop");
    job.recipe = [rectIn = std::move(rectIn)](const imaging::Image& source) -> std::optional<imaging::Image> {
        const imaging::Rect rect = rectIn(source.extent());
        return source.cropped(rect).transformed(imaging::AffineTransform::translation(-rect.minX(), -rect.minY()));
    };
    job.committed = [&editor, status] {
        editor.vision().forgetRecognizedText();  // the lines no longer lie over their text
        editor.statusText = status;
    };
    CommitJobs::start(editor, std::move(job));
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
    commitCrop(
        editor, [width, height](const imaging::Rect& e) { return CropGeometry::aspectCropRect(e, width, height); },
        QStringLiteral("Cropped ") + integerPart(width) + QLatin1Char(':') + integerPart(height));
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
    commitCrop(
        editor, [clamped](const imaging::Rect& e) { return CropGeometry::pixelRect(clamped, e); },
        QStringLiteral("Crop applied"));
    editor.crop().isCropping = false;
}

void GeometryOps::cancelInteractiveCrop(ImageEditorViewModel& editor) {
    editor.crop().isCropping = false;
    editor.statusText = QStringLiteral("Crop cancelled");
}
