// The program under a person's hands on a 1280 × 800 screen with a window
// manager (xvfb-wm-gtest.sh): keys, clicks and the wheel from xdotool, what
// they see grabbed from the screen. Tab leaves the prompt of the image
// generation sheet; a focused number box steps with the wheel; the module
// bar shows one selected module after focus moved away from where it was;
// the maximised window stays so in every module; Undo works on Cut Out's
// screen; the design rulers' labels stay clear of their ticks.
#include "app/core/registry/AppRegistries.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/core/widgets/NumberField.h"
#include "app/core/widgets/NumberRow.h"
#include "app/cutout/ops/CutOutModel.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/ArtboardLayers.h"
#include "app/design/view/DesignArtboard.h"
#include "app/generation/ops/GrokImagineAPI.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/canvas/PhotoCanvasContextMenu.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/tasks/Clock.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QComboBox>
#include <QSlider>
#include <QWindow>

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

void loopTurn() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

bool underWindowManager() {
    return QGuiApplication::platformName() == "xcb" && !QStandardPaths::findExecutable("openbox").isEmpty() &&
           !QStandardPaths::findExecutable("xdotool").isEmpty();
}

void xdotool(const QStringList& args) {
    QProcess::execute(QStringLiteral("xdotool"), args);
    QTest::qWait(80);
    loopTurn();
}

void pointAt(const QPoint& global) {
    xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())});
    static_cast<void>(QTest::qWaitFor([&] { return QCursor::pos() == global; }, 3000));
}

void clickOn(QWidget* w, QPoint at = QPoint(-1, -1)) {
    pointAt(w->mapToGlobal(at.x() < 0 ? w->rect().center() : at));
    xdotool({"click", "1"});
}

void press(const QString& key) { xdotool({"key", key}); }

// The pointer off the window, so no hover look shows in a grab.
void pointerAway() { pointAt(QPoint(2, 2)); }

QImage screenArea(QWidget* w) {
    loopTurn();
    QTest::qWait(100);
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage();
}

void saveShot(const QImage& image, const QString& name) {
    QDir().mkpath(TestPaths::buildDir() + "/screenshots");
    image.save(TestPaths::buildDir() + "/screenshots/" + name);
}

// Whether `after` draws a frame round its edge that `before` lacks: most of
// the pixels along its rim (three pixels deep) changed plainly.
bool frameDrawn(const QImage& before, const QImage& after) {
    if (before.size() != after.size() || before.width() < 8 || before.height() < 8) return false;
    int rim = 0, changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const int edge = std::min({x, y, before.width() - 1 - x, before.height() - 1 - y});
            if (edge > 2) continue;
            ++rim;
            const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
            const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            if (most > 48) ++changed;
        }
    return changed * 2 >= rim;
}

struct HandsWindow {
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<AppDelegate> delegate = std::make_unique<AppDelegate>(false, &clock);
    std::unique_ptr<QMainWindow> window;
    AppViewModel& app = delegate->appModel();

    HandsWindow() {
        // In the program's own look, the window as large as the screen allows.
        DarkAppearance::apply(*qApp);
        window.reset(MainWindow::create(*delegate, false));
        window->showMaximized();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        static_cast<void>(QTest::qWaitFor([&] { return window->isMaximized() && !window->windowHandle()->frameMargins().isNull(); }, 3000));
        QTest::qWait(400);
        window->activateWindow();
        static_cast<void>(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }, 3000));
        loopTurn();
    }
    ~HandsWindow() {
        window.reset();
        PhotoCanvasContextMenu::unregisterFromCanvas();
    }
    void show(AppModule m) {
        app.selectedModule = m;
        loopTurn();
        QTest::qWait(50);
        loopTurn();
    }
    void openPhoto(const QString& name = QStringLiteral("hands.png")) {
        QImage img(900, 600, QImage::Format_RGB32);
        img.fill(qRgb(40, 90, 200));
        for (int y = 200; y < 400; ++y)
            for (int x = 350; x < 550; ++x) img.setPixel(x, y, qRgb(240, 140, 30));
        const QString path = dir.filePath(name);
        ASSERT_TRUE(img.save(path));
        app.openImage(QUrl::fromLocalFile(path));
        app.editor->waitUntilIdle();
        loopTurn();
    }
    template <typename T>
    T* find(const QString& name) const {
        return window->findChild<T*>(name);
    }
    QWidget* moduleBar() const { return find<QWidget>(QStringLiteral("TopModuleBar")); }
};

}  // namespace

// Tab in the prompt moves on to the sheet's buttons, as in every sheet, and
// no tab character joins the prompt.
TEST(HandsOnSmallScreen, TabLeavesTheGenerationPromptForTheSheetsButtons) {
    if (!underWindowManager()) GTEST_SKIP() << "needs a real screen, a window manager and xdotool";
    HandsWindow w;
    // With a key, so "Generate & place" is on.
    w.app.grok.hasAPIKey = true;
    w.app.showGrokImagine = true;
    QPlainTextEdit* prompt = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (prompt = w.window->findChild<QPlainTextEdit*>("grokPrompt")) && prompt->isVisible(); }, 5000));
    QDialog* sheet = qobject_cast<QDialog*>(prompt->window());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QTest::qWait(400);
    clickOn(prompt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt->hasFocus(); }, 3000));
    xdotool({"type", "a red kite"});
    QStringList reached;
    for (int i = 0; i < 12 && reached.size() < 2; ++i) {
        press("Tab");
        QWidget* focus = QApplication::focusWidget();
        if (auto* b = qobject_cast<QAbstractButton*>(focus))
            if (b->objectName() == "grokCancel" || b->objectName() == "grokGenerate") reached << b->objectName();
    }
    EXPECT_FALSE(prompt->toPlainText().contains('\t')) << "prompt: " << prompt->toPlainText().toStdString();
    EXPECT_TRUE(prompt->toPlainText().contains(QStringLiteral("a red kite")));
    EXPECT_TRUE(reached.contains("grokCancel")) << "Cancel is reached with Tab";
    EXPECT_TRUE(reached.contains("grokGenerate")) << "Generate & place is reached with Tab";
    w.app.showGrokImagine = false;
    loopTurn();
}

// Brush Size: the wheel over the box scrolls the panel until a click gives
// the box focus; then each notch steps the size, as on a focused slider.
TEST(HandsOnSmallScreen, AFocusedNumberBoxStepsWithTheWheel) {
    if (!underWindowManager()) GTEST_SKIP() << "needs a real screen, a window manager and xdotool";
    HandsWindow w;
    w.openPhoto();
    w.app.editorScreen().selectTool(StudioTool::eraser);
    loopTurn();
    auto* row = w.find<NumberRow>(QStringLiteral("numberRow.Brush Size"));
    ASSERT_TRUE(row);
    QLineEdit* field = row->field();
    ASSERT_TRUE(field->isVisible());
    BrushPart& brush = w.app.editor->brush();
    brush.brushRadius = 40;
    loopTurn();
    clickOn(field);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 3000));
    xdotool({"click", "--repeat", "3", "4"});  // three notches up
    static_cast<void>(QTest::qWaitFor([&] { return brush.brushRadius() != 40; }, 3000));
    EXPECT_DOUBLE_EQ(brush.brushRadius(), 43);
    xdotool({"click", "--repeat", "2", "5"});  // two down
    static_cast<void>(QTest::qWaitFor([&] { return brush.brushRadius() != 43; }, 3000));
    EXPECT_DOUBLE_EQ(brush.brushRadius(), 41);
    EXPECT_EQ(field->text(), QStringLiteral("41"));
}

// Focus that moves away from where it was (its screen hid, the palette
// closed) lands where no focus frame shows: the module bar looks just as it
// does with nothing focused, one module selected.
TEST(HandsOnSmallScreen, TheModuleBarShowsOneSelectedModuleAfterFocusMovesOn) {
    if (!underWindowManager()) GTEST_SKIP() << "needs a real screen, a window manager and xdotool";
    HandsWindow w;
    w.openPhoto();
    QWidget* bar = w.moduleBar();
    ASSERT_TRUE(bar);
    // How the bar looks with `module` selected and nothing focused.
    const auto plainBar = [&](AppModule module) {
        w.show(module);
        w.window->setFocus(Qt::OtherFocusReason);
        pointerAway();
        return screenArea(bar);
    };
    const auto focusedField = [&] {
        w.show(AppModule::editor);
        w.app.editorScreen().selectTool(StudioTool::eraser);
        loopTurn();
        auto* row = w.find<NumberRow>(QStringLiteral("numberRow.Brush Size"));
        EXPECT_TRUE(row);
        if (!row) return;
        clickOn(row->field());
        EXPECT_TRUE(QTest::qWaitFor([&] { return row->field()->hasFocus(); }, 3000));
    };
    const auto paletteShown = [&] {
        auto* palette = w.find<QDialog>("sheet.toolsPalette");
        return palette && palette->isVisible();
    };
    const auto openPalette = [&]() -> QDialog* {
        w.app.editorScreen().showToolsPalette = true;
        QDialog* palette = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (palette = w.find<QDialog>("sheet.toolsPalette")) && palette->isVisible(); }, 5000));
        QTest::qWait(200);
        return palette;
    };
    const QImage design = plainBar(AppModule::design);
    const QImage editor = plainBar(AppModule::editor);

    struct Path {
        const char* name;
        std::function<void()> walk;
        const QImage& looks;
    };
    const Path paths[] = {
        {"a module chosen while a field has focus",
         [&] {
             focusedField();
             clickOn(w.find<QWidget>(QStringLiteral("module.design")));
         },
         design},
        {"Escape on the Tools palette",
         [&] {
             focusedField();
             if (QDialog* palette = openPalette()) {
                 EXPECT_TRUE(palette->isAncestorOf(QApplication::focusWidget()) || palette->hasFocus())
                     << "the palette takes the keyboard";
                 press("Escape");
                 EXPECT_TRUE(QTest::qWaitFor([&] { return !paletteShown(); }, 3000));
             }
         },
         editor},
        {"a tool picked from the Tools palette",
         [&] {
             focusedField();
             if (QDialog* palette = openPalette()) {
                 auto* tile = palette->findChild<QWidget*>(QStringLiteral("tool.blur"));
                 EXPECT_TRUE(tile);
                 if (auto* scroll = palette->findChild<QScrollArea*>(); scroll && tile) {
                     scroll->ensureWidgetVisible(tile);
                     loopTurn();
                 }
                 if (tile) clickOn(tile);
                 EXPECT_TRUE(QTest::qWaitFor([&] { return !paletteShown(); }, 3000));
             }
         },
         editor},
    };
    for (const Path& path : paths) {
        path.walk();
        loopTurn();
        pointerAway();
        const QImage now = screenArea(bar);
        saveShot(now, QStringLiteral("module-bar-after-%1.png").arg(QString::fromLatin1(path.name).replace(' ', '-')));
        EXPECT_EQ(now, path.looks) << path.name << ": the module bar shows a focus frame besides the selected module";
    }
}

// Keyboard focus on a slider, a pop-up and a filled button shows, and only
// while it is there: the Save sheet's quality slider and its blue Save, the
// Settings window's pop-up, each reached with Tab.
TEST(HandsOnSmallScreen, TabbedFocusShowsOnSlidersPopUpsAndFilledButtons) {
    if (!underWindowManager()) GTEST_SKIP() << "needs a real screen, a window manager and xdotool";
    HandsWindow w;
    w.openPhoto();
    // Tabs through `top` until `wanted` holds the focus; its look before and after.
    const auto tabTo = [&](QWidget* top, QWidget* wanted, const std::string& what) {
        ASSERT_TRUE(wanted) << what;
        pointerAway();
        const QImage before = screenArea(wanted);
        bool reached = false;
        for (int i = 0; i < 40 && !reached; ++i) {
            xdotool({"key", "--window", QString::number(top->winId()), "Tab"});
            reached = wanted->hasFocus();
        }
        ASSERT_TRUE(reached) << what << " is reached with Tab";
        const QImage focused = screenArea(wanted);
        saveShot(focused, QStringLiteral("focus-%1.png").arg(QString::fromStdString(what).replace(' ', '-')));
        EXPECT_TRUE(frameDrawn(before, focused)) << what << ": keyboard focus is not drawn round it";
        QWidget* next = nullptr;
        xdotool({"key", "--window", QString::number(top->winId()), "Tab"});
        next = QApplication::focusWidget();
        // (A push button's default look follows the focus in a dialog: only the others look as before.)
        if (next != wanted && !qobject_cast<QPushButton*>(wanted))
            EXPECT_EQ(screenArea(wanted), before) << what << ": the focus left, its frame stayed";
    };

    w.app.editorScreen().showSaveDialog = true;
    QDialog* save = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && top->findChild<QSlider*>()) save = d;
        return save != nullptr;
    }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(save));
    QTest::qWait(400);
    tabTo(save, save->findChild<QSlider*>(QStringLiteral("quality.slider")), "slider");
    tabTo(save, save->findChild<QPushButton*>(QStringLiteral("save.save")), "filled button");
    w.app.editorScreen().showSaveDialog = false;
    loopTurn();

    w.delegate->showSettingsWindow();
    QWidget* settings = w.delegate->settingsWindow();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    QTest::qWait(400);
    tabTo(settings, settings->findChild<QComboBox*>(), "pop-up");
    settings->close();
}

// Maximised stays maximised in every module, 3D Studio included.
TEST(HandsOnSmallScreen, TheMaximisedWindowStaysSoInEveryModule) {
    if (!underWindowManager()) GTEST_SKIP() << "needs a real screen, a window manager and xdotool";
    HandsWindow w;
    w.window->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.window->isMaximized(); }, 3000));
    QTest::qWait(300);
    const WId id = w.window->winId();
    const QSize maximised = w.window->size();
    for (AppModule m : {AppModule::studio3D, AppModule::design, AppModule::editor, AppModule::studio3D}) {
        w.show(m);
        QTest::qWait(300);
        loopTurn();
        EXPECT_TRUE(w.window->isMaximized()) << rawValue(m).toStdString();
        EXPECT_EQ(w.window->winId(), id) << rawValue(m).toStdString() << ": the window was made anew";
        EXPECT_EQ(w.window->size(), maximised) << rawValue(m).toStdString();
    }
}

// Right after a cut on Cut Out's own screen, Undo and Revert there act on it.
TEST(HandsOnSmallScreen, UndoAndRevertWorkOnCutOutsScreen) {
    if (!underWindowManager()) GTEST_SKIP() << "needs a real screen, a window manager and xdotool";
    HandsWindow w;
    w.openPhoto();
    w.show(AppModule::cutOut);
    CutOutModel& cut = w.app.cutOut();
    cut.mode = CutMode::brush;
    cut.addStrokePoint({0.5, 0.5});
    cut.addStrokePoint({0.55, 0.5});
    cut.endStroke();
    cut.runPrimary();
    w.app.editor->waitUntilIdle();
    loopTurn();
    ASSERT_TRUE(w.app.editor->canUndo());
    for (const char* title : {"bar.Undo", "bar.Revert"}) {
        auto* b = w.find<QAbstractButton>(QString::fromLatin1(title));
        ASSERT_TRUE(b) << title;
        EXPECT_TRUE(b->isEnabled()) << title << " is off on Cut Out's screen right after a cut";
    }
    clickOn(w.find<QAbstractButton>(QStringLiteral("bar.Undo")));
    w.app.editor->waitUntilIdle();
    loopTurn();
    EXPECT_FALSE(w.app.editor->canUndo()) << "Undo took the cut back";
    EXPECT_EQ(w.app.selectedModule(), AppModule::cutOut);
}

// The rulers' labels at 1280 wide: on the left ruler no tick line runs
// through a label (the tick's row left of the tick is plain ruler), and the
// top ruler's labels never run together.
TEST(HandsOnSmallScreen, DesignRulerLabelsStayClearOfTheirTicks) {
    if (!underWindowManager()) GTEST_SKIP() << "needs a real screen, a window manager and xdotool";
    HandsWindow w;
    w.show(AppModule::design);
    auto* board = w.window->findChild<DesignArtboard*>();
    ASSERT_TRUE(board);
    pointerAway();
    const QImage shot = screenArea(board);
    saveShot(shot, QStringLiteral("design-rulers-1280.png"));
    const DesignViewModel& design = *w.app.design;
    const VectorDocument& doc = design.page().document();
    const ArtboardGeometry g = board->geometry();
    ASSERT_GT(g.ruler, 0) << "rulers on";
    const QFontMetricsF fm(ArtboardLayers::rulerLabelFont(), board);
    const auto left = ArtboardLayers::leftRulerDrawing(g, doc.pageHeightMM, doc.unit, board->height(), fm);
    const auto top = ArtboardLayers::topRulerDrawing(g, doc.pageWidthMM, doc.unit, board->width(), fm);
    ASSERT_GE(left.labels.size(), 3u);
    ASSERT_GE(top.labels.size(), 3u);
    const QRgb ruler = shot.pixel(3, int(g.ruler) + 2);
    const double scale = shot.width() / double(board->width());
    for (const QLineF& tick : left.ticks) {
        if (tick.length() < 10) continue;  // labelled ticks are the long ones
        const int y = int(std::lround(tick.y1() * scale));
        if (y < g.ruler * scale + 2 || y >= shot.height()) continue;
        for (int x = 0; x < int((tick.x1() - 1) * scale); ++x)
            EXPECT_EQ(shot.pixel(x, y), ruler) << "left ruler: a label crosses the tick at y " << tick.y1();
    }
    for (const auto& labels : {left.labels, top.labels})
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_FALSE(labels[i].box.intersects(labels[i - 1].box))
                << labels[i - 1].text.toStdString() << " runs into " << labels[i].text.toStdString();
    for (const ArtboardLayers::RulerLabel& label : left.labels)
        for (const QLineF& tick : left.ticks)
            EXPECT_FALSE(label.box.intersects(QRectF(tick.p1(), tick.p2()).adjusted(0, -0.5, 0, 0.5)))
                << "label " << label.text.toStdString() << " crossed by the tick at " << tick.y1();
}
