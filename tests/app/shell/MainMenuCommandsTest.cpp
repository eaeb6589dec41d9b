/*
 * Tests the menu bar that MainMenuCommands builds on a plain QMainWindow, and once the real main
 * window, checking labels, shortcuts, menus and that each chosen item reaches its operation in the
 * app model. Most tests build a Rig, which wires the commands to an AppViewModel whose open panel
 * answers with pickedFile, writes a small marked sample picture, and runs a chosen item's queued
 * task through one event-loop pass. Pixel tests read the working image back through the editor's
 * render context to see where marked pixels land after turns and flips. Static hooks, the URL
 * opener and the panel runner, are replaced for a test and cleared afterwards.
 */
#include "app/editor/output/FileHandlingManager.h"
#include "app/generation/ops/GrokImagineAPI.h"
#include "app/core/AppSettings.h"
#include "app/shell/QuilmarEditorApp.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/shell/MainMenuCommands.h"
#include "TestPaths.h"
#include "support/FakeScreenServices.h"
#include "platform/imaging/RenderContext.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"
#include "app/editor/adjustments/MasksPart.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QStyleFactory>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// The one character several expected labels end with; keeping it in a constant lets "Open" + E
// match the menu's text exactly.
const QString E = QString(QChar(0x2026));

// A 5 × 3 picture with a red top-left and a blue bottom-right pixel over a grey ramp.
QString writeSample(const QTemporaryDir& dir) {
    // Each ramp pixel is QColor(40x, 60 + 30y, 90): red runs from 0 to 160 and green from 60 to
    // 120, with blue at 90. No ramp pixel passes isRed (green under 40) or isBlue (blue over 200),
    // so only the two marked corners match.
    QImage img(5, 3, QImage::Format_RGBA8888);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) img.setPixelColor(x, y, QColor(40 * x, 60 + 30 * y, 90));
    // Set after the ramp, so they overwrite pixels (0,0) and (4,2), the top-left and bottom-right
    // corners of the 5 × 3 picture.
    img.setPixelColor(0, 0, Qt::red);
    img.setPixelColor(4, 2, Qt::blue);
    const QString path = dir.filePath("sample.png");
    // EXPECT_TRUE, because gtest's ASSERT macros need a void function; a failed save is reported
    // and the path is returned anyway.
    EXPECT_TRUE(img.save(path));
    return path;
}

// Member order matters: pickedFile is built before app, whose open panel reads it, and window is
// destroyed before app. commands has the window as its parent, so it is deleted with the window
// while the app its getter returns still exists.
struct Rig {
    Rig() {
        // Clearing the stored maxUndoSteps keeps a value left in the shared defaults from capping
        // the undo-stack sizes counted below.
        UserDefaults::standard().remove(AppSettings::Key::maxUndoSteps);
        bar = window.menuBar();
        commands = new MainMenuCommands(bar, [this] { return &app; }, {}, &window);
        sample = writeSample(dir);
        app.editor->setClock(clock);
    }
    // The URL opener is static; clearing it here keeps a fake set by one test from outliving its
    // Rig.
    ~Rig() { MainMenuCommands::setURLOpener({}); }

    // Chooses the item and lets its main-thread task run.
    void choose(const QString& label) {
        QAction* a = commands->action(label);
        // A missing label fails the test and returns from this helper only; the caller goes on.
        ASSERT_TRUE(a) << label.toStdString();
        a->trigger();
        // One pass runs the task the trigger queued: ItemsRunAfterTheActionReturns shows the work
        // does not happen inside trigger().
        QCoreApplication::processEvents();
    }
    void openSample() { ASSERT_TRUE(app.editor->openImage(QUrl::fromLocalFile(sample))); }

    // The working image's pixels as float RGBA, rows top-down.
    PixelBuffer pixels() {
        const auto image = app.editor->currentSourceImage();
        // Rendering the whole extent as float RGBA lets TurnsAndFlipKeepPixelsExact compare
        // unrounded values.
        return app.editor->processor.context()->render(*image, image->extent(), PixelBuffer::Format::RGBA32F);
    }
    std::array<std::uint8_t, 4> pixel8(int x, int yFromTop) {
        const auto image = app.editor->currentSourceImage();
        const auto e = image->extent();
        // The image space counts y from the bottom, so the row is flipped and the pixel centre
        // taken: for a height of 3 at origin 0, yFromTop 0 reads y = 3 − 0 − 0.5 = 2.5, the top
        // row.
        return app.editor->processor.context()->readPixel8(*image, {e.x + x + 0.5, e.y + e.height - yFromTop - 0.5});
    }

    QTemporaryDir dir;
    QString sample;
    ManualClock clock;
    // Empty unless a test sets it; EachItemReachesItsOperation points it at the sample so Open…
    // opens that file.
    std::optional<QUrl> pickedFile;
    AppViewModel app{AppViewModel::Options{.clock = &clock, .openPanel = [this] { return pickedFile; }}};
    QMainWindow window;
    QMenuBar* bar = nullptr;
    MainMenuCommands* commands = nullptr;
};

bool isRed(const std::array<std::uint8_t, 4>& p) { return p[0] > 200 && p[1] < 40 && p[2] < 40; }
bool isBlue(const std::array<std::uint8_t, 4>& p) { return p[2] > 200 && p[0] < 40 && p[1] < 40; }

}  // namespace

// The table's order must match actions(), since entry i is compared with action i.
TEST(MainMenuCommands, MenusItemsAndShortcuts) {
    Rig rig;
    struct Item {
        const char* menu;
        QString label;
        const char* shortcut;
    };
    const Item items[] = {
        {"File", "Open" + E, "Ctrl+O"},
        {"File", "Open Project" + E, "Ctrl+Alt+O"},
        {"File", "Save", "Ctrl+S"},
        {"File", "Save Project" + E, "Ctrl+Alt+Shift+S"},
        {"File", "Export" + E, "Ctrl+Shift+E"},
        {"File", "Print" + E, "Ctrl+P"},
        {"Edit", "Undo", "Ctrl+Z"},
        {"Edit", "Redo", "Ctrl+Shift+Z"},
        {"Edit", "Select Text in Photo", "Ctrl+Shift+T"},
        {"Edit", "Edit Text in Photo" + E, ""},
        {"Edit", "Copy Text From Photo", ""},
        {"Edit", "Straighten" + E, ""},
        {"Image", "Rotate Left", "Ctrl+Alt+L"},
        {"Image", "Rotate Right", "Ctrl+Alt+R"},
        {"Image", "Flip Horizontal", ""},
        {"Image", "Cut Out AI", ""},
        {"Image", "Remove Background", ""},
        {"Tools", "Screen Capture", "Ctrl+Shift+3"},
        {"Tools", "Color Picker", "Ctrl+Alt+Shift+C"},
        {"Tools", "Rename" + E, ""},
        {"Tools", "Grok Imagine" + E, "Ctrl+Shift+G"},
        {"Tools", "Expand Canvas to Fit Layers", ""},
        {"View", "Fit", ""},
        {"View", "Fill", ""},
        {"View", "1:1", ""},
        {"View", "Toggle Rulers", "Ctrl+Shift+R"},
        {"View", "Toggle Inspector", "Ctrl+Alt+I"},
        {"View", "Toggle Brush Mask", "S"},
        {"Help", "Privacy Policy" + E, ""},
        {"Help", "Quilmar Studio on the Web", ""},
    };
    ASSERT_EQ(rig.commands->actions().size(), qsizetype(std::size(items)));
    QStringList titles;
    for (QMenu* m : rig.commands->menus()) titles << m->title();
    EXPECT_EQ(titles, QStringList({"File", "Edit", "Image", "Tools", "View", "Help"}));
    for (int i = 0; i < int(std::size(items)); ++i) {
        QAction* a = rig.commands->actions()[i];
        SCOPED_TRACE(items[i].label.toStdString());
        EXPECT_EQ(a->text(), items[i].label);
        // An empty string gives an empty QKeySequence, so items listed with "" must have no
        // shortcut at all.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(items[i].shortcut)));
        // In a fresh Rig with no photo open, every item is still expected enabled and none
        // checkable, the toggles included.
        EXPECT_TRUE(a->isEnabled());
        EXPECT_FALSE(a->isCheckable());
        bool inMenu = false;
        for (QMenu* m : rig.commands->menus())
            if (m->title() == items[i].menu && m->actions().contains(a)) inMenu = true;
        EXPECT_TRUE(inMenu) << items[i].menu;
    }
}

TEST(MainMenuCommands, NoTwoActionsOfTheMainWindowShareAShortcut) {
    // Two actions with one shortcut in one window both stop working.
    ManualClock clock;
    AppDelegate delegate(false, &clock);
    std::unique_ptr<QMainWindow> window(MainWindow::create(delegate, false));
    ASSERT_TRUE(MainMenuCommands::of(window->menuBar()));
    std::map<QString, QString> seen;
    for (QAction* a : window->findChildren<QAction*>()) {
        for (const QKeySequence& k : a->shortcuts()) {
            // PortableText spells a key the same way on every platform, so two actions with one
            // key collide in the map; emplace then fails and the message names the first owner.
            const QString key = k.toString(QKeySequence::PortableText);
            EXPECT_TRUE(seen.emplace(key, a->text()).second)
                << key.toStdString() << " is used by " << seen[key].toStdString() << " and " << a->text().toStdString();
        }
    }
    EXPECT_TRUE(seen.count("Ctrl+P")) << "the print shortcut belongs to the menu";
    EXPECT_TRUE(seen.count("Ctrl+,")) << "the settings window has its standard item";
}

TEST(MainMenuCommands, ItemsRunAfterTheActionReturnsWithTheModelOfThatMoment) {
    Rig rig;
    QAction* grok = rig.commands->action("Grok Imagine" + E);
    // Right after trigger() the sheet is not yet shown; only the processEvents below runs the
    // queued work.
    grok->trigger();
    EXPECT_FALSE(rig.app.showGrokImagine()) << "the work runs in a task, not inside the action";
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.app.showGrokImagine());

    // Choosing it again while the sheet is open notifies nobody.
    QSignalSpy changed(&rig.app, &ObservableObject::changed);
    rig.choose("Grok Imagine" + E);
    EXPECT_EQ(changed.count(), 0);
}

TEST(MainMenuCommands, EachItemReachesItsOperation) {
    struct Case {
        QString label;
        std::function<void(Rig&)> check;
    };
    const Case cases[] = {
        {"Open" + E,
         [](Rig& r) {
             EXPECT_TRUE(r.app.editor->hasImage());
             EXPECT_EQ(r.app.editor->fileName(), "sample.png");
         }},
        {"Save", [](Rig& r) { EXPECT_TRUE(r.app.editorScreen().showSaveDialog()); }},
        {"Grok Imagine" + E, [](Rig& r) { EXPECT_TRUE(r.app.showGrokImagine()); }},
        {"Privacy Policy" + E, [](Rig& r) { EXPECT_TRUE(r.app.showPrivacyPolicy()); }},
        {"Fill", [](Rig& r) { EXPECT_EQ(r.app.editorScreen().canvasViewMode(), CanvasViewMode::fill); }},
        {"1:1", [](Rig& r) { EXPECT_EQ(r.app.editorScreen().canvasViewMode(), CanvasViewMode::actual); }},
        {"Toggle Rulers",
         [](Rig& r) {
             EXPECT_TRUE(r.app.editorScreen().showCanvasRulers());
             EXPECT_EQ(r.app.editor->statusText(), "Rulers on (image pixels)");
         }},
        {"Toggle Inspector",
         [](Rig& r) {
             // Hidden after one toggle, so a fresh app starts with the inspector visible; this
             // toggle leaves the status text empty.
             EXPECT_FALSE(r.app.isInspectorVisible());
             EXPECT_EQ(r.app.editor->statusText(), QString()) << "nothing is reported";
         }},
        {"Toggle Brush Mask",
         [](Rig& r) {
             EXPECT_TRUE(r.app.editor->masks().showBrushMask());
             EXPECT_EQ(r.app.editor->statusText(), "Brush mask visible (S)");
         }},
        {"Save Project" + E, [](Rig& r) { EXPECT_EQ(r.app.editor->statusText(), "Open a photo first"); }},
        {"Print" + E, [](Rig& r) { EXPECT_EQ(r.app.editor->statusText(), "Open a photo to print"); }},
        // Operations that need a photo say so instead of doing nothing.
        {"Cut Out AI", [](Rig& r) { EXPECT_EQ(r.app.editor->statusText(), "Open an image first"); }},
    };
    for (const Case& c : cases) {
        // A fresh Rig per case keeps one item's state from reaching the next.
        Rig rig;
        rig.pickedFile = QUrl::fromLocalFile(rig.sample);
        rig.choose(c.label);
        SCOPED_TRACE(c.label.toStdString());
        c.check(rig);
    }
}

TEST(MainMenuCommands, TogglesReportTheirNewStateAndViewModesLeaveTheZoom) {
    Rig rig;
    rig.choose("Toggle Rulers");
    rig.choose("Toggle Rulers");
    EXPECT_FALSE(rig.app.editorScreen().showCanvasRulers());
    EXPECT_EQ(rig.app.editor->statusText(), "Rulers off");
    rig.choose("Toggle Brush Mask");
    rig.choose("Toggle Brush Mask");
    EXPECT_EQ(rig.app.editor->statusText(), "Brush mask hidden (S)");

    // The zoom set here must survive 1:1 and Fit: view modes change only canvasViewMode.
    rig.app.editorScreen().zoomScale = 3.0;
    rig.choose("1:1");
    QSignalSpy changed(&rig.app, &ObservableObject::changed);
    rig.choose("1:1");
    EXPECT_EQ(changed.count(), 0) << "the same mode again notifies nobody";
    rig.choose("Fit");
    EXPECT_EQ(rig.app.editorScreen().canvasViewMode(), CanvasViewMode::fit);
    EXPECT_EQ(rig.app.editorScreen().zoomScale(), 3.0);
}

TEST(MainMenuCommands, UndoAndRedoActOnlyWhereThePhotoIsShown) {
    Rig rig;
    rig.openSample();
    rig.choose("Rotate Right");
    rig.app.selectedModule = AppModule::design;
    QCoreApplication::processEvents();
    // Rotate Right turned the 5 × 3 sample to 3 × 5 while the editor was shown; on the design page
    // Undo is disabled and leaves that size.
    EXPECT_EQ(rig.app.editor->imagePixelSize(), QSizeF(3, 5));
    EXPECT_FALSE(rig.commands->action("Undo")->isEnabled()) << "the hidden photo is not undone from the design page";
    rig.choose("Undo");
    EXPECT_EQ(rig.app.editor->imagePixelSize(), QSizeF(3, 5));
    EXPECT_EQ(rig.app.selectedModule(), AppModule::design) << "no item changes the module itself";
    rig.app.selectedModule = AppModule::editor;
    QCoreApplication::processEvents();
    rig.choose("Undo");
    EXPECT_EQ(rig.app.editor->imagePixelSize(), QSizeF(5, 3));
    rig.choose("Redo");
    EXPECT_EQ(rig.app.editor->imagePixelSize(), QSizeF(3, 5));
}

TEST(MainMenuCommands, TurnsAndFlipMovePixelsTheRightWay) {
    struct Case {
        const char* label;
        QSizeF size;
        QPoint red;   // where the top-left red pixel goes (x, y from the top)
        QPoint blue;  // where the bottom-right blue pixel goes
    };
    // Rotate Right makes the picture 3 wide, so top-left (0,0) goes to top-right (2,0) and
    // bottom-right (4,2) goes to bottom-left (0,4); the horizontal flip sends (0,0) to (4,0) and
    // (4,2) to (0,2).
    const Case cases[] = {
        {"Rotate Right", {3, 5}, {2, 0}, {0, 4}},  // clockwise: top-left to top-right
        {"Rotate Left", {3, 5}, {0, 4}, {2, 0}},   // counter-clockwise: top-left to bottom-left
        {"Flip Horizontal", {5, 3}, {4, 0}, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Rig rig;
        rig.openSample();
        rig.choose(c.label);
        EXPECT_EQ(rig.app.editor->imagePixelSize(), c.size);
        EXPECT_TRUE(isRed(rig.pixel8(c.red.x(), c.red.y())));
        EXPECT_TRUE(isBlue(rig.pixel8(c.blue.x(), c.blue.y())));
    }
}

TEST(MainMenuCommands, TurnsAndFlipKeepPixelsExact) {
    struct Case {
        const char* name;
        QStringList steps;
        int undoSteps;
    };
    const Case cases[] = {
        {"four quarter turns right", {"Rotate Right", "Rotate Right", "Rotate Right", "Rotate Right"}, 4},
        {"four quarter turns left", {"Rotate Left", "Rotate Left", "Rotate Left", "Rotate Left"}, 4},
        {"left then right", {"Rotate Left", "Rotate Right"}, 2},
        {"flip twice", {"Flip Horizontal", "Flip Horizontal"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.openSample();
        const PixelBuffer before = rig.pixels();
        // The contrast is set after before is read, and the test expects it back at defaults after
        // the turns, while each turn adds exactly one undo entry.
        ColorAdjustments warm;
        warm.contrast = 1.3;
        rig.app.editor->adjustments = warm;
        for (const QString& step : c.steps) rig.choose(step);
        const PixelBuffer after = rig.pixels();
        EXPECT_EQ(after.width, before.width);
        EXPECT_EQ(after.height, before.height);
        // Plain vector equality: every float must match exactly, with no tolerance.
        EXPECT_TRUE(after.data == before.data) << "every float of every pixel comes back";
        EXPECT_TRUE(rig.app.editor->adjustments() == ColorAdjustments()) << "adjustments go back to their defaults";
        EXPECT_EQ(rig.app.editor->history().imageUndoStack.size(), size_t(c.undoSteps));
    }
}

TEST(MainMenuCommands, TurnsWithoutAPhotoDoNothingAtAll) {
    Rig rig;
    ColorAdjustments warm;
    warm.contrast = 1.3;
    rig.app.editor->adjustments = warm;
    for (const char* label : {"Rotate Left", "Rotate Right", "Flip Horizontal"}) rig.choose(label);
    // Without a photo, the turns report nothing, push no history and keep the adjustments.
    EXPECT_EQ(rig.app.editor->statusText(), QString());
    EXPECT_FALSE(rig.app.editor->canUndo());
    EXPECT_TRUE(rig.app.editor->adjustments() == warm);
}

TEST(MainMenuCommands, WebPageOpensInsideTheAction) {
    Rig rig;
    QList<QUrl> opened;
    MainMenuCommands::setURLOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    rig.commands->action("Quilmar Studio on the Web")->trigger();
    // Checked with no processEvents in between, so the page must open synchronously inside
    // trigger().
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(MainMenuCommands::webPageAddress()));
}

TEST(MainMenuCommands, BareSTogglesTheBrushMaskButNeverWhileTypingInATextField) {
    Rig rig;
    auto* central = new QWidget;
    auto* col = new QVBoxLayout(central);
    auto* line = new QLineEdit;
    auto* text = new QTextEdit;
    auto* button = new QWidget;
    button->setFocusPolicy(Qt::StrongFocus);
    col->addWidget(line);
    col->addWidget(text);
    col->addWidget(button);
    rig.window.setCentralWidget(central);
    // The window is shown and made active because the menu's shortcuts only answer in the active
    // window.
    rig.window.show();
    QApplication::setActiveWindow(&rig.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.window));

    line->setFocus();
    QTest::keyClick(line, Qt::Key_S);
    QCoreApplication::processEvents();
    EXPECT_EQ(line->text(), "s");
    text->setFocus();
    QTest::keyClick(text, Qt::Key_S);
    QCoreApplication::processEvents();
    EXPECT_EQ(text->toPlainText(), "s");
    // Bare S typed into either text field stays text there and does not toggle the mask.
    EXPECT_FALSE(rig.app.editor->masks().showBrushMask());

    button->setFocus();
    QTest::keyClick(button, Qt::Key_S);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.app.editor->masks().showBrushMask());
    EXPECT_EQ(rig.app.editor->statusText(), "Brush mask visible (S)");

    // With Ctrl held, a text field does not swallow the menu's shortcuts.
    line->setFocus();
    // Ctrl+Shift+R typed in the line edit still reaches the menu's Toggle Rulers.
    QTest::keyClick(line, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.app.editorScreen().showCanvasRulers());
}

TEST(MainMenuCommands, Screenshot) {
    Rig rig;
    rig.window.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    rig.window.setPalette(DarkAppearance::palette());
    QList<QImage> shots;
    int width = 0, height = 0;
    for (QMenu* m : rig.commands->menus()) {
        m->setStyle(rig.window.style());
        m->setPalette(DarkAppearance::palette());
        m->adjustSize();
        shots << m->grab().toImage();
        // Menus sit side by side with an 8-pixel gap after each: two menus 100 and 120 wide give a
        // 236-wide sheet, as tall as the tallest menu.
        width += shots.last().width() + 8;
        height = std::max(height, shots.last().height());
    }
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(20, 20, 22));
    QPainter p(&sheet);
    int x = 0;
    for (const QImage& s : shots) {
        p.drawImage(x, 0, s);
        x += s.width() + 8;
    }
    p.end();
    QDir().mkpath(TestPaths::buildDir() + "/screenshots");
    EXPECT_TRUE(sheet.save(TestPaths::buildDir() + "/screenshots/menu-bar-menus.png"));
}

TEST(MainMenuCommands, FileAndToolsItemsReachTheRootCommands) {
    Rig rig;
    ScopedFakeScreen screen;
    // The fake screen answers the next capture with noScreen, so the command's status text can be
    // checked without a real screen.
    screen->nextCapture.status = ScreenServices::Capture::Status::noScreen;
    rig.choose("Screen Capture");
    EXPECT_EQ(screen->captureCalls, 1);
    EXPECT_EQ(rig.app.editor->statusText(), "No screen available");

    screen->nextPick.status = ScreenServices::ColorPick::Status::cancelled;
    rig.choose("Color Picker");
    EXPECT_EQ(screen->pickCalls, 1);
    EXPECT_EQ(rig.app.editor->statusText(), "Color pick cancelled");

    rig.choose("Rename" + E);
    EXPECT_EQ(rig.app.editor->statusText(), "Save or open a file on disk to rename");
    rig.openSample();
    rig.choose("Rename" + E);
    EXPECT_TRUE(rig.app.editorScreen().showRenameSheet());
    // The rename draft is the file name without its extension: sample.png gives "sample".
    EXPECT_EQ(rig.app.editorScreen().renameDraft(), "sample");

    // Export asks for a PNG file, whatever the export settings say.
    AppSettings::setDefaultExportFormat("jpeg");
    QStringList filters;
    int panels = 0;
    // The runner stands in for the file dialog, records its filters and returns nullopt, so
    // Export… opens no real dialog; it and the stored format are reset right after.
    FileHandlingManager::setPanelRunner([&](QFileDialog& panel) -> std::optional<QList<QUrl>> {
        ++panels;
        filters = panel.nameFilters();
        return std::nullopt;
    });
    rig.choose("Export" + E);
    FileHandlingManager::setPanelRunner({});
    UserDefaults::standard().remove(AppSettings::Key::defaultExportFormat);
    EXPECT_EQ(panels, 1);
    EXPECT_TRUE(filters.join(' ').contains("png", Qt::CaseInsensitive)) << filters.join(" | ").toStdString();
}
