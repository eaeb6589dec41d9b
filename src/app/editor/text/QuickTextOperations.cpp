// The quick text: the live text style drawn onto the photo and baked.

#include "app/editor/text/QuickTextOperations.h"
#include "app/editor/text/TextPart.h"

#include "app/editor/session/ImageEditorViewModel.h"

void QuickTextOps::applyTextOverlay(ImageEditorViewModel& editor) {
    const std::optional<imaging::Image> composed = editor.renderedCIImageWithoutFigures();
    if (!composed) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    const TextOverlaySettings& style = editor.text().textOverlay.get();
    if (style.text.trimmed().isEmpty()) {
        editor.statusText = QStringLiteral("Enter some text first");
        return;
    }
    // Drawn as typed, leading and trailing spaces included.
    const FrameTextRenderer::TextResult drawn = editor.frameText.drawText(style, *composed);
    // With neutral adjustments and no mask the composed image shows the
    // working image as it is, so only the tiles under the text change and the
    // rest of the history step is shared.
    const bool onlyTheText = !editor.adjustments.get().hasChanges() && !editor.activeAdjustmentMaskCIImage();
    editor.replaceWorkingImage(
        drawn.image, true,
        onlyTheText ? drawn.changedRegion.value_or(imaging::Rect(0, 0, 0, 0)) : std::optional<imaging::Rect>());
    editor.resetAdjustmentsAfterCommit();
    editor.statusText = QStringLiteral("Text added");
}
