/*
 * Tests for EditorWorkspaceView. They cover category strip clicks and their effect on the tools
 * palette and active tool, the brush and figure flags passed to the canvas, the figure toolbar
 * row, the empty-state prompt and its open action, the strip layout and the settings gear, and a
 * screenshot with a photo. Workspace pairs an AppViewModel whose open hook only counts calls with
 * a view built on its editor screen. turn pumps the event loop so that updates delivered later
 * reach the widgets before checks read them.
 */
#include "app/core/KVTheme.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/core/AppActions.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/panels/EditorWorkspaceView.h"
#include "app/editor/figures/FigureToolbarRow.h"
#include "TestPaths.h"
#include "support/SyntheticPhoto.h"
#include "app/editor/figures/FiguresPart.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QScrollArea>
#include <QStyleFactory>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// A single pass can leave events that were posted while handling others, so three passes give
// those a chance to run too.
void turn() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Members initialise in declaration order: openPanels exists before app's hook can touch it, and
// app exists before view takes its editor screen.
struct Workspace {
    int openPanels = 0;
    // An immediately invoked lambda builds the Options. Its openPanel hook counts calls and
    // returns nullopt, so no file is ever opened.
    AppViewModel app{[this] {
        AppViewModel::Options o;
        o.openPanel = [this]() -> std::optional<QUrl> {
            ++openPanels;
            return std::nullopt;
        };
        return o;
    }()};
    EditorWorkspaceView view{app.editorScreen()};
};

// Only TOOLS clears the palette flag. With no active tool it picks paint, and with a tool already
// set it keeps that tool. Leaving for LIGHT clears the tool.
TEST(EditorWorkspace, ToolsCategoryPicksTheBrushOrClosesThePalette) {
    Workspace w;
    w.app.editorScreen().showToolsPalette = true;
    w.view.categoryButton(EditorCategory::color)->click();
    EXPECT_EQ(w.app.editorScreen().editorCategory.get(), EditorCategory::color);
    EXPECT_TRUE(w.app.editorScreen().showToolsPalette.get()) << "other categories leave the palette flag";

    // No tool is active yet here, so TOOLS falls back to the paint brush.
    w.view.categoryButton(EditorCategory::tools)->click();
    EXPECT_EQ(w.app.editorScreen().activeStudioTool.get(), StudioTool::paint);
    EXPECT_FALSE(w.app.editorScreen().showToolsPalette.get());

    w.app.editorScreen().selectTool(StudioTool::blur);
    w.app.editorScreen().showToolsPalette = true;
    w.view.categoryButton(EditorCategory::tools)->click();  // the same category again
    EXPECT_EQ(w.app.editorScreen().activeStudioTool.get(), StudioTool::blur);
    EXPECT_FALSE(w.app.editorScreen().showToolsPalette.get());

    // Switching to LIGHT leaves the active tool empty.
    w.view.categoryButton(EditorCategory::light)->click();
    EXPECT_FALSE(w.app.editorScreen().activeStudioTool.get().has_value());
}

// The brush and figure flags are derived from the category and the active tool, and after events
// run the canvas holds the same values.
TEST(EditorWorkspace, CanvasFlagsFollowCategoryAndTool) {
    Workspace w;
    EXPECT_FALSE(w.view.interactiveBrush());
    EXPECT_FALSE(w.view.interactiveFigure());
    w.app.editorScreen().editorCategory = EditorCategory::tools;
    EXPECT_TRUE(w.view.interactiveBrush()) << "TOOLS takes brush input before a tool is active";
    w.app.editorScreen().editorCategory = EditorCategory::color;
    // A tool set while in COLOR still turns on brush input, so the flag does not depend on the
    // TOOLS category alone.
    w.app.editorScreen().activeStudioTool = StudioTool::sponge;
    EXPECT_TRUE(w.view.interactiveBrush());
    w.app.editorScreen().editorCategory = EditorCategory::figure;
    EXPECT_TRUE(w.view.interactiveFigure());
    // The flags reach the canvas only after queued events run, so the canvas is checked after
    // turn.
    turn();
    ASSERT_TRUE(w.view.canvas());
    EXPECT_TRUE(w.view.canvas()->interactiveFigure()) << "the canvas is told the new flags";
    EXPECT_TRUE(w.view.canvas()->interactiveBrush());
}

// The figure row is visible only in FIGURE. Entering FIGURE clears the active tool, and its close
// button returns to EDIT.
TEST(EditorWorkspace, FigureRowShowsOnlyForFigureAndClosesToEdit) {
    Workspace w;
    w.view.show();
    turn();
    EXPECT_FALSE(w.view.figureToolbar()->isVisible());
    w.app.editorScreen().pinnedToolPanel = false;
    w.app.editorScreen().selectTool(StudioTool::blur);
    w.view.categoryButton(EditorCategory::figure)->click();
    turn();
    EXPECT_TRUE(w.view.figureToolbar()->isVisible());
    EXPECT_FALSE(w.app.editorScreen().activeStudioTool.get().has_value());

    FigureToolbarRow* row = w.view.figureToolbar();
    row->toolButton(FigureDrawTool::circleFill)->click();
    EXPECT_EQ(w.app.editor->figures().figureTool.get(), FigureDrawTool::circleFill);
    // A second click on the selected figure tool keeps it selected instead of toggling it off.
    row->toolButton(FigureDrawTool::circleFill)->click();
    EXPECT_EQ(w.app.editor->figures().figureTool.get(), FigureDrawTool::circleFill);
    turn();
    // The selected tool is drawn in the accent colour and the others in white.
    EXPECT_EQ(row->toolButton(FigureDrawTool::circleFill)->style().color, KVTheme::accent());
    EXPECT_EQ(row->toolButton(FigureDrawTool::select)->style().color, QColor(Qt::white));
    EXPECT_EQ(row->closeButton()->toolTip(), QStringLiteral("Close FIGURE tools"));

    w.app.editorScreen().activeStudioTool = StudioTool::lasso;  // set by a panel while FIGURE is shown
    row->closeButton()->click();
    turn();
    EXPECT_EQ(w.app.editorScreen().editorCategory.get(), EditorCategory::edit);
    EXPECT_EQ(w.app.editorScreen().activeStudioTool.get(), StudioTool::lasso) << "closing the row does not clear the tool";
    EXPECT_FALSE(w.view.figureToolbar()->isVisible());
}

// The empty-state prompt shows until a document exists, and the open button calls the openPanel
// hook once.
TEST(EditorWorkspace, EmptyStateUntilADocumentAndOpenAsksForAFile) {
    Workspace w;
    w.view.show();
    turn();
    EXPECT_TRUE(w.view.emptyState()->isVisible());
    w.view.openButton()->click();
    EXPECT_EQ(w.openPanels, 1);
    w.app.editor->createBlankCanvas(64, 48, true);  // a document from anywhere hides the prompt
    turn();
    EXPECT_FALSE(w.view.emptyState()->isVisible());
}

// Each category button carries its title, is wide enough for it, and sits to the right of the
// previous one, with the gear after them all.
TEST(EditorWorkspace, StripHoldsTwelveCategoriesInOrderThenTheGear) {
    Workspace w;
    w.view.resize(500, 400);  // narrower than the strip: it scrolls instead of squeezing
    w.view.show();
    turn();
    int lastX = -1;
    for (EditorCategory c : allCases<EditorCategory>()) {
        SymbolButton* b = w.view.categoryButton(c);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->text(), title(c));
        // Its width from the style, wider where the 8-point title needs more: never cut.
        EXPECT_GE(b->width(), isInsertFamily(c) ? 58 : 56);
        EXPECT_GE(b->width(), QFontMetrics(b->style().titleFont).horizontalAdvance(b->text())) << b->text().toStdString();
        // Strictly growing x positions confirm the buttons follow the order of allCases.
        EXPECT_GT(b->x(), lastX);
        lastX = b->x();
    }
    EXPECT_GT(w.view.settingsButton()->x(), lastX);
    // Strip content wider than its viewport confirms the strip scrolls at a width of 500.
    EXPECT_GT(w.view.categoryStrip()->widget()->width(), w.view.categoryStrip()->viewport()->width());

    int opened = 0;
    // The handler is cleared right after the click so later tests do not call into this lambda's
    // captured counter.
    AppActions::setShowSettingsWindowHandler([&] { ++opened; });
    w.view.settingsButton()->click();
    AppActions::setShowSettingsWindowHandler(nullptr);
    EXPECT_EQ(opened, 1);
}

// Opens a synthetic 1200 by 800 photo in FIGURE, saves a grab of the view, and checks sampled
// colours.
TEST(EditorWorkspace, ScreenshotWithAPhotoOpen) {
    Workspace w;
    w.view.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    w.view.setPalette(DarkAppearance::palette());
    // The cursor is moved far away so no widget is under it when the view is grabbed.
    QCursor::setPos(5000, 5000);
    const QString photo = TestPaths::buildDir() + QStringLiteral("/screenshots/workspace-photo.png");
    QDir().mkpath(TestPaths::buildDir() + QStringLiteral("/screenshots"));
    // The synthetic pixels are written to a PNG first, because the editor opens the photo from a
    // file URL.
    const PixelBuffer px = testsupport::makeSyntheticPhoto(1200, 800);
    QImage(px.data.data(), px.width, px.height, int(px.bytesPerRow()), QImage::Format_RGBA8888).save(photo);
    ASSERT_TRUE(w.app.editor->openImage(QUrl::fromLocalFile(photo)));
    w.app.editorScreen().editorCategory = EditorCategory::figure;
    w.view.resize(1380, 760);
    w.view.show();
    turn();
    const QImage img = w.view.grab().toImage();
    img.save(TestPaths::buildDir() + QStringLiteral("/screenshots/editor-workspace.png"));

    // Matches when every channel differs by less than 8, which allows for small shading
    // differences.
    auto near = [](QRgb a, const QColor& b) {
        return std::abs(qRed(a) - b.red()) < 8 && std::abs(qGreen(a) - b.green()) < 8 && std::abs(qBlue(a) - b.blue()) < 8;
    };
    // Strip and right panel in the panel colour; the photo drawn in the middle of the canvas area.
    const QPoint gap = w.view.categoryStrip()->mapTo(&w.view, QPoint(w.view.categoryStrip()->width() - 60, 4));
    EXPECT_TRUE(near(img.pixel(gap), KVTheme::panel()));
    const QPoint panel = w.view.rightPanel()->mapTo(&w.view, QPoint(100, 100));
    EXPECT_TRUE(near(img.pixel(panel), KVTheme::panel()));
    QWidget* area = w.view.canvasArea();
    const QPoint centre = area->mapTo(&w.view, area->rect().center());
    EXPECT_FALSE(near(img.pixel(centre), KVTheme::bg())) << "the photo is on the canvas";
    // The canvas corner shows the background colour, while its centre shows the photo.
    EXPECT_TRUE(near(img.pixel(area->mapTo(&w.view, QPoint(4, 4))), KVTheme::bg()));
    EXPECT_FALSE(w.view.emptyState()->isVisible());
    EXPECT_TRUE(w.view.figureToolbar()->isVisible());
}

}  // namespace
