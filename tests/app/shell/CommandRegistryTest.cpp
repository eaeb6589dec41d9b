/*
 * Checks the command registry and the menus built from it, then checks that commands and the other
 * ways of opening a photo drive the editor. Ids and shortcuts must be unique, and every command
 * must have a run function, a title and a resolvable symbol; each menu entry with a command must
 * map to a registered command whose title and shortcut appear on its QAction in the same order.
 * Further tests run commands with and without a photo and read the editor's status text, undo
 * stack and transform session. The opening tests compare four entry points that must all end in
 * the same editor state, and check that an unreadable file changes nothing but the status.
 */
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/core/registry/AppRegistries.h"
#include "app/shell/ContentView.h"
#include "app/shell/ImageDropDelegate.h"
#include "app/shell/MainMenuCommands.h"
#include "app/core/registry/CommandIDs.h"
#include "platform/tasks/Clock.h"
#include "platform/ui/SymbolIcons.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/selection/SelectionOperations.h"

#include <QAction>
#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace {

const QString E = QString(QChar(0x2026));

// ids counts each id, so a second occurrence shows as 2. Shortcuts are keyed by their text, so the
// same key sequence registered twice is caught, and the message names both titles.
TEST(CommandRegistry, IdsAndShortcutsAreUniqueAndEveryCommandRuns) {
    std::map<std::string, int> ids;
    std::map<QString, QString> shortcuts;
    AppViewModel app;
    for (const Command& c : app.registries().commands.commands()) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(++ids[c.id], 1) << "the id is taken";
        EXPECT_TRUE(bool(c.run));
        EXPECT_FALSE(c.title.isEmpty());
        if (!c.symbol.isEmpty()) {
            EXPECT_TRUE(SymbolIcons::resolves(c.symbol)) << c.symbol.toStdString();
        }
        if (c.shortcut.isEmpty()) continue;
        // PortableText gives a platform-independent string, so two sequences for the same keys
        // produce the same map key.
        const QString key = c.shortcut.toString(QKeySequence::PortableText);
        // emplace leaves the existing entry in place on a clash, so it->second is the title that
        // took the key first.
        const auto [it, fresh] = shortcuts.emplace(key, c.title);
        EXPECT_TRUE(fresh) << key.toStdString() << " is used by " << it->second.toStdString() << " and "
                           << c.title.toStdString();
    }
}

TEST(CommandRegistry, EveryMenuEntryIsARegisteredCommandShownAsItIs) {
    // Walks the menu layout in order, skips entries with no command, and collects the registered
    // command for each. The built actions are then compared index by index, so MainMenuCommands
    // must create exactly one action per command entry, in this same order.
    std::vector<const Command*> entries;
    AppViewModel app;
    for (const MenuRegistry::Menu& menu : MainMenuCommands::layout(app)) {
        for (const MenuEntry& item : menu.entries) {
            if (!item.command) continue;
            const Command* c = app.registries().commands.find(item.command);
            ASSERT_NE(c, nullptr) << item.command;
            entries.push_back(c);
        }
    }
    QMainWindow window;
    // The menus reach the model through a callback that returns the app pointer.
    MainMenuCommands menus(window.menuBar(), [&app] { return &app; });
    ASSERT_EQ(menus.actions().size(), qsizetype(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        QAction* a = menus.actions()[qsizetype(i)];
        EXPECT_EQ(a->text(), entries[i]->title);
        EXPECT_EQ(a->shortcut(), entries[i]->shortcut) << entries[i]->id;
    }
}

// The photo menu's clipboard, information, selection and rotation entries
// reach the editor's operations, which report in the status line.
TEST(CommandRegistry, PhotoMenuEntriesRunTheirOperations) {
    {
        // Both commands run and report even without an image, while the fill and free-transform
        // commands are disabled.
        AppViewModel app;  // no photo: each says what it needs
        const std::pair<const char*, QString> bare[] = {
            {CommandID::copyToClipboard, "Nothing to copy"},
            {CommandID::resetRotation, "Rotation reset to identity"},
        };
        for (const auto& [id, line] : bare) {
            ASSERT_TRUE(app.registries().commands.run(id)) << id;
            EXPECT_EQ(app.editor->statusText(), line) << id;
        }
        EXPECT_FALSE(app.registries().commands.find(CommandID::fillSelection)->isEnabled());
        EXPECT_FALSE(app.registries().commands.find(CommandID::freeTransform)->isEnabled());
    }
    AppViewModel app;
    // Everything is selected first, then the normalized rectangle is narrowed to the middle half
    // in each direction: on the 80×60 canvas that is x 20–60 and y 15–45.
    app.editor->createBlankCanvas(80, 60, true);
    SelectionOps::selectAllPixels(*app.editor);
    app.editor->selection().selectionNormalized = QRectF(0.25, 0.25, 0.5, 0.5);
    // Each pixel edit pushes one image undo step, so after fill, stroke and content-aware fill the
    // stack holds 1, 2 and 3 entries in turn; the expected counts depend on this list order.
    const std::pair<const char*, std::size_t> pixelEdits[] = {
        {CommandID::fillSelection, 1}, {CommandID::strokeSelection, 2}, {CommandID::contentAwareFill, 3}};
    for (const auto& [id, steps] : pixelEdits) {
        EXPECT_TRUE(app.registries().commands.find(id)->isEnabled()) << id;
        ASSERT_TRUE(app.registries().commands.run(id)) << id;
        EXPECT_EQ(app.editor->history().imageUndoStack.size(), steps) << id << ": " << app.editor->statusText().toStdString();
    }
    app.registries().commands.run(CommandID::showInfo);
    // The info status must give the canvas size with the multiplication sign, as 80×60.
    EXPECT_TRUE(app.editor->statusText().contains(QStringLiteral("80\u00d760"))) << app.editor->statusText().toStdString();
    app.registries().commands.run(CommandID::copyToClipboard);
    EXPECT_EQ(app.editor->statusText(), QStringLiteral("Copied to clipboard"));
    app.registries().commands.run(CommandID::freeTransform);
    // Free transform opens a transform session, which is then cancelled through the geometry
    // operations before the test ends.
    EXPECT_TRUE(app.editor->crop().transformSession().has_value());
    GeometryOps::cancelTransformEdit(*app.editor);
}

// The text and cut-out commands reach the editor's operations, which say what they need.
TEST(CommandRegistry, TextAndCutOutCommandsRunTheirOperations) {
    // Each case gets a fresh app with no image, so every command gives its message for a missing
    // photo or image; the text and cut-out groups use different wording.
    const std::pair<const char*, QString> cases[] = {
        {CommandID::selectTextInPhoto, "Open a photo first"},
        {CommandID::editTextInPhoto, "Open a photo first"},
        {CommandID::copyTextFromPhoto, "Open a photo first"},  // nothing recognised yet: it recognises
        {CommandID::cutOutAI, "Open an image first"},
        {CommandID::removeBackground, "Open an image first"},
    };
    for (const auto& [id, line] : cases) {
        AppViewModel app;
        ASSERT_TRUE(app.registries().commands.run(id)) << id;
        EXPECT_EQ(app.editor->statusText(), line) << id;
    }
}

// Every way of opening a photo ends the same: the photo in the editor, the
// editor shown, the zoom reset.
TEST(OpeningAPhoto, PanelCommandLineAndDropShareOneSequence) {
    // A 6×4 RGB image is written to a temporary directory, so every route opens a real, readable
    // file.
    QTemporaryDir dir;
    const QString path = dir.filePath("sample.png");
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    ASSERT_TRUE(picture.save(path));
    const QUrl url = QUrl::fromLocalFile(path);

    // Each case is one route to the same URL: the open command through the panel callback, the
    // view's openURL, a drop of a URL mime payload, and the model's openImage.
    struct Case {
        const char* name;
        std::function<void(AppViewModel&, ContentView&)> open;
    };
    const Case cases[] = {
        {"open command", [](AppViewModel& app, ContentView&) { app.registries().commands.run(CommandID::openImage); }},
        {"command line", [&url](AppViewModel&, ContentView& view) { view.openURL(url); }},
        {"drop",
         [&url](AppViewModel&, ContentView& view) {
             QMimeData mime;
             mime.setUrls({url});
             EXPECT_TRUE(view.dropDelegate().performDrop(&mime));
         }},
        {"automation", [&url](AppViewModel& app, ContentView&) { app.openImage(url); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        // The open panel callback always returns the test URL, which is how the open command
        // reaches the file without a dialog.
        AppViewModel app{AppViewModel::Options{.clock = &clock, .openPanel = [url] { return std::optional<QUrl>(url); }}};
        ContentView view(app);
        // Before each open, module, zoom, pan and view mode are moved off their defaults, so the
        // checks below show that the open reset them: editor module, zoom 1.0, zero pan and fit
        // mode.
        app.selectedModule = AppModule::design;
        app.editorScreen().zoomScale = 3.0;
        app.editorScreen().canvasPanOffset = QSizeF(20, 10);
        app.editorScreen().canvasViewMode = CanvasViewMode::fill;
        c.open(app, view);
        EXPECT_EQ(app.editor->fileName(), "sample.png");
        EXPECT_EQ(app.selectedModule(), AppModule::editor);
        EXPECT_EQ(app.editorScreen().zoomScale(), 1.0);
        EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(0, 0));
        EXPECT_EQ(app.editorScreen().canvasViewMode(), CanvasViewMode::fit);
    }
}

TEST(OpeningAPhoto, AFileThatCannotBeReadLeavesTheViewAlone) {
    // A file with a png name that holds plain text cannot be decoded; opening it must leave module
    // and zoom as they were and still set a status.
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.png");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    app.selectedModule = AppModule::design;
    app.editorScreen().zoomScale = 3.0;
    app.openImage(QUrl::fromLocalFile(path));
    EXPECT_FALSE(app.editor->hasImage());
    EXPECT_EQ(app.selectedModule(), AppModule::design);
    EXPECT_EQ(app.editorScreen().zoomScale(), 3.0);
    EXPECT_FALSE(app.editor->statusText().isEmpty()) << "the editor says why";
}

}  // namespace
