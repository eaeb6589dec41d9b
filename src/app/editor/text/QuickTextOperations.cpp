// The quick text: the live text style drawn onto the photo and baked.

#include "app/editor/text/QuickTextOperations.h"
#include "app/editor/text/TextPart.h"

#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"

void QuickTextOps::applyTextOverlay(ImageEditorViewModel& editor) {
    const std::optional<imaging::Image> composed = editor.renderedCIImageWithoutFigures();
    if (!composed) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    const TextOverlaySettings style = editor.text().textOverlay.get();
    if (style.text.trimmed().isEmpty()) {
        editor.statusText = QStringLiteral("Enter some text first");
        return;
    }
    // Drawn in the style asked for, on the photo as it is shown when the job's turn comes.
    CommitJob job;
    job.name = QStringLiteral("Add Text");
    job.regionRecipe = [&editor, style](const imaging::Image&) -> std::optional<CommitJob::Made> {
        const std::optional<imaging::Image> composed = editor.renderedCIImageWithoutFigures();
        if (!composed) return std::nullopt;
        // Drawn as typed, leading and trailing spaces included.
        const FrameTextRenderer::TextResult drawn = editor.frameText.drawText(style, *composed);
        // With neutral adjustments and no mask the composed image shows the
        // working image as it is, so only the tiles under the text change and
        // the rest of the history step is shared.
        const bool onlyTheText = !editor.adjustments.get().hasChanges() && !editor.activeAdjustmentMaskCIImage();
        return CommitJob::Made{drawn.image, onlyTheText ? drawn.changedRegion.value_or(imaging::Rect(0, 0, 0, 0))
                                                        : std::optional<imaging::Rect>()};
    };
    job.committed = [&editor] {
        editor.resetAdjustmentsAfterCommit();
        editor.statusText = QStringLiteral("Text added");
    };
    CommitJobs::start(editor, std::move(job));
}
