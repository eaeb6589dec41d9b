// The quick text: the live text style drawn onto the photo and baked.

#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextPart.h"

void ImageEditorViewModel::applyTextOverlay() {
    const std::optional<imaging::Image> composed = renderedCIImageWithoutFigures();
    if (!composed) {
        statusText = QStringLiteral("Open a photo first");
        return;
    }
    const TextOverlaySettings& style = text().textOverlay.get();
    if (style.text.trimmed().isEmpty()) {
        statusText = QStringLiteral("Enter some text first");
        return;
    }
    // Drawn as typed, leading and trailing spaces included.
    const FrameTextRenderer::TextResult drawn = frameText.drawText(style, *composed);
    // With neutral adjustments and no mask the composed image shows the
    // working image as it is, so only the tiles under the text change and the
    // rest of the history step is shared.
    const bool onlyTheText = !adjustments.get().hasChanges() && !activeAdjustmentMaskCIImage();
    replaceWorkingImage(drawn.image, true,
                        onlyTheText ? drawn.changedRegion.value_or(imaging::Rect(0, 0, 0, 0))
                                    : std::optional<imaging::Rect>());
    resetAdjustmentsAfterCommit();
    statusText = QStringLiteral("Text added");
}
