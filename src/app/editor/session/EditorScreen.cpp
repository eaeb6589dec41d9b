/*
 * Builds the editor screen, taking the ruler and brush-hardness defaults from settings, and resets
 * the canvas view to fit.
 */
#include "app/editor/session/EditorScreen.h"

#include "app/core/AppSettings.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/session/ImageEditorViewModel.h"

EditorScreen::EditorScreen(ImageEditorViewModel& e, ShellRequests& s, AppRegistries& r, QObject* parent)
    : ObservableObject(parent), editor(&e), shell(s), registries(r) {
    showCanvasRulers = AppSettings::showRulersDefault();
    // The hardness goes into the editor's brush part, so the session must already exist when the
    // screen is made.
    applyDefaultBrushHardness(AppSettings::defaultBrushHardness());
}

void EditorScreen::applyDefaultBrushHardness(double hardness) { editor->brush().brushHardness = hardness; }

EditorScreen::~EditorScreen() = default;

void EditorScreen::resetZoom() {
    zoomScale = 1.0;
    canvasPanOffset = QSizeF(0, 0);
    canvasViewMode = CanvasViewMode::fit;
}
