// The seven editor brushes, one dab each, then one continuous paint stroke.
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditPhases.h"
#include "app/automation/audit/AuditStrokeChecks.h"
#include "app/automation/audit/AuditToolChecks.h"
#include "app/editor/brush/BrushStrokeRules.h"

#include "app/editor/brush/BrushOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"

namespace UIAuditRunner {

namespace {

// Reopens the sample and selects the paint tool. It then drags one continuous stroke through every
// paintStrokePoints point between a single begin/end pair. After 350 ms it compares preview
// fingerprints. The row passes only when the pixels changed and the tools palette was not open
// when the stroke was drawn.
void paintStroke(AuditRun& run, AuditRun::Next next) {
    run.reopenClean([&run, next] {
        EditorScreen& screen = run.app.editorScreen;
        ImageEditorViewModel& editor = *screen.editor;
        screen.editorCategory = EditorCategory::tools;
        screen.selectTool(StudioTool::paint);
        // This is read before the stroke; an open palette fails the row even if the pixels
        // changed.
        const bool paletteOpen = screen.showToolsPalette.get();
        const QString before = editorPreviewPrint(editor);
        BrushOps::beginBrushStroke(editor);
        for (const QPointF& p : paintStrokePoints(editor.imagePixelSize())) BrushOps::applyBrush(editor, p);
        BrushOps::endBrushStroke(editor);
        run.settle(350, [&run, next, paletteOpen, before] {
            ImageEditorViewModel& editor = *run.app.editorScreen.editor;
            const bool same = editorPreviewPrint(editor) == before;
            const QString detail = QStringLiteral("pixelsChanged=") + truth(!same) + QStringLiteral(" paletteClosed=") +
                                   truth(!paletteOpen) + QStringLiteral(" \u00B7 ") + editor.statusText.get();
            const auto shot = run.snap(QStringLiteral("32-paint-stroke"));
            run.record({QStringLiteral("paint.continuousStroke"), QStringLiteral("Brushes"),
                        QStringLiteral("Continuous paint stroke"),
                        same || paletteOpen ? QStringLiteral("fail") : QStringLiteral("pass"), detail, shot});
            next();
        });
    });
}

}  // namespace

// Twelve points (k = 0 … 11) lie on a straight line from 20 %, 30 % to 70 %, 50 % of the image.
// For a 1000 × 600 image they run from (200, 180) to (700, 300).
std::vector<QPointF> paintStrokePoints(QSizeF size) {
    std::vector<QPointF> points;
    for (int k = 0; k <= 11; ++k) {
        const double t = k / 11.0;
        points.emplace_back(size.width() * (0.2 + 0.5 * t), size.height() * (0.3 + 0.2 * t));
    }
    return points;
}

// Reopens the sample, sets the brush and makes one dab at a textured spot. After 300 ms it
// compares the preview before and after around the dab, recording a row and a numbered shot, then
// calls `step`.
void probeEditorBrush(AuditRun& run, EditorBrushTool brush, int j, AuditRun::Next step) {
    run.reopenClean([&run, brush, j, step] {
        EditorScreen& screen = run.app.editorScreen;
        ImageEditorViewModel& editor = *screen.editor;
        screen.editorCategory = EditorCategory::tools;
        editor.brush().selectedBrush = brush;
        // The brush's own way and a colour of the probe's own, so white paint shows.
        editor.brush().brushSubtractMode = false;
        editor.brush().paintColor = RGBAColor{0.05, 0.2, 1, 1};
        const QSizeF size = editor.imagePixelSize();
        QImage picture;
        if (const OptionalBitmap shown = editor.previewImage.get()) picture = *shown;
        // Where the picture has texture, so a brush that acts on detail has some to act on.
        const double toPicture = size.width() > 0 && !picture.isNull() ? picture.width() / size.width() : 1;
        const QPointF px = picture.isNull() ? QPointF(0.55 * size.width(), 0.55 * size.height())
                                            : texturedPoint(picture, editor.brush().brushRadius() * toPicture) / toPicture;
        // The point is found in the picture's top-down rows, but the dab's y is measured from the
        // image's bottom edge.
        const QPointF dab(px.x(), size.height() - px.y());
        // The clone brush also needs the clone-stamp tool, a source point and a begin/end pair
        // around its dab. The other brushes apply a single dab on their own.
        if (brush == EditorBrushTool::clone) {
            screen.selectTool(StudioTool::cloneStamp);
            editor.brush().cloneSourcePoint = QPointF(0.2 * size.width(), 0.25 * size.height());
            BrushOps::beginBrushStroke(editor);
            BrushOps::applyBrush(editor, dab);
            BrushOps::endBrushStroke(editor);
        } else {
            BrushOps::applyBrush(editor, dab);
        }
        // For a brush with a source this is the dab-to-source offset in preview pixels, with y
        // turned back into rows. For brushes without one the source falls back to the dab itself,
        // so the offset is (0, 0).
        const QPointF source = editor.brush().cloneSourcePoint().value_or(dab);
        const QPointF offset((source.x() - dab.x()) * toPicture, (dab.y() - source.y()) * toPicture);
        const double radius = editor.brush().brushRadius() * toPicture;
        run.settle(300, [&run, brush, j, step, picture, offset, radius, at = px * toPicture] {
            ImageEditorViewModel& editor = *run.app.editorScreen.editor;
            const OptionalBitmap shown = editor.previewImage.get();
            const QImage after = shown ? *shown : QImage();
            const StudioTool tool = BrushStrokeRules::toolOf(brush);
            const std::optional<StrokeKind> kind = strokeKindOf(tool);
            // The eraser, and any brush whose tool has no stroke kind, is judged by eraserCheck.
            // Every other brush is judged by strokeCheck with the probe's own blue.
            const auto [changed, what] =
                brush == EditorBrushTool::eraser || !kind
                    ? eraserCheck(picture, after, at)
                    : strokeCheck(*kind, StrokeProbe{picture, after, at, radius, QColor::fromRgbF(0.05f, 0.2f, 1),
                                                     offset, QColor()});
            const QString detail = what + QStringLiteral(" \u00B7 ") + editor.statusText.get();
            const auto shot = run.snap(QStringLiteral("31-brush-%1-").arg(j, 2, 10, QLatin1Char('0')) +
                                       rawValue(brush));
            run.record({QStringLiteral("brush.") + rawValue(brush), QStringLiteral("Brushes"), title(brush),
                        passFail(changed), detail, shot});
            step();
        });
    });
}

// Probes every EditorBrushTool case in turn, each one starting only after the one before calls
// `step`. It then draws the continuous paint stroke, and `next` runs after that.
void brushProbes(AuditRun& run, AuditRun::Next next) {
    const std::vector<EditorBrushTool>& brushes = allCases<EditorBrushTool>();
    run.forEach(
        int(brushes.size()),
        [&run, brushes](int j, AuditRun::Next step) { probeEditorBrush(run, brushes[std::size_t(j)], j, step); },
        [&run, next] { paintStroke(run, next); });
}

}  // namespace UIAuditRunner
