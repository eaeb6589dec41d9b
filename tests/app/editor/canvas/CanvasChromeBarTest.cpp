/*
 * Drives the canvas chrome bar and backdrop widgets against a live app view model and checks what
 * they write back to the editor screen and status text. Each test builds its own AppViewModel on a
 * manual clock, finds controls by button text or symbol name, clicks them, then processes events
 * so labels and visibility catch up before they are read. Photos are written into a temporary
 * directory and opened through the editor. The backdrop tests compare the widget's rendering with
 * the pattern painted directly by CanvasBackdropPainter, and screenshots are saved along the way
 * without being asserted.
 */
#include "CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/canvas/CanvasBackdropPainter.h"
#include "app/editor/canvas/CanvasBackground.h"
#include "app/editor/canvas/CanvasChromeBar.h"
#include "app/core/widgets/SymbolButton.h"
#include "platform/tasks/Clock.h"
#include "platform/ui/SymbolIcons.h"

#include <QCoreApplication>
#include <cstdlib>
#include <algorithm>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

// The clock is declared before the app because the app's options take its address, and members are
// built in declaration order.
struct ChromeFixture : ::testing::Test {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    QTemporaryDir dir;

    // A fatal ASSERT inside a void helper only returns from the helper, so a failed save or open
    // leaves the calling test running.
    void openPhoto() {
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(testPhoto(1600, 1000).save(path));
        ASSERT_TRUE(app.editor->openImage(QUrl::fromLocalFile(path)));
    }
    // Returns the first push button whose text matches exactly, or null when no child has that
    // text.
    QPushButton* button(CanvasChromeBar& bar, const QString& title) {
        for (auto* b : bar.findChildren<QPushButton*>())
            if (b->text() == title) return b;
        return nullptr;
    }
    // Matches on the symbol name rather than on visible text, since these buttons are told apart
    // by their icon.
    SymbolButton* symbol(CanvasChromeBar& bar, const QString& name) {
        for (auto* b : bar.findChildren<SymbolButton*>())
            if (b->symbol() == name) return b;
        return nullptr;
    }
};

}  // namespace

TEST_F(ChromeFixture, ZoomControlsStepShowAndClamp) {
    CanvasChromeBar bar(&app.editorScreen());
    bar.show();
    // Label and slider are refreshed from the model on a later event pass, so events are processed
    // before each read.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.percentLabel()->text(), QStringLiteral("100%"));
    button(bar, QStringLiteral("In"))->click();
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 1.25);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.percentLabel()->text(), QStringLiteral("125%"));
    EXPECT_EQ(bar.zoomSlider()->value(), 1250);
    // Writing the property directly sets a known starting zoom without going through the bar.
    app.editorScreen().zoomScale = 1;
    button(bar, QStringLiteral("Out"))->click();
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 0.8);
    app.editorScreen().zoomScale = 60;
    button(bar, QStringLiteral("In"))->click();
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 64);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.percentLabel()->text(), QStringLiteral("6400%"));
    // The slider writes what it is moved to, and stops at its ends.
    bar.zoomSlider()->setValue(3000);
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 3.0);
    // A value below the slider's range is clamped by the slider itself, and its lowest position
    // writes 0.05, shown as 5%.
    bar.zoomSlider()->setValue(-100);
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 0.05);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.percentLabel()->text(), QStringLiteral("5%"));
    // Fit / reset.
    app.editorScreen().canvasPanOffset = QSizeF(10, 10);
    app.editorScreen().canvasViewMode = CanvasViewMode::fill;
    symbol(bar, QStringLiteral("arrow.up.left.and.arrow.down.right"))->click();
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 1.0);
    EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(0, 0));
    EXPECT_EQ(app.editorScreen().canvasViewMode(), CanvasViewMode::fit);
}

// The navigator shows only while a photo is open; its toggle hides and shows it without touching
// zoom or pan.
TEST_F(ChromeFixture, NavigatorFollowsTheDocumentAndItsSwitch) {
    CanvasChromeBar bar(&app.editorScreen());
    bar.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar.navigator()->isVisible());  // no photo, no map
    openPhoto();
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar.navigator()->isVisible());
    app.editorScreen().zoomScale = 2;
    app.editorScreen().canvasPanOffset = QSizeF(100, -50);
    auto* toggle = symbol(bar, QStringLiteral("square.grid.3x3.fill"));
    toggle->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar.navigator()->isVisible());
    toggle->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar.navigator()->isVisible());
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 2.0);
    EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(100, -50));

    // The screenshot is saved for inspection only; nothing below reads it.
    const QImage shot = bar.grab().toImage();
    shot.save(shotPath(QStringLiteral("canvas-chrome-bar.png")));

    // A click at the right edge at zoom 2 pans by −800 points horizontally.
    send(bar.navigator(), QEvent::MouseButtonPress, {160, 50}, Qt::LeftButton, Qt::LeftButton);
    // The jump is applied on release, after the press at the same point.
    send(bar.navigator(), QEvent::MouseButtonRelease, {160, 50}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(-800, 0));
    EXPECT_EQ(app.editor->statusText(), QStringLiteral("Navigator jump"));
}

// Three clicks walk through the three looks, each announced in the status text, and bring the
// pattern index back to 0.
TEST_F(ChromeFixture, PatternButtonCyclesTheBackdrop) {
    CanvasChromeBar bar(&app.editorScreen());
    CanvasBackground backdrop(&app.editorScreen());
    backdrop.resize(240, 120);
    backdrop.show();
    auto* pattern = symbol(bar, QStringLiteral("rectangle.pattern.checkered"));
    const char* names[] = {"Checker", "Solid dark", "Diagonal hatch"};
    const char* files[] = {"canvas-backdrop-checker.png", "canvas-backdrop-solid.png", "canvas-backdrop-hatch.png"};
    QImage looks[3];
    for (int i = 0; i < 3; ++i) {
        pattern->click();
        EXPECT_EQ(app.editor->statusText(), QStringLiteral("Canvas: ") + QString::fromLatin1(names[i]));
        QCoreApplication::processEvents();
        // Each grab is converted to one format so pixel colours are compared like for like.
        looks[i] = backdrop.grab().toImage().convertToFormat(QImage::Format_RGB32);
        looks[i].save(shotPath(QString::fromLatin1(files[i])));
    }
    EXPECT_EQ(backdrop.patternIndex(), 0);
    // Checker: the top-left cell is the darker grey, its neighbour the lighter.
    EXPECT_LT(looks[0].pixelColor(5, 5).lightness(), looks[0].pixelColor(17, 5).lightness());
    // Solid: one colour everywhere.
    EXPECT_EQ(looks[1].pixelColor(3, 3), looks[1].pixelColor(200, 100));
    // Hatch and checker differ at the same cell.
    EXPECT_NE(looks[0].pixelColor(5, 5), looks[2].pixelColor(5, 5));
}

// The backdrop is laid as repeated bands of its pattern: wherever a repaint
// starts, it must show what drawing the pattern over the whole area shows.
TEST_F(ChromeFixture, BackdropBandsMatchThePatternDrawnWhole) {
    // A size that is not a whole number of pattern periods exercises the partial band at the right
    // and bottom edges.
    CanvasBackground backdrop(&app.editorScreen());
    backdrop.resize(509, 373);  // not whole periods
    backdrop.show();
    QCoreApplication::processEvents();
    // Only the first two pattern indices are checked here.
    for (const int index : {0, 1}) {
        SCOPED_TRACE(index);
        // The backdrop reads its pattern from the editor, so setting the index there changes what
        // it renders.
        app.editor->canvasBackgroundPatternIndex = index;
        QImage whole(backdrop.size(), QImage::Format_RGB32);
        // The reference is the pattern painted once over the whole area.
        whole.fill(Qt::black);
        {
            QPainter p(&whole);
            CanvasBackdropPainter::paint(p, QSizeF(backdrop.size()), CanvasBackdropPainter::lookFor(index));
        }
        QImage shown(backdrop.size(), QImage::Format_RGB32);
        // Red underneath makes any pixel the backdrop fails to paint differ by far more than the
        // tolerance.
        shown.fill(Qt::red);
        // A full repaint, then a repaint of a region that starts mid-period.
        backdrop.render(&shown);
        // The region starts at (133, 71), away from any period boundary, so a band laid from the
        // region's corner instead of the widget's origin would show a seam.
        const QRect part(133, 71, 250, 190);
        backdrop.render(&shown, part.topLeft(), QRegion(part));
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QColor a = whole.pixelColor(x, y), b = shown.pixelColor(x, y);
                // Only the worst single-channel difference over the whole image is kept.
                const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                  std::abs(a.blue() - b.blue())});
                worst = std::max(worst, d);
            }
        // A difference of 1 allows for rounding between the two ways of painting.
        EXPECT_LE(worst, 1);
    }
}

// Every symbol the canvas chrome asks for must resolve to an icon.
TEST_F(ChromeFixture, EveryCanvasSymbolHasAnIcon) {
    for (const char* name : {"square.grid.3x3.fill", "rectangle.pattern.checkered", "arrow.up.left.and.arrow.down.right",
                             "minus", "plus", "photo.on.rectangle.angled"})
        EXPECT_TRUE(SymbolIcons::resolves(QString::fromLatin1(name))) << name;
}
