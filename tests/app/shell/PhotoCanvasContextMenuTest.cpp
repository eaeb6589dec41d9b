/*
 * Tests the photo canvas's right-click menu and the main program window built around it: the
 * menu's entries, their enabled states and commands, rotation with undo, keyboard shortcut
 * ownership, the unsaved-edits question, wheel handling over panel sliders, and saving, printing
 * and the histogram. MenuRig drives a bare AppViewModel on a manual clock and builds a fresh menu
 * for every choice. MenuProgramWindow builds the real main window through AppDelegate and replaces
 * the unsaved-edits question with a counter that returns a preset answer, so no dialog ever
 * blocks. Most steps call menuTurn afterwards because the results are only checked once queued
 * events have run.
 */
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/canvas/CanvasHistogramPanel.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/output/PhotoPrinter.h"
#include "app/editor/output/SaveDialogView.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/layers/PhotoInfoOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/core/registry/AppRegistries.h"
#include "app/shell/ContentView.h"
#include "app/shell/MainMenuCommands.h"
#include "app/editor/canvas/PhotoCanvasContextMenu.h"
#include "app/shell/QuilmarEditorApp.h"
#include "app/shell/UnsavedEditsPrompt.h"
#include "app/editor/layers/ImageInsertPanel.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/panels/ColorAdjustmentsInspector.h"
#include "app/editor/panels/AdjustmentSliderRow.h"
#include "app/editor/panels/PanelDoubleSlider.h"
#include "app/core/registry/CommandIDs.h"
#include "platform/imaging/RenderContext.h"
#include "platform/tasks/Clock.h"
#include "TestPaths.h"
#include "platform/codecs/CodecFixtures.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/project/ProjectOperations.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/vision/VisionOCRManager.h"
#include "app/editor/vision/VisionPart.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Spins the event loop four times so that work posted by a triggered entry, and any events that
// work posts in turn, has run before the test reads results.
void menuTurn() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// Separators become "--" so group boundaries show up in label lists; only the text before a tab is
// kept, because the text after it holds the shortcut (the key test below reads section 1 for
// that).
QString labelOf(const QAction* a) { return a->isSeparator() ? QStringLiteral("--") : a->text().section('\t', 0, 0); }

QStringList labels(const QMenu& menu) {
    QStringList out;
    for (const QAction* a : menu.actions()) out << labelOf(a);
    return out;
}

// Searches the top-level entries, then one level of submenus, returning the first label match;
// deeper submenus are not searched, and callers that dereference the result assume the label
// exists.
QAction* entry(QMenu& menu, const QString& label) {
    for (QAction* a : menu.actions()) {
        if (labelOf(a) == label) return a;
        if (a->menu())
            for (QAction* s : a->menu()->actions())
                if (labelOf(s) == label) return s;
    }
    return nullptr;
}

// Writes a gradient so every pixel differs: red varies with x only and green with y only. In a 4×2
// image, red runs 20, 70, 120, 170 across and green is 20 then 120 down, which lets the rotation
// test tell the corners apart.
QString writePhoto(const QTemporaryDir& dir, const QString& name, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(20 + 200 * x / w, 20 + 200 * y / h, 200 - 150 * x / w));
    const QString path = dir.filePath(name);
    // A failed save is reported but the path is still returned, so the caller's own open step
    // fails visibly.
    EXPECT_TRUE(img.save(path));
    return path;
}

// Declaration order matters: the clock must exist before the app that is given its address, and
// editor binds to the app's editor only after app is built.
struct MenuRig {
    QTemporaryDir dir;
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ImageEditorViewModel& editor = *app.editor;
    // ASSERT_TRUE inside a void helper only returns from the helper; a test that calls open()
    // still runs on after a failure.
    void open(int w = 4, int h = 2) { ASSERT_TRUE(editor.openImage(QUrl::fromLocalFile(writePhoto(dir, "p.png", w, h)))); }
    // A new menu is filled for every choice, so enabled states reflect the editor as it is now;
    // the entry is triggered programmatically and menuTurn lets its command finish.
    void choose(const QString& label) {
        QMenu menu;
        PhotoCanvasContextMenu::fill(menu, app.editorScreen());
        QAction* a = entry(menu, label);
        ASSERT_TRUE(a) << label.toStdString();
        a->trigger();
        menuTurn();
    }
    // The working image's pixels, top row first.
    QImage pixels() { return editor.processor.makeCGImage(*editor.currentSourceImage(), 100); }
};

}  // namespace

// The expected list fixes both the order and the separators; 0x2026 is the single-character
// ellipsis that the labels of dialog-opening entries end with.
TEST(PhotoCanvasContextMenu, TwentySevenEntriesInSixGroupsThenTheRotateSubmenu) {
    MenuRig rig;
    QMenu menu;
    PhotoCanvasContextMenu::fill(menu, rig.app.editorScreen());
    const QString e(QChar(0x2026));
    EXPECT_EQ(labels(menu),
              (QStringList{"New Blank Canvas" + e, "New Design Page" + e, "Open" + e, "Open Project" + e,
                           "New from Clipboard", "Previous Photo", "Next Photo", "Close", "--", "Save" + e,
                           "Save As" + e, "Save Project" + e, "--", "Show Info", "Full Screen Preview",
                           "Copy to Clipboard", "Paste", "Share" + e, "--", "Select Text in Photo",
                           "Edit Text in Photo" + e, "Copy Text From Photo", "--", "Fill" + e, "Stroke" + e,
                           "Content-Aware Fill", "Free Transform", "Select All", "Deselect", "--",
                           QString::fromUtf8("Rotate 90° CCW"), QString::fromUtf8("Rotate 90° CW"), "Rotate"}));
    // The Rotate submenu hangs off the last top-level action.
    QMenu* rotate = menu.actions().last()->menu();
    ASSERT_NE(rotate, nullptr);
    EXPECT_EQ(labels(*rotate), (QStringList{QString::fromUtf8("Rotate 180°"), "Flip Horizontal", "Flip Vertical", "--",
                                            "Reset Rotation"}));
    // The keys are shown beside the entries.
    const std::pair<const char*, const char*> keys[] = {
        {"Close", "Ctrl+W"}, {"Select All", "Ctrl+A"}, {"Deselect", "Ctrl+D"}, {"Next Photo", "Ctrl+Right"},
        {"Show Info", "Ctrl+I"}, {"Full Screen Preview", "Ctrl+Shift+F"}};
    // The shortcut shown after the tab is compared with Qt's native rendering of the same key
    // sequence, so the check holds on platforms that draw modifiers as symbols.
    for (const auto& [label, key] : keys)
        EXPECT_EQ(entry(menu, label)->text().section('\t', 1),
                  QKeySequence(QString::fromLatin1(key)).toString(QKeySequence::NativeText))
            << label;
}

// Runs all 24 combinations of photo, OCR running, OCR lines present and selection side, each on a
// fresh rig. A side of 0.002 sets a selection rectangle that still counts as none, because only
// sides above 0.002 make a selection; 0.01 makes a real one.
TEST(PhotoCanvasContextMenu, EnabledStatesOverPhotoRecognitionAndSelection) {
    const QString e(QChar(0x2026));
    for (bool photo : {false, true})
        for (bool running : {false, true})
            for (bool lines : {false, true})
                for (double side : {0.0, 0.002, 0.01}) {
                    SCOPED_TRACE(QStringLiteral("photo=%1 running=%2 lines=%3 side=%4")
                                     .arg(photo).arg(running).arg(lines).arg(side).toStdString());
                    MenuRig rig;
                    if (photo) rig.open();
                    rig.editor.vision().isRunningOCR = running;
                    // A single default OCR line is enough: only whether any lines exist changes
                    // the expected states.
                    if (lines) rig.editor.vision().ocrLines = std::vector<OCRLineResult>{OCRLineResult{}};
                    if (side > 0) rig.editor.selection().selectionNormalized = QRectF(0.2, 0.2, side, side);
                    QMenu menu;
                    PhotoCanvasContextMenu::fill(menu, rig.app.editorScreen());
                    const bool selection = side > 0.002;
                    // Deselect depends on the selection alone, so with no photo and a 0.01
                    // selection it is still enabled. Copy Text stays enabled while recognition
                    // runs as long as earlier lines exist.
                    const std::pair<QString, bool> expected[] = {
                        {"Select Text in Photo", photo && !running},
                        {"Edit Text in Photo" + e, photo && !running},
                        {"Copy Text From Photo", photo && !(running && !lines)},
                        {"Fill" + e, photo && selection},
                        {"Stroke" + e, photo && selection},
                        {"Content-Aware Fill", photo && selection},
                        {"Free Transform", photo},
                        {"Select All", photo},
                        {"Deselect", selection},
                    };
                    // Records the labels checked above so the loop below can cover every other
                    // entry.
                    QStringList followed;
                    for (const auto& [label, enabled] : expected) {
                        EXPECT_EQ(entry(menu, label)->isEnabled(), enabled) << label.toStdString();
                        followed << label;
                    }
                    // Everything else is always enabled.
                    for (QAction* a : menu.actions())
                        if (!a->isSeparator() && !followed.contains(labelOf(a))) {
                            EXPECT_TRUE(a->isEnabled()) << labelOf(a).toStdString();
                        }
                    // Every entry in the Rotate submenu is expected to be enabled in every
                    // combination, even without a photo.
                    for (QAction* a : menu.actions().last()->menu()->actions()) EXPECT_TRUE(a->isEnabled());
                }
}

// With no document, New Blank Canvas makes a 1920×1080 image named after its size and switches to
// the editor module. The later entries are then run on that blank image.
TEST(PhotoCanvasContextMenu, EntriesRunTheirCommandsAfterTheMenuCloses) {
    MenuRig rig;
    rig.choose("New Blank Canvas" + QString(QChar(0x2026)));
    ASSERT_TRUE(rig.editor.hasDocument());
    EXPECT_EQ(rig.editor.document()->fileName, "Blank-1920x1080.png");
    EXPECT_EQ(rig.editor.imagePixelSize(), QSizeF(1920, 1080));
    EXPECT_EQ(rig.app.selectedModule(), AppModule::editor);

    rig.choose("Full Screen Preview");
    EXPECT_EQ(rig.app.editorScreen().canvasViewMode(), CanvasViewMode::actual);
    rig.choose("Show Info");
    // Show Info puts the file name, the pixel size and the estimated colour space into the status
    // line, separated by middle dots.
    EXPECT_EQ(rig.editor.statusText(), QString::fromUtf8("Blank-1920x1080.png · 1920×1080 · ") +
                                           estimatedColorSpaceName(rig.editor));
    rig.choose("Reset Rotation");
    EXPECT_EQ(rig.editor.statusText(), "Rotation reset to identity");

    // New Design Page leaves the editor and opens a 300×200 mm page in the design module.
    rig.choose("New Design Page" + QString(QChar(0x2026)));
    EXPECT_EQ(rig.app.selectedModule(), AppModule::design);
    EXPECT_EQ(QSizeF(rig.app.design->document().pageWidthMM, rig.app.design->document().pageHeightMM), QSizeF(300, 200));
    EXPECT_EQ(rig.app.design->statusText(), QString::fromUtf8("Blank page Laser bed 300×200 mm"));

    // With the document cleared, document-bound entries answer with a status message instead of
    // acting, while Save still opens the save dialog.
    rig.editor.clearDocument();
    rig.choose("Previous Photo");
    EXPECT_EQ(rig.editor.statusText(), "Open a photo from a folder to browse siblings");
    rig.choose("Share" + QString(QChar(0x2026)));
    EXPECT_EQ(rig.editor.statusText(), "Nothing to share");
    rig.choose("Save Project" + QString(QChar(0x2026)));
    EXPECT_EQ(rig.editor.statusText(), "Open a photo first");
    rig.choose("Save" + QString(QChar(0x2026)));
    EXPECT_TRUE(rig.app.editorScreen().showSaveDialog());
}

// On the 4×2 gradient, a half turn swaps opposite corners, so half(0,0) must equal before(3,1).
// Undo then leaves a 2×4 image, meaning the half turn is undone one quarter at a time.
TEST(PhotoCanvasContextMenu, HalfTurnThenUndoLeavesAQuarterTurn) {
    MenuRig rig;
    rig.open(4, 2);
    const QImage before = rig.pixels();
    rig.choose(QString::fromUtf8("Rotate 180°"));
    const QImage half = rig.pixels();
    ASSERT_EQ(half.size(), QSize(4, 2));
    EXPECT_EQ(half.pixel(0, 0), before.pixel(3, 1));
    EXPECT_EQ(half.pixel(3, 1), before.pixel(0, 0));
    rig.editor.undo();
    const QImage quarter = rig.pixels();
    // For a clockwise quarter turn of an image two rows tall, new(x,y) = old(y, 1−x): new(0,0) =
    // old(0,1) and new(1,0) = old(0,0).
    ASSERT_EQ(quarter.size(), QSize(2, 4));
    // Clockwise: the old bottom-left corner is now the top-left.
    EXPECT_EQ(quarter.pixel(0, 0), before.pixel(0, 1));
    EXPECT_EQ(quarter.pixel(1, 0), before.pixel(0, 0));

    // Flipping the 2×4 image vertically maps row y to row 3−y, so the top row becomes the old
    // bottom row.
    rig.choose("Flip Vertical");
    const QImage flipped = rig.pixels();
    EXPECT_EQ(flipped.pixel(0, 0), quarter.pixel(0, 3));
    EXPECT_EQ(flipped.pixel(1, 3), quarter.pixel(1, 0));
}

// Run with no GIF frame open, the command only reports that nothing is being edited. After a frame
// is opened at index 2, the command is enabled and running it leaves the frame's URL and index
// pending on the app.
TEST(PhotoCanvasContextMenu, ReturnToGIFHandsTheFrameBack) {
    MenuRig rig;
    rig.app.registries().commands.run(CommandID::returnToGIF);
    EXPECT_EQ(rig.editor.statusText(), "Not editing a GIF frame");
    rig.app.openGIFFrameInEditor(QUrl::fromLocalFile(writePhoto(rig.dir, "frame.png", 6, 4)), 2);
    EXPECT_TRUE(rig.app.registries().commands.find(CommandID::returnToGIF)->isEnabled());
    rig.app.registries().commands.run(CommandID::returnToGIF);
    EXPECT_TRUE(rig.app.pendingGIFFrameURL().has_value());
    EXPECT_EQ(rig.app.pendingGIFFrameIndex(), 2);
}

// ---- the program's window

namespace {

// Builds the real main window. AppDelegate gets false here, unlike the true in
// AutomationRunsNeverAsk, where no question is ever consulted; delegate is declared before app
// because app is bound from it.
struct MenuProgramWindow {
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<AppDelegate> delegate = std::make_unique<AppDelegate>(false, &clock);
    std::unique_ptr<QMainWindow> window;
    AppViewModel& app = delegate->appModel();
    // asked counts how often the unsaved-edits question is put; answer is what every question
    // returns, and it starts as cancel.
    int asked = 0;
    AppViewModel::UnsavedEditsChoice answer = AppViewModel::UnsavedEditsChoice::cancel;

    MenuProgramWindow() {
        // The question is replaced before the window exists, so no code path can reach a real
        // dialog.
        app.setUnsavedEditsPrompt([this](const QString&) {
            ++asked;
            return answer;
        });
        // MainWindow::create hands back a raw pointer that the unique_ptr takes over. The window
        // is made active so window-level shortcuts receive the key clicks sent below.
        window.reset(MainWindow::create(*delegate, false));
        window->show();
        QApplication::setActiveWindow(window.get());
        menuTurn();
    }
    // The window is destroyed first, then the menu's canvas registration is cleared so the next
    // test starts without it.
    ~MenuProgramWindow() {
        window.reset();
        PhotoCanvasContextMenu::unregisterFromCanvas();
    }
    // Opens through the app rather than the editor, so the unsaved-edits check runs.
    void openPhoto(const QString& name, int w = 600, int h = 400) {
        app.openImage(QUrl::fromLocalFile(writePhoto(dir, name, w, h)));
        menuTurn();
    }
    // Key clicks go to the given widget, or to the window when none is given, followed by a full
    // menuTurn.
    void key(int key, Qt::KeyboardModifiers mods, QWidget* target = nullptr) {
        QTest::keyClick(target ? target : window.get(), Qt::Key(key), mods);
        menuTurn();
    }
};

}  // namespace

// Gathers every shortcut of every action in the window, keyed by its portable string, and expects
// each key to belong to exactly one action. The listed keys must all be bound.
TEST(ProgramWindow, EachKeyIsBoundOnceAndTextFieldsKeepTheirEditingKeys) {
    MenuProgramWindow w;
    QMap<QString, QStringList> owners;
    for (QAction* a : w.window->findChildren<QAction*>())
        for (const QKeySequence& k : a->shortcuts()) owners[k.toString()] << a->text();
    for (auto it = owners.begin(); it != owners.end(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << ": " << it.value().join(", ").toStdString();
    for (const char* key : {"Ctrl+N", "Ctrl+W", "Ctrl+C", "Ctrl+V", "Ctrl+A", "Ctrl+D", "Ctrl+I", "Ctrl+Left",
                            "Ctrl+Right", "Ctrl+Shift+S", "Ctrl+Shift+V", "Ctrl+Shift+F", "Ctrl+S", "Ctrl+P"})
        EXPECT_TRUE(owners.contains(QKeySequence(QString::fromLatin1(key)).toString())) << key;

    // On the window: the commands run.
    w.openPhoto("a.png");
    w.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.app.editor->statusText(), "Select All");
    w.key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.app.editorScreen().canvasViewMode(), CanvasViewMode::actual);

    // In a text field: the field's own editing, no command.
    auto* field = new QLineEdit(QStringLiteral("one two three"), w.window->centralWidget());
    field->show();
    field->setFocus();
    menuTurn();
    // The status line is set to a marker; it must still read this after the field's keys, which
    // shows that no command ran.
    w.app.editor->statusText = QStringLiteral("untouched");
    w.key(Qt::Key_A, Qt::ControlModifier, field);
    EXPECT_EQ(field->selectedText(), "one two three");
    w.key(Qt::Key_C, Qt::ControlModifier, field);
    EXPECT_EQ(QApplication::clipboard()->text(), "one two three");
    // End puts the cursor after "three", and Ctrl+Left moves it back to the start of that word;
    // "one two " is 8 characters long.
    w.key(Qt::Key_End, Qt::NoModifier, field);
    w.key(Qt::Key_Left, Qt::ControlModifier, field);
    EXPECT_EQ(field->cursorPosition(), 8) << "Ctrl+Left moved back one word";
    // Pasting "one two three" at position 8 gives "one two " + "one two three" + "three".
    w.key(Qt::Key_V, Qt::ControlModifier, field);
    EXPECT_EQ(field->text(), "one two one two threethree");
    EXPECT_EQ(w.app.editor->statusText(), "untouched");
    EXPECT_TRUE(w.app.editor->hasDocument()) << "Ctrl+W went nowhere while typing";

    // Ctrl+W closes the photo from the window.
    field->clearFocus();
    w.window->setFocus();
    w.key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(w.app.editor->hasDocument());
}

TEST(ProgramWindow, RightClickOnThePhotoShowsItsMenu) {
    MenuProgramWindow w;
    w.openPhoto("menu.png", 900, 600);
    auto* canvas = w.window->findChild<ImageCanvasView*>();
    ASSERT_NE(canvas, nullptr);
    QStringList shown;
    // The timer is armed before the click so it can fire while the menu is up. It records the
    // labels, saves a screenshot in the dark palette and closes the popup; if no popup is open it
    // leaves shown empty, so the assertion below fails.
    QTimer::singleShot(50, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup) return;
        popup->setPalette(DarkAppearance::palette());
        for (QAction* a : popup->actions()) shown << labelOf(a);
        QDir().mkpath(TestPaths::buildDir() + "/screenshots");
        popup->grab().save(TestPaths::buildDir() + "/screenshots/photo-context-menu.png");
        popup->close();
    });
    QWindow* handle = w.window->windowHandle();
    // The click goes to the window handle, so the canvas centre is mapped into window coordinates.
    const QPoint centre = canvas->mapTo(w.window.get(), canvas->rect().center());
    QTest::mouseClick(handle, Qt::RightButton, {}, centre);
    menuTurn();
    ASSERT_FALSE(shown.isEmpty()) << "no menu opened";
    EXPECT_EQ(shown.first(), "New Blank Canvas" + QString(QChar(0x2026)));
    EXPECT_EQ(shown.last(), "Rotate");
}

// Walks one photo through each answer to the question. Opening over an unedited photo asks
// nothing; after an exposure change, cancel keeps the photo for open, close and window close
// alike, and asked counts each of those questions.
TEST(UnsavedEdits, LeavingAPhotoWithEditsInNoFileAsksFirst) {
    MenuProgramWindow w;
    w.openPhoto("first.png");
    w.app.openImage(QUrl::fromLocalFile(writePhoto(w.dir, "second.png", 30, 20)));
    EXPECT_EQ(w.asked, 0) << "no edits: nothing to ask";
    EXPECT_EQ(w.app.editor->fileName(), "second.png");

    w.app.editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.4; });
    ASSERT_TRUE(w.app.editor->hasUnsavedEdits());
    const QUrl third = QUrl::fromLocalFile(writePhoto(w.dir, "third.png", 30, 20));
    w.answer = AppViewModel::UnsavedEditsChoice::cancel;
    w.app.openImage(third);
    EXPECT_EQ(w.asked, 1);
    EXPECT_EQ(w.app.editor->fileName(), "second.png") << "cancel keeps the photo";
    w.app.registries().commands.run(CommandID::closePhoto);
    EXPECT_EQ(w.asked, 2);
    EXPECT_TRUE(w.app.editor->hasDocument());
    // Closing the window asks too, and cancel keeps it open.
    w.window->close();
    menuTurn();
    EXPECT_EQ(w.asked, 3);
    EXPECT_TRUE(w.window->isVisible());

    // Save writes the edits over the photo's own file, then moves on.
    const QString second = w.dir.filePath("second.png");
    // Keeps the file's original bytes so the Save answer can be shown to have rewritten it.
    const QByteArray before = [&] { QFile f(second); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    w.answer = AppViewModel::UnsavedEditsChoice::save;
    w.app.openImage(third);
    EXPECT_EQ(w.asked, 4);
    EXPECT_EQ(w.app.editor->fileName(), "third.png");
    QFile saved(second);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_NE(saved.readAll(), before);

    // Don't Save drops them.
    w.app.editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = -0.4; });
    w.answer = AppViewModel::UnsavedEditsChoice::dontSave;
    w.app.openImage(QUrl::fromLocalFile(second));
    EXPECT_EQ(w.asked, 5);
    EXPECT_EQ(w.app.editor->fileName(), "second.png");

    // Saving by hand leaves nothing to ask about.
    w.app.editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.2; });
    OutputOps::saveInPlace(*w.app.editor);
    w.app.openImage(third);
    EXPECT_EQ(w.asked, 5);

    // A project is saved as the project.
    ProjectOps::saveProject(*w.app.editor, QUrl::fromLocalFile(w.dir.filePath("P.zantprj")));
    w.app.editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.3; });
    w.answer = AppViewModel::UnsavedEditsChoice::save;
    w.app.registries().commands.run(CommandID::closePhoto);
    EXPECT_EQ(w.asked, 6);
    EXPECT_FALSE(w.app.editor->hasDocument());
}

// Every command that puts something else in the photo's place asks first.
TEST(UnsavedEdits, EveryWayOfReplacingThePhotoAsksFirst) {
    MenuProgramWindow w;
    const QString other = writePhoto(w.dir, "other.png", 30, 20);
    const QString frame = writePhoto(w.dir, "frame.png", 6, 4);
    w.openPhoto("edited.png");
    w.app.editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.4; });
    ASSERT_TRUE(w.app.editor->hasUnsavedEdits());
    QImage clip(8, 8, QImage::Format_RGB32);
    clip.fill(Qt::green);
    QApplication::clipboard()->setImage(clip);
    // Built on its own so the Image panel's blank canvas button can be clicked directly.
    ImageInsertPanel imagePanel(w.app.editorScreen());
    auto& commands = w.app.registries().commands;
    struct Way {
        const char* what;
        std::function<void()> run;
    };
    const Way ways[] = {
        {"Paste", [&] { commands.run(CommandID::paste); }},
        {"Ctrl+V", [&] { w.key(Qt::Key_V, Qt::ControlModifier); }},
        {"New from Clipboard", [&] { commands.run(CommandID::newFromClipboard); }},
        {"New Blank Canvas", [&] { commands.run(CommandID::newBlankCanvas); }},
        {"the Image panel's New Blank Canvas", [&] { imagePanel.blankCanvasButton()->click(); }},
        {"Close", [&] { commands.run(CommandID::closePhoto); }},
        {"Next Photo", [&] { commands.run(CommandID::nextPhoto); }},
        {"Previous Photo", [&] { commands.run(CommandID::previousPhoto); }},
        {"Open", [&] { w.app.openImage(QUrl::fromLocalFile(other)); }},
        {"Open Project", [&] { w.app.openProject(); }},
        {"a GIF frame to edit", [&] { w.app.openGIFFrameInEditor(QUrl::fromLocalFile(frame), 0); }},
    };
    w.answer = AppViewModel::UnsavedEditsChoice::cancel;
    for (const Way& way : ways) {
        const int before = w.asked;
        way.run();
        menuTurn();
        // Waits for the editor to go idle because some of these ways may finish their work
        // asynchronously.
        w.app.editor->waitUntilIdle();
        EXPECT_EQ(w.asked, before + 1) << way.what;
        EXPECT_EQ(w.app.editor->fileName(), "edited.png") << way.what;
        EXPECT_TRUE(w.app.editor->hasUnsavedEdits()) << way.what;
    }

    // Nothing on the clipboard: nothing to ask about.
    QApplication::clipboard()->clear();
    const int before = w.asked;
    commands.run(CommandID::paste);
    EXPECT_EQ(w.asked, before);
    EXPECT_EQ(w.app.editor->statusText(), "Clipboard has no image");

    // "Don't Save" lets the paste through.
    QApplication::clipboard()->setImage(clip);
    // Don't Save lets the paste replace the photo, which then takes the clipboard's 8×8 size and a
    // different file name.
    w.answer = AppViewModel::UnsavedEditsChoice::dontSave;
    commands.run(CommandID::paste);
    w.app.editor->waitUntilIdle();
    menuTurn();
    EXPECT_EQ(w.asked, before + 1);
    EXPECT_NE(w.app.editor->fileName(), "edited.png");
    EXPECT_EQ(w.app.editor->imagePixelSize(), QSizeF(8, 8));
}

// A save to the photo's own file cannot hold text or image layers: they
// stay unsaved, and the question's Save keeps them in a project package.
TEST(UnsavedEdits, AFlatSaveLeavesLayersUnsavedAndTheQuestionOffersAProject) {
    MenuProgramWindow w;
    const QString other = writePhoto(w.dir, "other.png", 30, 20);
    w.openPhoto("layered.png");
    CanvasTextLayer caption;
    caption.text = QStringLiteral("Harbour at dawn");
    caption.positionX = caption.positionY = 0.5;
    w.app.editor->text().textLayers = {caption};
    // flatSaveLeavesOut describes what a flat file cannot hold, here one text layer.
    EXPECT_EQ(OutputOps::flatSaveLeavesOut(*w.app.editor), "1 text layer");

    // The in-place save succeeds, but the edits stay unsaved because the text layer is not in the
    // file.
    OutputOps::saveInPlace(*w.app.editor);
    w.app.editor->waitUntilIdle();
    menuTurn();
    EXPECT_EQ(w.app.editor->statusText(), "Saved");
    EXPECT_TRUE(w.app.editor->hasUnsavedEdits()) << "the file holds no text layer";

    const QString package = w.dir.filePath("layered_png.zantprj");
    // The file dialog runner returns the package URL without showing anything, so the question's
    // Save writes there.
    FileHandlingManager::setPanelRunner(
        [&](QFileDialog&) { return std::optional<QList<QUrl>>(QList<QUrl>{QUrl::fromLocalFile(package)}); });
    w.answer = AppViewModel::UnsavedEditsChoice::save;
    w.app.openImage(QUrl::fromLocalFile(other));
    // Waited out twice so work queued during the first round, the package save and then the open,
    // also completes.
    w.app.editor->waitUntilIdle();
    menuTurn();
    w.app.editor->waitUntilIdle();
    menuTurn();
    // The default runner is restored so later tests get the normal dialog again.
    FileHandlingManager::setPanelRunner({});
    EXPECT_EQ(w.asked, 1);
    // The package is a folder; its project.json must hold the caption text.
    QFile record(package + "/project.json");
    ASSERT_TRUE(record.open(QIODevice::ReadOnly)) << "saved as a project package";
    EXPECT_TRUE(record.readAll().contains("Harbour at dawn"));
    EXPECT_EQ(w.app.editor->fileName(), "other.png");

    // The question says what a flat save leaves out and offers the package.
    const auto box = UnsavedEditsPrompt::makeDialog("layered.png", nullptr, "1 text layer");
    EXPECT_TRUE(box->informativeText().contains("1 text layer")) << box->informativeText().toStdString();
    EXPECT_EQ(box->button(QMessageBox::Save)->text(), "Save Project" + QString(QChar(0x2026)));
    const auto plain = UnsavedEditsPrompt::makeDialog("other.png", nullptr);
    EXPECT_EQ(plain->button(QMessageBox::Save)->text(), "Save");
}

// Cancel on Ctrl+Q keeps the window open. Don't Save then closes it after one more question, so
// the window's own close does not ask a second time.
TEST(UnsavedEdits, QuitAsksOnce) {
    MenuProgramWindow w;
    w.openPhoto("quit.png");
    w.app.editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.4; });
    w.answer = AppViewModel::UnsavedEditsChoice::cancel;
    w.key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(w.asked, 1);
    EXPECT_TRUE(w.window->isVisible()) << "Cancel stays";

    w.answer = AppViewModel::UnsavedEditsChoice::dontSave;
    w.key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(w.asked, 2) << "the window's own close does not ask again";
    EXPECT_FALSE(w.window->isVisible());
}

// The wheel over the right panel scrolls it; a slider passing under the
// pointer keeps its value until the user clicks it.
TEST(ProgramWindow, TheWheelOverAPanelSliderScrollsThePanel) {
    MenuProgramWindow w;
    w.openPhoto("wheel.png");
    w.app.editorScreen().editorCategory = EditorCategory::color;
    menuTurn();
    auto* inspector = w.window->findChild<ColorAdjustmentsInspector*>();
    ASSERT_NE(inspector, nullptr);
    AdjustmentSliderRow* row = inspector->row("Contrast");
    ASSERT_NE(row, nullptr);
    PanelDoubleSlider* slider = row->slider();
    ASSERT_TRUE(slider->isVisible());
    const double before = w.app.editor->adjustments().contrast;
    // Sends a synthetic wheel event to the slider's centre. A notch is 120 units of angle delta,
    // and a negative y means scrolling down, so wheel(3) scrolls down by 360 units. The lambda
    // reports whether the slider accepted the event.
    auto wheel = [&](int notches) {
        const QPointF at(slider->width() / 2.0, slider->height() / 2.0);
        QWheelEvent e(at, slider->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &e);
        menuTurn();
        return e.isAccepted();
    };
    w.window->setFocus();
    // Unfocused, the slider must ignore the turn so the scroll area around it can use it.
    EXPECT_FALSE(wheel(3)) << "left for the panel around it to scroll";
    EXPECT_EQ(w.app.editor->adjustments().contrast, before);

    // On a real screen: the turn reaches the panel, which scrolls.
    if (QGuiApplication::platformName() == "xcb" && !QStandardPaths::findExecutable("xdotool").isEmpty()) {
        QScrollArea* scroll = nullptr;
        // Keeps overwriting scroll while climbing, so it ends on the outermost ancestor scroll
        // area that can actually scroll.
        for (QWidget* p = slider->parentWidget(); p; p = p->parentWidget())
            if (auto* s = qobject_cast<QScrollArea*>(p); s && s->verticalScrollBar()->maximum() > 0) scroll = s;
        ASSERT_NE(scroll, nullptr);
        scroll->ensureWidgetVisible(slider);
        menuTurn();
        const int scrolled = scroll->verticalScrollBar()->value();
        // Scrolls down unless the panel is already at the bottom, in which case it scrolls up, so
        // a change is always possible.
        const bool down = scrolled < scroll->verticalScrollBar()->maximum();
        const QPoint at = slider->mapToGlobal(slider->rect().center());
        QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(100);
        ASSERT_EQ(QApplication::widgetAt(at), static_cast<QWidget*>(slider)) << "the pointer is over the slider";
        QProcess::execute("xdotool", {"click", "--repeat", "3", down ? "5" : "4"});
        QTest::qWait(300);
        menuTurn();
        EXPECT_EQ(w.app.editor->adjustments().contrast, before) << "a real wheel turn left the slider alone";
        if (down) EXPECT_GT(scroll->verticalScrollBar()->value(), scrolled) << "and scrolled the panel";
        else EXPECT_LT(scroll->verticalScrollBar()->value(), scrolled) << "and scrolled the panel";
    }

    // Clicked, the slider takes the wheel.
    slider->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(slider->hasFocus());
    EXPECT_TRUE(wheel(-3));
    EXPECT_NE(w.app.editor->adjustments().contrast, before);
}

// Built with true and with no question installed; opening b.png over an edited a.png goes straight
// through. With no MenuProgramWindow here, the canvas registration is cleared by hand.
TEST(UnsavedEdits, AutomationRunsNeverAsk) {
    QTemporaryDir dir;
    ManualClock clock;
    AppDelegate delegate(true, &clock);
    AppViewModel& app = delegate.appModel();
    app.openImage(QUrl::fromLocalFile(writePhoto(dir, "a.png", 10, 10)));
    app.editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.4; });
    app.openImage(QUrl::fromLocalFile(writePhoto(dir, "b.png", 10, 10)));
    EXPECT_EQ(app.editor->fileName(), "b.png");
    PhotoCanvasContextMenu::unregisterFromCanvas();
}

TEST(ProgramWindow, SavesOverTheOpenedFileAndToAFolderPrintsAndShowsTheHistogram) {
    MenuProgramWindow w;
    const QString photo = writePhoto(w.dir, "holiday.png", 900, 600);
    w.app.openImage(QUrl::fromLocalFile(photo));
    menuTurn();
    w.app.editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.6; });
    menuTurn();
    // Keeps the file's bytes from before the save so the overwrite can be checked.
    const QByteArray before = [&] { QFile f(photo); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    // ⌘S: the save dialog, aimed at the opened file; "Save" writes over it.
    w.key(Qt::Key_S, Qt::ControlModifier);
    auto* dialog = w.window->findChild<SaveDialogView*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fields().saveFileName, "holiday.png");
    dialog->findChild<QPushButton*>("save.save")->click();
    menuTurn();
    EXPECT_FALSE(w.app.editorScreen().showSaveDialog());
    QFile saved(photo);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray after = saved.readAll();
    EXPECT_NE(after, before);
    // The rewritten file must still start with the PNG signature.
    EXPECT_TRUE(after.startsWith("\x89PNG")) << "still a PNG under its PNG name";
    EXPECT_EQ(w.app.editor->statusText(), "Exported holiday.png");

    // And a copy into a new folder.
    w.app.editorScreen().saveImage();
    menuTurn();
    dialog = w.window->findChild<SaveDialogView*>();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>("saveTo.path")->setText(w.dir.filePath("exports/2024"));
    dialog->findChild<QPushButton*>("saveTo.save")->click();
    menuTurn();
    EXPECT_TRUE(QFileInfo(w.dir.filePath("exports/2024/holiday-edited.png")).isFile());

    // Print… from the menu bar, to a PDF.
    const QString pdf = w.dir.filePath("printed.pdf");
    // The print dialog runner fills in PDF output and accepts, so printing writes a file that
    // pdfinfo can read.
    PhotoPrinter::setDialogRunner([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    MainMenuCommands::of(w.window->menuBar())->trigger("Print" + QString(QChar(0x2026)));
    menuTurn();
    // Afterwards the runner is set to one that declines, so no later print produces output.
    PhotoPrinter::setDialogRunner([](QPrinter&) { return false; });
    EXPECT_EQ(w.app.editor->statusText(), "Sent to printer / PDF");
    QString info;
    fixtures::run("pdfinfo", {pdf}, &info);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+holiday.png\\n"))) << info.toStdString();

    // The histogram over the canvas.
    w.app.editorScreen().showHistogram = true;
    menuTurn();
    auto* canvas = w.window->findChild<ImageCanvasView*>();
    ASSERT_NE(canvas, nullptr);
    const QImage shot = w.window->grab().toImage();
    QDir().mkpath(TestPaths::buildDir() + "/screenshots");
    shot.save(TestPaths::buildDir() + "/screenshots/main-window-histogram.png");
    // Compares a pixel inside the histogram panel's title area with one 40 pixels to the right of
    // the panel; the two must differ for the panel to be told apart from the canvas.
    const QRectF panel = CanvasHistogramPanel::frame(QSizeF(canvas->size()));
    const QPoint corner = canvas->mapTo(w.window.get(), panel.topLeft().toPoint() + QPoint(30, 4));
    const QColor title = shot.pixelColor(corner);
    const QColor beside = shot.pixelColor(canvas->mapTo(w.window.get(), QPoint(int(panel.right()) + 40, int(panel.top()) + 4)));
    EXPECT_NE(title, beside) << "the panel stands out from the canvas beside it";
}
