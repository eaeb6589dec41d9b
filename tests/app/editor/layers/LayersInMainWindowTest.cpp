// Image layers in the program's own window: a saved project with layers
// reopens, and the mouse selects, moves, turns, stretches and deletes them.
#include "../canvas/CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/layers/ImageLayerOverlay.h"
#include "app/editor/layers/LayerChrome.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/core/registry/AppRegistries.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "app/core/registry/CommandIDs.h"
#include "platform/tasks/Clock.h"
#include "app/editor/project/ProjectOperations.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "support/EditorTestSupport.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMainWindow>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

using editortest::filledImage;

// Runs the event loop a few times so that events posted by a click, drag or command are handled
// before the next check.
void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(LayersInMainWindow, AProjectWithLayersReopensAndTheMouseWorksOnThem) {
    ManualClock clock;
    AppDelegate delegate(false, &clock);
    std::unique_ptr<QMainWindow> window(MainWindow::create(delegate, false));
    window->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    window->setPalette(DarkAppearance::palette());
    // Puts the system pointer far from the window so it lies over none of the canvas while the
    // test sends its own mouse events.
    QCursor::setPos(5000, 5000);
    window->show();
    auto* content = qobject_cast<ContentView*>(window->centralWidget());
    ASSERT_TRUE(content);
    AppViewModel& app = delegate.appModel();
    ImageEditorViewModel& editor = *app.editor;

    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("harbour.png"));
    // The photo is written to a temporary folder and opened by URL through the content view.
    // waitUntilIdle and settle let the load finish before layers are added.
    ASSERT_TRUE(testPhoto(1500, 1000).save(photo));
    content->openURL(QUrl::fromLocalFile(photo));
    editor.waitUntilIdle();
    settle();

    // The returned layer is a copy; its turn reaches the editor only through updateImageLayer.
    CanvasImageLayer turned = *LayerOps::addImageLayer(editor, filledImage(300, 150, QColor(40, 90, 230)), {0.3, 0.4}, 0.25);
    turned.rotationDegrees = -20;
    LayerOps::updateImageLayer(editor, turned);
    CanvasImageLayer multiplied = *LayerOps::addImageLayer(editor, filledImage(300, 200, QColor(255, 210, 0)), {0.65, 0.6}, 0.3);
    multiplied.blendMode = PaintBlendMode::multiply;
    LayerOps::updateImageLayer(editor, multiplied);
    const QUrl project = QUrl::fromLocalFile(dir.filePath(QStringLiteral("harbour.zantprj")));
    // Saving, clearing the document and opening the project again checks that the turn and the
    // blend mode survive the round trip through the file.
    ProjectOps::saveProject(editor, project);
    editor.clearDocument();
    ASSERT_TRUE(ProjectOps::openProject(editor, project)) << editor.statusText().toStdString();
    editor.waitUntilIdle();
    settle();
    ASSERT_EQ(editor.layers().imageLayers->size(), 2u);
    EXPECT_EQ(editor.layers().imageLayers.get()[0].rotationDegrees, -20);
    EXPECT_EQ(editor.layers().imageLayers.get()[1].blendMode, PaintBlendMode::multiply);

    auto* canvas = window->findChild<ImageCanvasView*>();
    ASSERT_NE(canvas, nullptr);
    // placeOf places a layer within the canvas's current display rect. centreOf maps the layer's
    // local origin to canvas coordinates, where a click lands on the layer.
    auto placeOf = [&](std::size_t i) {
        return ImageLayerOverlay::placement(editor.layers().imageLayers.get()[i], canvas->geometry().displayRect());
    };
    auto centreOf = [&](std::size_t i) { return placeOf(i).toCanvas.map(QPointF(0, 0)); };
    auto click = [&](QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        press(canvas, at, mods);
        release(canvas, at, mods);
        settle();
    };
    // The drag passes through its midpoint so the canvas sees a move between press and release.
    auto drag = [&](QPointF from, QPointF to) {
        press(canvas, from);
        move(canvas, (from + to) / 2);
        move(canvas, to);
        release(canvas, to);
        settle();
    };

    click(centreOf(0));
    // Shift adds the second layer to the selection instead of replacing it.
    click(centreOf(1), Qt::ShiftModifier);
    ASSERT_EQ(editor.layers().selectedLayerIDs->size(), 2u);
    const double x0 = editor.layers().imageLayers.get()[0].positionX;
    // Dragging layer 1 left by 40 moves layer 0 too, since both are selected, so layer 0's
    // positionX falls.
    drag(centreOf(1), centreOf(1) + QPointF(-40, 30));
    EXPECT_LT(editor.layers().imageLayers.get()[0].positionX, x0) << "both selected layers moved";
    // The knob's rect is given in the layer's frame and is mapped to canvas coordinates before the
    // drag.
    const QPointF knob = placeOf(1).toCanvas.map(LayerChrome::knobRect(placeOf(1).frame).center());
    drag(knob, knob + QPointF(30, 0));
    EXPECT_GT(editor.layers().imageLayers.get()[1].rotationDegrees, 5);
    const QPointF edge = placeOf(1).toCanvas.map(LayerChrome::handleCentre(LayerChrome::scaleHandles()[7], placeOf(1).frame));
    const double widthBefore = editor.layers().imageLayers.get()[1].scaleX;
    // The drag offset is the canvas image of a 40-unit step along the layer's own x axis, so the
    // drag follows the layer's turn.
    drag(edge, edge + placeOf(1).toCanvas.map(QPointF(40, 0)) - placeOf(1).toCanvas.map(QPointF(0, 0)));
    EXPECT_GT(editor.layers().imageLayers.get()[1].scaleX, widthBefore);
    // The grabs are saved for looking at by eye; nothing is checked against them.
    const QImage shot = window->grab().toImage();
    shot.save(shotPath(QStringLiteral("layers-main-window.png")));

    // Grown to hold a layer pushed off the photo, then one layer deleted with its button.
    LayerOps::nudgeSelectedLayers(editor, 0.6, 0);
    const double photoWidth = editor.imagePixelSize().width();
    app.registries().commands.run(CommandID::expandCanvas);
    settle();
    EXPECT_GT(editor.imagePixelSize().width(), photoWidth);
    window->grab().toImage().save(shotPath(QStringLiteral("layers-main-window-expanded.png")));
    // The delete button sits on layer 0's frame and is mapped to the canvas like the knob; one
    // click removes that layer.
    const QPointF remove = placeOf(0).toCanvas.map(LayerChrome::deleteButtonRect(placeOf(0).frame).center());
    click(remove);
    EXPECT_EQ(editor.layers().imageLayers->size(), 1u);
    EXPECT_EQ(editor.statusText.get(), "Image layer deleted");
}
