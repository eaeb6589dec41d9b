// The page as a picture stamped onto the photo open in the editor.
#include "app/design/export/CircuitRender.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"

std::optional<QImage> DesignViewModel::renderCircuitPNG(double pixelScale) const {
    // pixelScale multiplies the page's point size into pixels; an empty optional signals that
    // rendering failed.
    return CircuitRender::renderPage(document(), pixelScale);
}

bool DesignViewModel::stampCircuitOntoPhoto(EditorScreen& screen) {
    ImageEditorViewModel& editor = *screen.editor;
    if (!editor.hasDocument()) {
        statusText = QStringLiteral("Open a photo in Editor first");
        return false;
    }
    // Rendered at twice the page's point size.
    const std::optional<QImage> image = renderCircuitPNG(2);
    if (!image) {
        statusText = QStringLiteral("Circuit render failed");
        return false;
    }
    // Success is judged by the image layer count rising, since addImageLayer returns nothing to
    // check.
    const std::size_t before = editor.layers().imageLayers.get().size();
    screen.addImageLayer(*image, QPointF(0.5, 0.5), 0.55);
    // A refusal is reported by the editor itself.
    if (editor.layers().imageLayers.get().size() <= before) return false;
    // before + 1 is the new layer count, as exactly one layer was added.
    statusText = QStringLiteral("Stamped circuit onto photo \u00B7 layers %1").arg(before + 1);
    lastToolAction = QStringLiteral("stampCircuit");
    return true;
}
