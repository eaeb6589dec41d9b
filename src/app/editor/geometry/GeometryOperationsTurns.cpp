// Quarter and half turns, mirror flips, and straightening by a free angle.
#include "app/editor/geometry/GeometryOperations.h"

#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/vision/VisionPart.h"

#include <algorithm>
#include <cmath>

namespace {

// Orientation values of the turns (EXIF): exact pixel moves, no resampling.
constexpr int kHalfTurn = 3, kQuarterTurnClockwise = 6, kQuarterTurnCounterClockwise = 8;
constexpr int kMirrorLeftRight = 2, kMirrorTopBottom = 4;

// Commits the whole-photo result as one undo step (rendered on a worker) and
// resets the adjustments without baking them in; the undo step keeps them,
// so undo restores both. Without a photo nothing happens.
void commitTurn(ImageEditorViewModel& editor, const QString& name, imaging::Image (*make)(const imaging::Image&)) {
    if (!editor.currentSourceImage()) return;
    CommitJob job;
    job.name = name;
    job.recipe = [make](const imaging::Image& source) { return std::optional<imaging::Image>(make(source)); };
    job.committed = [&editor] {
        editor.vision().forgetRecognizedText();
        editor.resetAdjustmentsAfterCommit();
    };
    CommitJobs::start(editor, std::move(job));
}

// x' = W − x: only the width moves the mirror, not the extent's origin.
imaging::Image mirrorLeftRight(const imaging::Image& source) {
    const imaging::Rect e = source.extent();
    return imaging::oriented(source, kMirrorLeftRight)
        .transformed(imaging::AffineTransform::translation(-2 * e.minX(), 0));
}

// y' = H − y.
imaging::Image mirrorTopBottom(const imaging::Image& source) {
    const imaging::Rect e = source.extent();
    return imaging::oriented(source, kMirrorTopBottom)
        .transformed(imaging::AffineTransform::translation(0, -2 * e.minY()));
}

// 2^63: angles beyond it print integer parts no 64-bit integer holds.
constexpr double kPrintableLimit = 9223372036854775808.0;

}  // namespace

void GeometryOps::rotateLeft(ImageEditorViewModel& editor) {
    commitTurn(editor, QStringLiteral("Rotate left"),
               [](const imaging::Image& s) { return imaging::oriented(s, kQuarterTurnCounterClockwise); });
}

void GeometryOps::rotateRight(ImageEditorViewModel& editor) {
    commitTurn(editor, QStringLiteral("Rotate right"),
               [](const imaging::Image& s) { return imaging::oriented(s, kQuarterTurnClockwise); });
}

void GeometryOps::rotate180(ImageEditorViewModel& editor) {
    commitTurn(editor, QString::fromUtf8("Rotate 180°"),
               [](const imaging::Image& s) { return imaging::oriented(s, kHalfTurn); });
}

void GeometryOps::flipHorizontal(ImageEditorViewModel& editor) {
    commitTurn(editor, QStringLiteral("Flip horizontal"), &mirrorLeftRight);
}

void GeometryOps::flipVertical(ImageEditorViewModel& editor) {
    commitTurn(editor, QStringLiteral("Flip vertical"), &mirrorTopBottom);
}

void GeometryOps::straighten(ImageEditorViewModel& editor, double byDegrees) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    if (!std::isfinite(byDegrees) || std::fabs(byDegrees) >= kPrintableLimit) {
        editor.statusText = QStringLiteral("Straighten angle out of range");
        return;
    }
    editor.crop().straightenDegrees = byDegrees;
    CommitJob job;
    job.name = QStringLiteral("Straighten");
    job.recipe = [byDegrees](const imaging::Image& photo) -> std::optional<imaging::Image> {
        // The angle reaches the filter in single precision.
        const imaging::Image turned = imaging::straightenFilter(photo, float(byDegrees * M_PI / 180.0));
        if (turned.isEmpty()) return std::nullopt;
        // The photo keeps its exact size; the adjustments stay.
        return turned.cropped(photo.extent());
    };
    job.committed = [&editor, byDegrees] {
        editor.vision().forgetRecognizedText();
        editor.statusText = QStringLiteral("Straightened ") + QString::number(byDegrees, 'f', 1) + QChar(0x00B0);
    };
    CommitJobs::start(editor, std::move(job));
}

void GeometryOps::presentStraightenDialog(ImageEditorViewModel& editor) {
    if (!editor.hasDocument()) return;
    editor.crop().straightenDraftDegrees = 0.0;
    editor.crop().showStraightenSheet = true;
}

void GeometryOps::applyStraightenDraft(ImageEditorViewModel& editor) {
    const double draft = editor.crop().straightenDraftDegrees();
    editor.crop().showStraightenSheet = false;
    straighten(editor, std::clamp(draft, -45.0, 45.0));
}

void GeometryOps::cancelStraightenSheet(ImageEditorViewModel& editor) { editor.crop().showStraightenSheet = false; }
