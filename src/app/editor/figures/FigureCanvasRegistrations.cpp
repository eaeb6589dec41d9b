/*
 * Registers the figure overlay, the figure drag handler and the figure context menu with the
 * canvas registrar, and fills that menu. Duplicate, add-bend, the two flips and delete are enabled
 * when a stroke ID is passed in or a figure is already active. Merge is enabled whenever any
 * figure exists.
 */
#include "app/editor/figures/FigureCanvasRegistrations.h"

#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/figures/FigureDrag.h"
#include "app/editor/figures/FigureOverlay.h"
#include "app/editor/layers/LayerCommandIDs.h"
#include "app/editor/layers/LayerMenuEntries.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/figures/FiguresPart.h"

#include <QMenu>

namespace FigureCanvasRegistrations {

// With no editor the menu is left as it was.
void fillFigureMenu(QMenu& menu, EditorScreen& app, std::optional<QUuid> strokeID) {
    ImageEditorViewModel* e = app.editor;
    if (!e) return;
    namespace L = LayerCommandID;
    const bool targeted = strokeID.has_value() || e->figures().activeFigureStrokeID->has_value();
    // Every per-figure entry gets this context carrying strokeID; merge gets none, since it acts
    // on all figures.
    const CommandContext on{strokeID};
    for (const char* id : {L::duplicateFigure, L::addBend}) LayerMenuEntries::addCommand(menu, app, id, on)->setEnabled(targeted);
    menu.addSeparator();
    for (const char* id : {L::flipFigureHorizontal, L::flipFigureVertical})
        LayerMenuEntries::addCommand(menu, app, id, on)->setEnabled(targeted);
    menu.addSeparator();
    LayerMenuEntries::addDestructiveCommand(menu, app, L::deleteFigure, on)->setEnabled(targeted);
    LayerMenuEntries::addCommand(menu, app, L::mergeAllFigures)->setEnabled(!e->figures().figureStrokes->empty());
}

void registerAll(CanvasRegistrar& registrar) {
    registrar.overlay(CanvasLayerRow::figures, [](ImageCanvasView& canvas) { return std::make_unique<FigureOverlay>(canvas); });
    registrar.drag(CanvasGestureRouter::figureGesture(), [](ImageCanvasView&) { return std::make_unique<FigureDragHandler>(); });
    registrar.menu(ContextMenuRegistry::Menu::figure, &fillFigureMenu);
}

}  // namespace FigureCanvasRegistrations
