/*
 * Tests AppViewModel's starting state, the defaults it reads from settings, change notification,
 * status forwarding, the periodic project autosave and the quit question, along with a few checks
 * on DesignViewModel and ImageEditorViewModel. CleanSettings clears the stored keys the tests
 * touch, both before and after use, so no stored value leaks between tests. AutoSaveRig builds the
 * model on a ManualClock with an injected project writer that records URLs or throws, so autosave
 * ticks fire only when a test advances the clock and their outcome can be chosen.
 */
#include "app/generation/ops/GrokImagineAPI.h"
#include "app/core/AppSettings.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/QuitQuestion.h"
#include "app/editor/session/EditorScreen.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"
#include "app/editor/project/ProjectOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/gif/ops/GIFCreatorViewModel.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QImage>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The key as a QString, the form UserDefaults::setObject takes.
const QString kAutoSaveKey = QString::fromLatin1(AppSettings::Key::autoSaveProjects);

// Leaves the settings the tests touch as a fresh store has them.
struct CleanSettings {
    CleanSettings() { clear(); }
    ~CleanSettings() { clear(); }
    // Only these three keys are cleared: the autosave flag, the rulers default and the default
    // brush hardness.
    static void clear() {
        auto& d = UserDefaults::standard();
        for (const char* k : {AppSettings::Key::autoSaveProjects, AppSettings::Key::showRulersDefault,
                              AppSettings::Key::defaultBrushHardness})
            d.remove(QString::fromLatin1(k));
    }
};

// A root object on a test clock whose autosave writes are recorded (or fail on request).
struct AutoSaveRig {
    // Declared first, so the keys are cleared before model is built and cleared again after it is
    // destroyed, since members are destroyed in reverse order.
    CleanSettings settings;
    ManualClock clock;
    QStringList written;
    // When true, the writer throws; its message, disk full, appears in the failure status.
    bool failWrites = false;
    // model is declared last so the writer lambda can capture this and use clock and written,
    // which are already constructed.
    AppViewModel model{AppViewModel::Options{.clock = &clock, .projectWriter = [this](ImageEditorViewModel&, const QUrl& url) {
                                                 if (failWrites) throw std::runtime_error("disk full");
                                                 written << url.toLocalFile();
                                             }}};
};

}  // namespace

// A manual clock means no autosave tick can fire while the initial state is read.
TEST(AppViewModel, StartsWithTheDocumentedInitialState) {
    CleanSettings clean;
    ManualClock clock;
    AppViewModel m(AppViewModel::Options{.clock = &clock});
    EXPECT_EQ(m.selectedModule(), AppModule::editor);
    EXPECT_EQ(m.editorScreen().editorCategory(), EditorCategory::edit);
    EXPECT_EQ(m.editorScreen().canvasViewMode(), CanvasViewMode::fit);
    EXPECT_EQ(m.editorScreen().zoomScale(), 1.0);
    EXPECT_EQ(m.editorScreen().canvasPanOffset(), QSizeF(0, 0));
    EXPECT_TRUE(m.isInspectorVisible());
    // Each of these screen and app flags must start false.
    for (const Published<bool>* flag :
         {&m.editorScreen().compareOriginal, &m.editorScreen().showToolsPalette, &m.editorScreen().showSaveDialog, &m.editorScreen().showHistogram, &m.showGrokImagine,
          &m.showPrivacyPolicy, &m.editorScreen().showCanvasRulers, &m.editorScreen().pinnedToolPanel, &m.editorScreen().showToolHelp, &m.editorScreen().showRenameSheet,
          &m.editorScreen().showSymbolsPicker, &m.editorScreen().showLoadTemplateSheet, &m.editorScreen().showSaveTemplateSheet})
        EXPECT_FALSE(flag->get());
    EXPECT_FALSE(m.editorScreen().activeStudioTool().has_value());
    EXPECT_FALSE(m.gifEditReturnIndex().has_value());
    EXPECT_FALSE(m.pendingGIFFrameToken().has_value());
    EXPECT_EQ(m.editorScreen().toolHelpTitle(), "Help");
    EXPECT_EQ(m.editorScreen().templateNameDraft(), "My Text");
    EXPECT_TRUE(m.editorScreen().templateNames().isEmpty());
    EXPECT_EQ(m.editor->brush().brushHardness(), 100.0);
    EXPECT_EQ(&m.grok, &GrokImagineAPI::shared());
    EXPECT_FALSE(m.grok.statusText().isEmpty());
    EXPECT_EQ(AppViewModel::appDisplayName(), "Quilmar Studio");
    // The studio projects folder must exist once the model has been built.
    EXPECT_TRUE(QDir(AppSettings::studioProjectsFolderURL().toLocalFile()).exists());
}

TEST(AppViewModel, TakesRulersAndBrushHardnessFromTheSettings) {
    CleanSettings clean;
    // The settings are stored before the model is built, since it takes the rulers and brush
    // defaults at construction.
    AppSettings::setShowRulersDefault(true);
    AppSettings::setDefaultBrushHardness(35);
    ManualClock clock;
    AppViewModel m(AppViewModel::Options{.clock = &clock});
    EXPECT_TRUE(m.editorScreen().showCanvasRulers());
    EXPECT_EQ(m.editor->brush().brushHardness(), 35.0);
}

TEST(AppViewModel, NotifiesOnlyForRealChangesAndAlwaysForInPlaceChanges) {
    CleanSettings clean;
    ManualClock clock;
    AppViewModel m(AppViewModel::Options{.clock = &clock});
    QSignalSpy changed(&m, &ObservableObject::changed);

    // Assigning the value already held emits nothing; assigning a different one emits once.
    m.selectedModule = AppModule::editor;
    EXPECT_EQ(changed.count(), 0);
    m.selectedModule = AppModule::viewer;
    EXPECT_EQ(changed.count(), 1);

    // The editor's screen state notifies through its own object.
    QSignalSpy screenChanged(&m.editorScreen(), &ObservableObject::changed);
    // resetZoom emits only for values that actually change, so at the defaults it is silent, and
    // after a pan only the offset reverts and it emits once.
    m.editorScreen().resetZoom();
    EXPECT_EQ(screenChanged.count(), 0) << "reset at the defaults is silent";
    m.editorScreen().canvasPanOffset = QSizeF(12, -4);
    screenChanged.clear();
    m.editorScreen().resetZoom();
    EXPECT_EQ(screenChanged.count(), 1) << "only the pan changed back";
    EXPECT_EQ(m.editorScreen().canvasPanOffset(), QSizeF(0, 0));

    screenChanged.clear();
    // mutate notifies on every call, even when two flips leave the value where it started, so two
    // notifications are counted.
    m.editorScreen().compareOriginal.mutate([](bool& b) { b = !b; });
    m.editorScreen().compareOriginal.mutate([](bool& b) { b = !b; });
    EXPECT_EQ(screenChanged.count(), 2);
    EXPECT_FALSE(m.editorScreen().compareOriginal());

    changed.clear();
    screenChanged.clear();
    // Assigning nullopt over nullopt and an empty list over an empty list are both silent; going
    // from nullopt to 0 counts as a change.
    m.pendingGIFFrameIndex = std::nullopt;
    m.editorScreen().templateNames = QStringList();
    EXPECT_EQ(changed.count() + screenChanged.count(), 0);
    m.pendingGIFFrameIndex = std::optional<qint64>(0);
    EXPECT_EQ(changed.count(), 1) << "absent and present differ";
}

TEST(AppViewModel, StatusTextFollowsTheEditor) {
    CleanSettings clean;
    ManualClock clock;
    AppViewModel m(AppViewModel::Options{.clock = &clock});
    // The app's statusText reads through to the editor's.
    m.editor->statusText = QStringLiteral("History step \u2014 redo");
    EXPECT_EQ(m.statusText(), QStringLiteral("History step \u2014 redo"));
    m.editor->statusText = QString();
    EXPECT_EQ(m.statusText(), QString());
}

TEST(AppViewModelAutoSave, SavesEvery45SecondsUnlessTheSettingIsFalse) {
    struct Case {
        const char* name;
        QVariant stored;  // invalid: key absent
        int expectedWrites;
    };
    // An absent key, true, and even a non-Boolean string all leave autosave on; only a stored
    // false turns it off.
    const Case cases[] = {
        {"absent", QVariant(), 2},
        {"true", QVariant(true), 2},
        {"text instead of a Boolean", QVariant(QStringLiteral("no")), 2},
        {"false", QVariant(false), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoSaveRig rig;
        if (c.stored.isValid()) UserDefaults::standard().setObject(kAutoSaveKey, c.stored);
        const QString project = QDir::homePath() + "/Studio Projects/Trip.zantprj";
        rig.model.editor->currentProjectURL = QUrl::fromLocalFile(project);

        // One millisecond short of the interval nothing is written; the next millisecond reaches
        // the first tick, and a further interval gives the second, for two writes.
        rig.clock.advance(AppViewModel::autoSaveIntervalMs - 1);
        EXPECT_TRUE(rig.written.isEmpty()) << "nothing before the first 45 s";
        rig.clock.advance(1);
        rig.clock.advance(AppViewModel::autoSaveIntervalMs);
        EXPECT_EQ(rig.written.size(), c.expectedWrites);
        if (c.expectedWrites) {
            EXPECT_EQ(rig.written.first(), project);
            EXPECT_EQ(rig.model.editor->statusText(), "Auto-saved project");
        } else {
            // With autosave off no tick writes, so the status keeps its empty start.
            EXPECT_EQ(rig.model.editor->statusText(), QString());
        }
    }
}

TEST(AppViewModelAutoSave, WritesNothingWithoutAUsableProject) {
    // No project, a web URL that is not a local file, and an empty URL must each be skipped.
    const std::optional<QUrl> projects[] = {std::nullopt, QUrl(QStringLiteral("https://example.com/p.zantprj")),
                                            QUrl()};
    for (const auto& project : projects) {
        AutoSaveRig rig;
        rig.model.editor->currentProjectURL = project;
        rig.model.editor->statusText = QStringLiteral("Opened a.jpg");
        // Three full intervals would have given three writes if the project were usable; the
        // status must also stay as it was.
        rig.clock.advance(3 * AppViewModel::autoSaveIntervalMs);
        EXPECT_TRUE(rig.written.isEmpty());
        EXPECT_EQ(rig.model.editor->statusText(), "Opened a.jpg");
    }
}

TEST(AppViewModelAutoSave, FailuresAreQuietButNeverLeaveASuccessStanding) {
    AutoSaveRig rig;
    rig.model.editor->currentProjectURL = QUrl::fromLocalFile(QDir::homePath() + "/p.zantprj");

    // A failure with some other status leaves it alone.
    rig.failWrites = true;
    // A failing write does not replace a status that is not an autosave success.
    rig.model.editor->statusText = QStringLiteral("Opened a.jpg");
    rig.clock.advance(AppViewModel::autoSaveIntervalMs);
    EXPECT_EQ(rig.model.editor->statusText(), "Opened a.jpg");

    // A success, then a second success: written again, status observers not told twice.
    rig.failWrites = false;
    rig.clock.advance(AppViewModel::autoSaveIntervalMs);
    EXPECT_EQ(rig.model.editor->statusText(), "Auto-saved project");
    // The spy starts after the first success; the second success writes again but leaves the
    // status equal, so nothing is emitted.
    QSignalSpy editorChanged(rig.model.editor.get(), &ObservableObject::changed);
    rig.clock.advance(AppViewModel::autoSaveIntervalMs);
    EXPECT_EQ(rig.written.size(), 2);
    EXPECT_EQ(editorChanged.count(), 0);

    // A failure after a success replaces the stale claim.
    rig.failWrites = true;
    rig.clock.advance(AppViewModel::autoSaveIntervalMs);
    // The failure status is built from the thrown exception's message.
    EXPECT_EQ(rig.model.editor->statusText(), "Auto-save failed: disk full");
    EXPECT_EQ(rig.written.size(), 2);
}

// Without an injected writer the editor's own project save runs; with no photo open it throws, so
// the status is kept and no file is created.
TEST(AppViewModelAutoSave, GoesThroughTheEditorsOwnProjectCall) {
    // With the editor's own writer and no photo open, the save throws and nothing changes.
    CleanSettings clean;
    ManualClock clock;
    AppViewModel m(AppViewModel::Options{.clock = &clock});
    m.editor->currentProjectURL = QUrl::fromLocalFile(QDir::homePath() + "/p.zantprj");
    m.editor->statusText = QStringLiteral("Ready to go");
    clock.advance(AppViewModel::autoSaveIntervalMs);
    EXPECT_EQ(m.editor->statusText(), "Ready to go");
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + "/p.zantprj"));
}

TEST(AppViewModelAutoSave, StopsWithTheObject) {
    CleanSettings clean;
    ManualClock clock;
    int writes = 0;
    {
        // The writer counts calls, so any write after destruction would show up.
        AppViewModel m(AppViewModel::Options{.clock = &clock, .projectWriter = [&](ImageEditorViewModel&, const QUrl&) { ++writes; }});
        m.editor->currentProjectURL = QUrl::fromLocalFile(QDir::homePath() + "/p.zantprj");
        // While the model lives, exactly one autosave callback is scheduled on the clock.
        EXPECT_EQ(clock.pendingCount(), 1);
    }
    // Destroying the model removed its scheduled callback, so advancing ten intervals writes
    // nothing.
    clock.advance(10 * AppViewModel::autoSaveIntervalMs);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(DesignViewModel, CircuitToolArmsAPartAndReportsIt) {
    DesignViewModel d;
    EXPECT_FALSE(d.tools().circuitTool().has_value());
    // Selecting a circuit tool arms it, sets a usage hint in the status, and records
    // circuit:<kind> as the last action.
    d.selectCircuitTool(CircuitKind::resistor);
    EXPECT_EQ(d.tools().circuitTool(), CircuitKind::resistor);
    EXPECT_EQ(d.statusText(), QStringLiteral("Resistor \u2014 click to place (snaps to grid)"));
    EXPECT_EQ(d.lastToolAction(), "circuit:resistor");
    d.selectCircuitTool(CircuitKind::wire);
    EXPECT_EQ(d.statusText(), QStringLiteral("Wire \u2014 click port A, optional bends on empty space, then port B"));
}

TEST(ImageEditorViewModel, OpenImageFailsHonestlyUntilPhotosCanBeDecoded) {
    ImageEditorViewModel e;
    // This file is not expected to open: the call returns false, the status names the file, no
    // document is loaded, and saving a project then throws.
    EXPECT_FALSE(e.openImage(QUrl::fromLocalFile("/tmp/holiday.jpg")));
    EXPECT_EQ(e.statusText(), "Could not open holiday.jpg");
    EXPECT_FALSE(e.hasDocument());
    EXPECT_THROW(ProjectOps::saveProject(e, QUrl::fromLocalFile("/tmp/x.zantprj")), std::runtime_error);
}

// What quitting would lose outside the photo, and the one question that names
// it: Cancel runs nothing, a saved GIF is no longer at stake.
TEST(AppViewModel, QuittingNamesTheWorkOfEveryModuleOnce) {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    int asked = 0;
    QStringList named;
    AppViewModel::UnsavedEditsChoice answer = AppViewModel::UnsavedEditsChoice::cancel;
    // The prompt receives the photo's name, if any, and the list of other work that would be lost,
    // and returns the test's chosen answer.
    QuitQuestion::setPrompt([&](const std::optional<QString>& photo, const QStringList& other) {
        ++asked;
        EXPECT_FALSE(photo);
        named = other;
        return answer;
    });
    int quit = 0;
    // With nothing held anywhere the action runs at once and no question is asked.
    QuitQuestion::leaveProgramThen(app, [&] { ++quit; });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(quit, 1) << "nothing held: no question";

    QTemporaryDir dir;
    QImage frame(16, 12, QImage::Format_RGB32);
    frame.fill(Qt::green);
    ASSERT_TRUE(frame.save(dir.filePath("f.png")));
    // One rectangle on the design page and two frames, the same file added twice, give the two
    // entries named below.
    app.design->page().document.mutate(
        [](VectorDocument& d) { d.objects.emplace_back(VectorShapeKind::rectangle, 1, 1, 5, 5); });
    app.gifCreator->addFrames({QUrl::fromLocalFile(dir.filePath("f.png")), QUrl::fromLocalFile(dir.filePath("f.png"))});
    QuitQuestion::leaveProgramThen(app, [&] { ++quit; });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(quit, 1) << "Cancel keeps everything";
    EXPECT_EQ(named, (QStringList{"The design page has 1 object.", "The GIF creator has 2 frames in no saved GIF."}));

    // processEvents lets the export's completion be delivered before the file and the remaining
    // work list are checked.
    app.gifCreator->exportGIF(dir.filePath("saved.gif"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFileInfo::exists(dir.filePath("saved.gif"))) << app.gifCreator->message().toStdString();
    EXPECT_EQ(QuitQuestion::workLostOnQuit(app), QStringList{"The design page has 1 object."});
    // Don't Save runs the quit action even though the design page still holds an object.
    answer = AppViewModel::UnsavedEditsChoice::dontSave;
    QuitQuestion::leaveProgramThen(app, [&] { ++quit; });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(quit, 2);
    // Clears the global prompt, because its lambda captures locals that go out of scope when this
    // test ends.
    QuitQuestion::setPrompt({});
}
