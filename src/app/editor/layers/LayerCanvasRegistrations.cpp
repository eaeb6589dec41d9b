#include "app/editor/layers/LayerCanvasRegistrations.h"

#include "app/core/AppViewModel.h"
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/layers/ImageLayerOverlay.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <QMenu>

namespace LayerCanvasRegistrations {
namespace {

void fillLayerMenu(QMenu& menu, AppViewModel& app, std::optional<QUuid>) {
    ImageEditorViewModel* e = app.editor.get();
    if (!e || e->layers().imageLayers->empty()) return;
    auto add = [&](QMenu& into, const QString& title, auto run) {
        QObject::connect(into.addAction(title), &QAction::triggered, e, run);
    };
    add(menu, QStringLiteral("Merge All Layers"), [e] { e->mergeAllLayers(); });
    add(menu, QStringLiteral("Merge Selected Layers"), [e] { e->mergeSelectedLayers(); });
    menu.addSeparator();
    add(menu, QStringLiteral("Rotate 90° CCW"), [e] { e->rotateImageLayer(-90); });
    add(menu, QStringLiteral("Rotate 90° CW"), [e] { e->rotateImageLayer(90); });
    QMenu* rotate = menu.addMenu(QStringLiteral("Rotate"));
    add(*rotate, QStringLiteral("Rotate 180°"), [e] { e->rotateImageLayer(180); });
    add(*rotate, QStringLiteral("Flip Horizontal"), [e] { e->flipActiveImageHorizontal(); });
    add(*rotate, QStringLiteral("Flip Vertical"), [e] { e->flipActiveImageVertical(); });
    QMenu* opacity = menu.addMenu(QStringLiteral("Opacity"));
    for (double v : {1.0, 0.75, 0.5, 0.25})
        add(*opacity, QStringLiteral("%1%").arg(int(v * 100)), [e, v] { e->setActiveImageLayerOpacity(v); });
    menu.addSeparator();
    add(menu, QStringLiteral("Duplicate"), [e] { e->duplicateImageLayer(); });
    add(menu, QStringLiteral("Bring Forward"), [e] { e->bringImageLayerForward(); });
    add(menu, QStringLiteral("Send Backward"), [e] { e->sendImageLayerBackward(); });
    add(menu, QStringLiteral("Bring to Front"), [e] { e->bringImageLayerToFront(); });
    add(menu, QStringLiteral("Send to Back"), [e] { e->sendImageLayerToBack(); });
    menu.addSeparator();
    add(menu, QStringLiteral("Delete"), [e] { e->deleteImageLayer(); });
}

}  // namespace

void registerAll(CanvasRegistrar& registrar) {
    registrar.overlay(CanvasLayerRow::imageLayers,
                      [](ImageCanvasView& canvas) { return std::make_unique<ImageLayerOverlay>(canvas); });
    registrar.menu(ContextMenuRegistry::Menu::layer, &fillLayerMenu);
}

}  // namespace LayerCanvasRegistrations
