#include "app/editor/figures/FigureCanvasRegistrations.h"

#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/figures/FigureDrag.h"
#include "app/editor/figures/FigureOverlay.h"
#include "app/editor/layers/LayerMenuEntries.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/figures/FigureOperations.h"
#include "app/editor/figures/FiguresPart.h"

#include <QMenu>
#include <QPointer>

namespace FigureCanvasRegistrations {

void fillFigureMenu(QMenu& menu, EditorScreen& app, std::optional<QUuid> strokeID) {
    ImageEditorViewModel* e = app.editor;
    if (!e) return;
    const bool targeted = strokeID.has_value() || e->figures().activeFigureStrokeID->has_value();
    QPointer<ImageEditorViewModel> editor(e);
    // Each command first makes the figure the menu was opened on the active one.
    auto add = [&](QAction* a, void (*run)(ImageEditorViewModel&), bool activate) {
        a->setEnabled(activate ? targeted : !e->figures().figureStrokes->empty());
        QObject::connect(a, &QAction::triggered, e, [editor, strokeID, run, activate] {
            if (!editor) return;
            if (activate && strokeID) editor->figures().activeFigureStrokeID = *strokeID;
            run(*editor.data());
        });
    };
    add(menu.addAction(QStringLiteral("Duplicate Figure")), &FigureOps::duplicateActiveFigureStroke, true);
    add(menu.addAction(QStringLiteral("Add Bend")), &FigureOps::addMidBendOnActiveFigure, true);
    menu.addSeparator();
    add(menu.addAction(QStringLiteral("Flip Horizontal")), &FigureOps::flipActiveFigureStrokeHorizontal, true);
    add(menu.addAction(QStringLiteral("Flip Vertical")), &FigureOps::flipActiveFigureStrokeVertical, true);
    menu.addSeparator();
    add(LayerMenuEntries::addDestructive(menu, QStringLiteral("Delete Figure")),
        &FigureOps::deleteActiveFigureStroke, true);
    add(menu.addAction(QStringLiteral("Merge All Figures")), &FigureOps::mergeAllFigureStrokes, false);
}

void registerAll(CanvasRegistrar& registrar) {
    registrar.overlay(CanvasLayerRow::figures, [](ImageCanvasView& canvas) { return std::make_unique<FigureOverlay>(canvas); });
    registrar.drag(CanvasGestureRouter::figureGesture(), [](ImageCanvasView&) { return std::make_unique<FigureDragHandler>(); });
    registrar.menu(ContextMenuRegistry::Menu::figure, &fillFigureMenu);
}

}  // namespace FigureCanvasRegistrations
