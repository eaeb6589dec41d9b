// The figure panel and the layer list in the program's own window: chosen
// from the category strip, figures drawn with the mouse and merged from the
// panel, the layer list under a tool panel picking and restyling layers.
#include "../canvas/CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/core/widgets/PopUpPicker.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/figures/FigureInsertPanel.h"
#include "app/editor/figures/FigureToolbarRow.h"
#include "app/core/widgets/CaptionCheckBox.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/layers/LayersLitePanel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/ActiveToolPanel.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/tasks/Clock.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/text/TextLayerOperations.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextOverlaySettings.h"
#include "app/editor/text/TextPart.h"
#include "support/MainWindowLook.h"
#include "support/EditorTestSupport.h"

#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

using editortest::filledImage;

// Four rounds of processing events and then flushing deferred deletes, so widgets removed with
// deleteLater are really gone and events posted by earlier rounds still run before the test looks
// anything up.
void settleWithDeletes() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace

TEST(LayersPanelInMainWindow, FiguresDrawnAndMergedAndLayersPickedFromTheList) {
    ManualClock clock;
    AppDelegate delegate(false, &clock);
    std::unique_ptr<QMainWindow> window(MainWindow::create(delegate, false));
    showMainWindowForTest(*window, QSize(1400, 860));
    auto* content = qobject_cast<ContentView*>(window->centralWidget());
    ASSERT_TRUE(content);
    AppViewModel& app = delegate.appModel();
    ImageEditorViewModel& editor = *app.editor;
    QTemporaryDir dir;
    // A 1500×1000 test photo is written to a temporary directory and opened through the content
    // view; waitUntilIdle lets the load finish before settling.
    const QString photo = dir.filePath(QStringLiteral("harbour.png"));
    ASSERT_TRUE(testPhoto(1500, 1000).save(photo));
    content->openURL(QUrl::fromLocalFile(photo));
    editor.waitUntilIdle();
    settleWithDeletes();

    // The figure category from the strip, a tool from the figure toolbar, two drags on the photo.
    auto category = [&](EditorCategory c) {
        // Category buttons are found by the object name "category." followed by the category's raw
        // value.
        auto* b = window->findChild<QAbstractButton*>(QStringLiteral("category.") + rawValue(c));
        ASSERT_NE(b, nullptr) << rawValue(c).toStdString();
        b->click();
        settleWithDeletes();
    };
    category(EditorCategory::figure);
    auto* figurePanel = window->findChild<FigureInsertPanel*>();
    ASSERT_NE(figurePanel, nullptr);
    EXPECT_TRUE(figurePanel->isVisible());
    window->findChild<FigureToolbarRow*>()->toolButton(FigureDrawTool::arrow)->click();
    settleWithDeletes();
    auto* canvas = window->findChild<ImageCanvasView*>();
    ASSERT_NE(canvas, nullptr);
    // at maps a point given as a fraction of the photo onto canvas widget coordinates through the
    // photo's display rectangle.
    const QRectF photoRect = canvas->geometry().displayRect();
    auto at = [&](double x, double y) {
        return QPointF(photoRect.left() + x * photoRect.width(), photoRect.top() + y * photoRect.height());
    };
    // A drag is a press, two moves (the midpoint, then the end) and a release.
    auto drag = [&](QPointF from, QPointF to) {
        press(canvas, from);
        move(canvas, (from + to) / 2);
        move(canvas, to);
        release(canvas, to);
        settleWithDeletes();
    };
    drag(at(0.2, 0.2), at(0.6, 0.4));
    // Dashing is turned on between the two drags, so only the second figure, at index 1, is
    // dashed.
    figurePanel->dashed()->click();
    settleWithDeletes();
    drag(at(0.3, 0.6), at(0.8, 0.8));
    ASSERT_EQ(editor.figures().figureStrokes->size(), 2u);
    EXPECT_TRUE(editor.figures().figureStrokes.get()[1].strokeDash);
    EXPECT_EQ(figurePanel->findChild<QLabel*>(QStringLiteral("figure.count"))->text(), "2 live figure(s)");
    EXPECT_EQ(figurePanel->findChild<QLabel*>(QStringLiteral("figure.active"))->text(), "Active: ARROW");
    window->grab().toImage().save(shotPath(QStringLiteral("figure-panel-main-window.png")));
    // Merging empties the live figure list, sets the status message and resets the count label to
    // 0.
    figurePanel->merge()->click();
    settleWithDeletes();
    EXPECT_TRUE(editor.figures().figureStrokes->empty());
    EXPECT_EQ(editor.statusText.get(), "Figures merged into photo");
    EXPECT_EQ(figurePanel->findChild<QLabel*>(QStringLiteral("figure.count"))->text(), "0 live figure(s)");

    // The tools category: the layer list stands under the tool panel.
    category(EditorCategory::tools);
    auto* router = window->findChild<ActiveToolPanel*>();
    ASSERT_NE(router, nullptr);
    auto* list = router->findChild<LayersLitePanel*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // lower is added first, so it stays imageLayers[0] under the second image; with the text layer
    // there are three rows.
    const QUuid lower = LayerOps::addImageLayer(editor, filledImage(300, 200, QColor(40, 90, 230)), {0.3, 0.4}, 0.25)->id;
    LayerOps::addImageLayer(editor, filledImage(300, 200, QColor(255, 210, 0)), {0.65, 0.6}, 0.3);
    editor.text().textOverlay.mutate([](TextOverlaySettings& s) { s.text = QStringLiteral("Harbour"); });
    TextLayerOps::placeLiveTextLayer(editor);
    settleWithDeletes();
    ASSERT_EQ(list->shownRows().size(), 3u);
    // Clicking lower's title makes it active, and only then does its row show a blend picker.
    list->rowWidget(lower)->findChild<QPushButton*>(QStringLiteral("layersLiteTitle"))->click();
    settleWithDeletes();
    EXPECT_EQ(editor.layers().activeImageLayerID.get(), lower);
    auto* blend = list->rowWidget(lower)->findChild<PopUpPicker*>(QStringLiteral("layersLiteBlend"));
    ASSERT_NE(blend, nullptr);
    blend->setCurrentText(QStringLiteral("Multiply"));
    settleWithDeletes();
    EXPECT_EQ(editor.layers().imageLayers.get()[0].blendMode, PaintBlendMode::multiply);
    EXPECT_EQ(list->rowWidget(lower)->findChild<QPushButton*>(QStringLiteral("layersLiteTitle"))->text(),
              "Image \u00B7 Multiply");
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("rightPanelScroll"));
    ASSERT_NE(scroll, nullptr);
    // The right panel is scrolled so the list is in view; otherwise the sampled line pixel could
    // lie outside the grabbed window.
    scroll->ensureWidgetVisible(list, 0, 0);
    settleWithDeletes();
    const QImage shot = window->grab().toImage();
    shot.save(shotPath(QStringLiteral("layers-list-main-window.png")));
    // Scrolled into view: the selected row's accent tint is on screen.
    QWidget* line = list->rowWidget(lower)->findChild<QWidget*>(QStringLiteral("layersLiteLine"));
    // The sample point must fall inside the window for the colour test to mean anything.
    const QPoint lineAt = line->mapTo(window.get(), QPoint(line->width() - 4, line->height() / 2));
    ASSERT_TRUE(window->rect().contains(lineAt));
    const QColor tint = shot.pixelColor(lineAt);
    // The selected row's tint must be bluer than it is red by more than 20.
    EXPECT_GT(tint.blue(), tint.red() + 20) << "the selected row is tinted";
}
