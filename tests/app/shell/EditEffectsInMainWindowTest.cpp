// The Edit panel's effect grids in the program's own main window: a tile
// applies its effect, Undo from the menu restores, and the recorded steps,
// saved as a macro, replay onto the original photo.
#include "../editor/canvas/CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/effects/EffectsPart.h"
#include "app/editor/panels/EditCategoryPanel.h"
#include "app/editor/panels/EditorWorkspaceView.h"
#include "app/editor/panels/MacroSheet.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/MainMenuCommands.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"
#include "support/MainWindowLook.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

// Stored macros from earlier tests are gone before the editor reads the names.
struct NoStoredMacros {
    // Every stored key starting with "ravu.macro" is removed, so the macro list later holds only
    // the one macro this test saves.
    NoStoredMacros() {
        UserDefaults& defaults = UserDefaults::standard();
        for (const QString& key : defaults.keys())
            if (key.startsWith(QLatin1String("ravu.macro"))) defaults.remove(key);
    }
};

// `noStoredMacros` is the first member, so the stored macros are cleared before the delegate and
// its editor are built and read them.
struct EditEffectsWindow : ::testing::Test {
    NoStoredMacros noStoredMacros;
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    QTemporaryDir dir;
    AppViewModel& app = delegate.appModel();
    ImageEditorViewModel& editor = *app.editor;

    void SetUp() override {
        showMainWindowForTest(*window, QSize(1400, 900));
        // The picture is a ramp: red runs 40 to 239 and blue 180 to 61 across the 900 columns,
        // green 60 to 209 down the 600 rows, so the picture is not one flat colour.
        QImage picture(900, 600, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColor(x, y, QColor(40 + x * 200 / 900, 60 + y * 150 / 600, 180 - x * 120 / 900));
        const QString path = dir.filePath(QStringLiteral("ramp.png"));
        picture.save(path);
        qobject_cast<ContentView*>(window->centralWidget())->openURL(QUrl::fromLocalFile(path));
        settle();
    }
    // Events are handled, then the editor is waited on until idle, then events are handled again
    // so results it posts when done are taken in too.
    void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        editor.waitUntilIdle();
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    EditCategoryPanel* editPanel() {
        // The Edit category must be chosen first; the panel is looked up afterwards and is null
        // when it is not found.
        window->findChild<EditorWorkspaceView*>()->chooseCategory(EditorCategory::edit);
        settle();
        return window->findChild<EditCategoryPanel*>();
    }
    // The tile a person clicks, found by its name in the opened section.
    QAbstractButton* tile(EditCategoryPanel* panel, const QString& section, const QString& name) {
        QToolButton* toggle = panel->sectionToggle(section);
        if (!toggle) return nullptr;
        // The toggle is clicked only when the section is closed, since a click on an open section
        // would close it.
        if (!toggle->isChecked()) toggle->click();
        settle();
        // A tile matches when its object name starts with "edit.effect." and ends with "." and the
        // name; the first match found is returned, or null when there is none.
        for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
            if (b->objectName().startsWith(QLatin1String("edit.effect.")) &&
                b->objectName().endsWith(QLatin1Char('.') + name))
                return b;
        return nullptr;
    }
    QAction* macroEntry(EditCategoryPanel* panel, const QString& text) {
        QMenu* menu = panel->macrosMenuButton()->menu();
        // Emitting `aboutToShow` lets the menu fill in its entries without being opened on the
        // screen; entries match on their exact text.
        emit menu->aboutToShow();
        for (QAction* a : menu->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    // The picture is the editor's rendered image, so comparisons are against what the editor
    // produced rather than a screen grab.
    QImage shown() { return editor.processor.makeCGImage(*editor.renderedCIImage(), 300); }
    QImage shot(const QString& name) {
        settle();
        const QImage image = window->grab().toImage();
        image.save(shotPath(name));
        return image;
    }
};

TEST_F(EditEffectsWindow, TilesApplyUndoRestoresAndAMacroReplays) {
    ASSERT_TRUE(editor.hasDocument());
    EditCategoryPanel* panel = editPanel();
    ASSERT_NE(panel, nullptr);
    const QImage original = shown();

    QAbstractButton* colorize = tile(panel, QStringLiteral("Adjustments"), QStringLiteral("Colorize"));
    ASSERT_NE(colorize, nullptr);
    colorize->click();
    settle();
    EXPECT_EQ(editor.statusText(), QStringLiteral("Colorize applied"));
    const QImage afterColorize = shown();
    EXPECT_NE(afterColorize, original);

    QAbstractButton* kaleidoscope = tile(panel, QStringLiteral("Effects"), QStringLiteral("Kaleidoscope"));
    ASSERT_NE(kaleidoscope, nullptr);
    kaleidoscope->click();
    settle();
    EXPECT_EQ(editor.statusText(), QStringLiteral("Kaleidoscope applied"));
    // Each tile adds one step to the image undo stack, making two.
    EXPECT_EQ(editor.history().imageUndoStack.size(), 2u);
    const QImage afterBoth = shown();
    EXPECT_NE(afterBoth, afterColorize);
    const QImage window1 = shot(QStringLiteral("main-window-edit-kaleidoscope.png"));
    EXPECT_FALSE(window1.isNull());

    // Undo is triggered through the menu bar's commands by its title, the way the menu would run
    // it.
    MainMenuCommands::of(window->menuBar())->trigger(QStringLiteral("Undo"));
    settle();
    EXPECT_EQ(shown(), afterColorize) << "Undo brings back the photo before the effect";

    // Save the two recorded steps as a macro through its sheet.
    EXPECT_EQ(editor.effects().pendingMacroSteps(), (QStringList{"Colorize", "Kaleidoscope"}));
    QAction* save = macroEntry(panel, QString::fromUtf8("Save recorded steps as Macro…"));
    ASSERT_NE(save, nullptr);
    save->trigger();
    settle();
    auto* sheet = window->findChild<MacroSheet*>();
    ASSERT_NE(sheet, nullptr);
    // Selecting all first makes the typed name replace whatever the field held.
    sheet->nameField()->selectAll();
    QTest::keyClicks(sheet->nameField(), QStringLiteral("warm mirror"));
    settle();
    const QImage sheetShot = sheet->grab().toImage();
    sheetShot.save(shotPath(QStringLiteral("main-window-edit-macro-sheet.png")));
    EXPECT_GT(sheetShot.width(), 100);
    sheet->saveButton()->click();
    settle();
    EXPECT_EQ(editor.effects().macroNames(), QStringList{"warm mirror"});

    // A second Undo takes the photo back to the original, required exactly, so the replay starts
    // from the same picture as the taps did.
    MainMenuCommands::of(window->menuBar())->trigger(QStringLiteral("Undo"));
    settle();
    ASSERT_EQ(shown(), original);
    QAction* run = macroEntry(panel, QStringLiteral("Run warm mirror"));
    ASSERT_NE(run, nullptr);
    run->trigger();
    settle();
    EXPECT_EQ(editor.statusText(), QString::fromUtf8("Macro ran: warm mirror · 2 steps"));
    // The replay has to match the picture after both taps pixel for pixel.
    EXPECT_EQ(shown(), afterBoth) << "the replay gives the same picture as the two taps";
    shot(QStringLiteral("main-window-edit-macro-replayed.png"));
}

}  // namespace
