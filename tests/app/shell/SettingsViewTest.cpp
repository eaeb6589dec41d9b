/*
 * Tests the settings screen against the shared user-defaults store. Each test builds a Rig, which
 * wipes the listed setting keys before and after, then constructs a SettingsView on a fresh
 * AppViewModel and checks its controls, its labels and which keys end up stored. The tests cover
 * the defaults on an empty store, stored values read back, one key written per control change,
 * wheel handling, the undo stepper's bounds, the folder pickers through a replaced panel runner,
 * the What's New sheet and two screenshots. Every check on the store goes through
 * storedSettingsKeys, so it sees only keys named in settingsKeys.
 */
#include "app/editor/output/FileHandlingManager.h"
#include "app/core/AppSettings.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/shell/SettingsView.h"
#include "app/shell/WhatsNewView.h"
#include "TestPaths.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"
#include "app/editor/brush/BrushPart.h"
#include "support/ScreenshotFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

namespace {

// These are the keys every test clears and inspects. A control that wrote a key missing from this
// list would pass both the "stores nothing" check and the "only its own key" check unnoticed.
const char* const settingsKeys[] = {
    AppSettings::Key::defaultOpenFolder,   AppSettings::Key::defaultGrabFolderPath, AppSettings::Key::defaultGrabFolderBookmark,
    AppSettings::Key::autoSaveProjects,    AppSettings::Key::showRulersDefault,     AppSettings::Key::languageDisplay,
    AppSettings::Key::defaultBrushHardness, AppSettings::Key::confirmBeforeFlatten, AppSettings::Key::defaultExportFormat,
    AppSettings::Key::defaultExportQuality, AppSettings::Key::previewQuality,       AppSettings::Key::maxUndoSteps,
    AppSettings::Key::outsidePictureMegapixels,
};

void clearSettings() {
    for (const char* k : settingsKeys) UserDefaults::standard().remove(QString::fromLatin1(k));
}

// The result follows the list's order, not the order of writing. The tests compare it only against
// an empty list, a single key or a count, so that order never matters.
QStringList storedSettingsKeys() {
    QStringList out;
    for (const char* k : settingsKeys)
        if (UserDefaults::standard().contains(QString::fromLatin1(k))) out << QString::fromLatin1(k);
    return out;
}

// Clearing on construction hides leftovers from an earlier test, and clearing on destruction
// leaves nothing for the next one. The clock is declared before the app so the app is given a
// pointer to a clock that is already constructed, and the app is destroyed before the clock.
struct Rig {
    Rig() { clearSettings(); }
    ~Rig() {
        // An empty runner undoes the one installed in FolderChoices, whose lambda holds a local of
        // that test by reference.
        FileHandlingManager::setPanelRunner({});
        clearSettings();
    }
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
};

// The Fusion style and the dark palette give the screenshots the same look whatever the platform
// style is.
void applyLook(QWidget& w) {
    w.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    w.setPalette(DarkAppearance::palette());
}

}  // namespace

TEST(SettingsView, EmptyStoreShowsDefaultsAndOpeningWritesNothing) {
    Rig rig;
    {
        SettingsView view(rig.app);
        EXPECT_EQ(view.size(), QSize(560, 640));
        EXPECT_EQ(view.openFolderField()->text(), QString());
        // With no stored grab path, the field shows the fallback folder under the home directory
        // and stays disabled.
        EXPECT_EQ(view.grabFolderField()->text(), QDir::homePath() + "/Pictures/QuilmarStudio/Grabs");
        EXPECT_FALSE(view.grabFolderField()->isEnabled());
        EXPECT_EQ(view.grabFolderCaption()->text(), "Falls back to ~/Pictures/QuilmarStudio/Grabs");
        EXPECT_TRUE(view.autoSaveToggle()->isChecked());
        EXPECT_FALSE(view.rulersToggle()->isChecked());
        EXPECT_EQ(view.languagePicker()->currentText(), "English");
        EXPECT_EQ(view.hardnessLabel()->text(), "Default brush hardness 100");
        EXPECT_TRUE(view.confirmFlattenToggle()->isChecked());
        EXPECT_EQ(view.exportFormatPicker()->currentText(), "JPEG");
        EXPECT_EQ(view.exportQualityLabel()->text(), "Export quality 92%");
        EXPECT_EQ(view.previewQualityLabel()->text(), "Preview quality 85%");
        EXPECT_EQ(view.maxUndoLabel()->text(), "Max undo steps: 40");
        // The view is shown and then destroyed at the closing brace before the store is read, so
        // anything written while showing or while tearing down would be caught.
        view.show();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(storedSettingsKeys(), QStringList()) << "opening and closing the screen stores nothing";
}

TEST(SettingsView, ShowsStoredValues) {
    Rig rig;
    AppSettings::setDefaultOpenFolderPath("/photos/in");
    AppSettings::setDefaultGrabFolderPath("/photos/grabs");
    AppSettings::setAutoSaveProjects(false);
    AppSettings::setShowRulersDefault(true);
    AppSettings::setLanguageDisplay("System");
    AppSettings::setDefaultBrushHardness(35.7);
    AppSettings::setConfirmBeforeFlatten(false);
    AppSettings::setDefaultExportFormat("webp");
    // The export quality is stored as a fraction, and the slider counts thousandths: 0.58 becomes
    // 580 and the label reads 58%.
    AppSettings::setDefaultExportQuality(0.58);
    AppSettings::setPreviewQuality(0.4);
    AppSettings::setMaxUndoSteps(120);

    SettingsView view(rig.app);
    EXPECT_EQ(view.openFolderField()->text(), "/photos/in");
    EXPECT_EQ(view.grabFolderField()->text(), "/photos/grabs");
    EXPECT_EQ(view.grabFolderCaption()->text(), "Bookmark saved for sandbox access");
    EXPECT_FALSE(view.autoSaveToggle()->isChecked());
    EXPECT_TRUE(view.rulersToggle()->isChecked());
    EXPECT_EQ(view.languagePicker()->currentText(), "System");
    EXPECT_EQ(view.hardnessLabel()->text(), "Default brush hardness 35") << "truncated, not rounded";
    EXPECT_FALSE(view.confirmFlattenToggle()->isChecked());
    EXPECT_EQ(view.exportFormatPicker()->currentText(), "WEBP");
    EXPECT_EQ(view.exportQualityLabel()->text(), "Export quality 58%");
    EXPECT_EQ(view.exportQualitySlider()->value(), 580);
    EXPECT_EQ(view.previewQualityLabel()->text(), "Preview quality 40%");
    EXPECT_EQ(view.maxUndoStepper()->value(), 120);
    EXPECT_EQ(view.maxUndoLabel()->text(), "Max undo steps: 120");
    // The eleven setters above write eleven keys. Building the view must add none,
    // outsidePictureMegapixels included.
    EXPECT_EQ(storedSettingsKeys().size(), 11) << "showing them rewrites nothing new";
}

// Each case gets its own Rig and view, so exactly one key may appear afterwards. The sliders scale
// differently: hardness is stored as is (42 becomes 42.0), while the quality sliders divide by
// 1000 (500 becomes 0.5, 250 becomes 0.25). The undo stepper steps up from its default of 40 to
// 41. Index 1 holds "System" in the language picker and "png" in the format picker.
TEST(SettingsView, EveryControlWritesItsKeyAtOnce) {
    struct Case {
        const char* key;
        std::function<void(SettingsView&)> act;
        QVariant stored;
    };
    const Case cases[] = {
        {AppSettings::Key::defaultOpenFolder, [](SettingsView& v) { v.openFolderField()->setText("/a/b"); }, QString("/a/b")},
        {AppSettings::Key::autoSaveProjects, [](SettingsView& v) { v.autoSaveToggle()->click(); }, false},
        {AppSettings::Key::showRulersDefault, [](SettingsView& v) { v.rulersToggle()->click(); }, true},
        {AppSettings::Key::languageDisplay, [](SettingsView& v) { v.languagePicker()->setCurrentIndex(1); }, QString("System")},
        {AppSettings::Key::defaultBrushHardness, [](SettingsView& v) { v.hardnessSlider()->setValue(42); }, 42.0},
        {AppSettings::Key::confirmBeforeFlatten, [](SettingsView& v) { v.confirmFlattenToggle()->click(); }, false},
        {AppSettings::Key::defaultExportFormat, [](SettingsView& v) { v.exportFormatPicker()->setCurrentIndex(1); }, QString("png")},
        {AppSettings::Key::defaultExportQuality, [](SettingsView& v) { v.exportQualitySlider()->setValue(500); }, 0.5},
        {AppSettings::Key::previewQuality, [](SettingsView& v) { v.previewQualitySlider()->setValue(250); }, 0.25},
        {AppSettings::Key::maxUndoSteps, [](SettingsView& v) { v.maxUndoStepper()->stepUp(); }, qlonglong(41)},
        {AppSettings::Key::outsidePictureMegapixels,
         [](SettingsView& v) { v.findChild<QSpinBox*>(QStringLiteral("settings.outsideMegapixels"))->setValue(40); },
         qlonglong(40)},
    };
    for (const Case& c : cases) {
        Rig rig;
        SettingsView view(rig.app);
        c.act(view);
        EXPECT_EQ(storedSettingsKeys(), QStringList{QString::fromLatin1(c.key)}) << c.key;
        EXPECT_EQ(UserDefaults::standard().object(QString::fromLatin1(c.key)), c.stored) << c.key;
    }
}

// Scrolling the page with the wheel over a value control must not change
// the stored setting: the turn is left to the page until the user has
// focused the control, which then takes it.
TEST(SettingsView, WheelTurnsChangeOnlyAFocusedControl) {
    Rig rig;
    SettingsView view(rig.app);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // Sends one notch downwards (-120) straight to the control and reports whether it accepted the
    // event. An event left unaccepted goes on to the parent, which scrolls the page.
    auto turn = [](QWidget* control) {
        const QPointF at(control->width() / 2.0, control->height() / 2.0);
        QWheelEvent e(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(control, &e);
        return e.isAccepted();
    };
    auto valueOf = [](QWidget* control) {
        if (auto* box = qobject_cast<QComboBox*>(control)) return box->currentIndex();
        if (auto* spin = qobject_cast<QSpinBox*>(control)) return spin->value();
        return qobject_cast<QSlider*>(control)->value();
    };
    struct Case {
        QWidget* control;
        const char* key;
    };
    const Case cases[] = {
        {view.maxUndoStepper(), AppSettings::Key::maxUndoSteps},
        {view.hardnessSlider(), AppSettings::Key::defaultBrushHardness},
        {view.exportQualitySlider(), AppSettings::Key::defaultExportQuality},
        {view.previewQualitySlider(), AppSettings::Key::previewQuality},
        {view.languagePicker(), AppSettings::Key::languageDisplay},
        {view.exportFormatPicker(), AppSettings::Key::defaultExportFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Focus moves to the view itself, so the first turn reaches the control while it is
        // unfocused.
        view.setFocus();
        const int before = valueOf(c.control);
        EXPECT_FALSE(turn(c.control)) << "left for the page to scroll";
        EXPECT_EQ(valueOf(c.control), before);
        EXPECT_TRUE(storedSettingsKeys().isEmpty());

        c.control->setFocus();
        ASSERT_TRUE(c.control->hasFocus());
        // Once the control is focused, the same notch changes its value and writes only that
        // control's key.
        turn(c.control);
        EXPECT_NE(valueOf(c.control), before);
        EXPECT_EQ(storedSettingsKeys(), QStringList{QString::fromLatin1(c.key)});
        // The store is emptied so the next case again starts with no keys stored.
        clearSettings();
    }
}

TEST(SettingsView, ClearedOpenFolderIsStoredAsEmptyText) {
    Rig rig;
    AppSettings::setDefaultOpenFolderPath("/old");
    SettingsView view(rig.app);
    view.openFolderField()->clear();
    // A cleared field stores empty text instead of removing the key, so string() returns an
    // engaged optional holding an empty string.
    EXPECT_EQ(UserDefaults::standard().string(AppSettings::Key::defaultOpenFolder), std::optional<QString>(QString()));
}

// The rulers toggle updates both the running editor screen and the stored default. A hardness of
// 17 reaches the live brush at once.
TEST(SettingsView, RulersAndHardnessReachTheRunningProgram) {
    Rig rig;
    SettingsView view(rig.app);
    view.rulersToggle()->click();
    EXPECT_TRUE(rig.app.editorScreen().showCanvasRulers());
    EXPECT_TRUE(AppSettings::showRulersDefault());
    view.rulersToggle()->click();
    EXPECT_FALSE(rig.app.editorScreen().showCanvasRulers());

    view.hardnessSlider()->setValue(17);
    EXPECT_EQ(rig.app.editor->brush().brushHardness(), 17.0);
    EXPECT_EQ(view.hardnessLabel()->text(), "Default brush hardness 17");
}

TEST(SettingsView, LabelsFollowTheControlsAndTheStepperStopsAtItsBounds) {
    Rig rig;
    SettingsView view(rig.app);
    // Thousandths map to percent: 100 reads as 10% and 1000 as 100%.
    view.exportQualitySlider()->setValue(100);
    EXPECT_EQ(view.exportQualityLabel()->text(), "Export quality 10%");
    view.previewQualitySlider()->setValue(1000);
    EXPECT_EQ(view.previewQualityLabel()->text(), "Preview quality 100%");

    // The stepper is bounded at 5 and 200. A step past either bound leaves the value unchanged,
    // and the stored setting follows the control.
    view.maxUndoStepper()->setValue(5);
    view.maxUndoStepper()->stepDown();
    EXPECT_EQ(view.maxUndoStepper()->value(), 5);
    EXPECT_EQ(AppSettings::maxUndoSteps(), 5);
    view.maxUndoStepper()->setValue(200);
    view.maxUndoStepper()->stepUp();
    EXPECT_EQ(AppSettings::maxUndoSteps(), 200);
    EXPECT_EQ(view.maxUndoLabel()->text(), "Max undo steps: 200");
}

TEST(SettingsView, FolderChoicesStoreThePickedFolderAndACancelChangesNothing) {
    Rig rig;
    QTemporaryDir picked;
    std::optional<QList<QUrl>> answer;
    // The runner replaces the real file dialog and returns the current answer, and an empty
    // optional stands for a cancel. The answer starts empty, so the first two clicks are cancels
    // and must store nothing.
    FileHandlingManager::setPanelRunner([&](QFileDialog&) { return answer; });

    SettingsView view(rig.app);
    const QString grabBefore = view.grabFolderField()->text();
    view.chooseGrabFolderButton()->click();  // cancelled
    view.chooseOpenFolderButton()->click();
    EXPECT_EQ(view.grabFolderField()->text(), grabBefore);
    EXPECT_EQ(storedSettingsKeys(), QStringList());

    answer = QList<QUrl>{QUrl::fromLocalFile(picked.path())};
    view.chooseGrabFolderButton()->click();
    EXPECT_EQ(view.grabFolderField()->text(), picked.path());
    EXPECT_EQ(view.grabFolderCaption()->text(), "Bookmark saved for sandbox access");
    EXPECT_EQ(AppSettings::defaultGrabFolderPath(), picked.path());
    // The paths are compared in canonical form, so a temporary directory reached through a symlink
    // still matches.
    EXPECT_EQ(QDir(AppSettings::resolvedDefaultGrabFolder().toLocalFile()).canonicalPath(), QDir(picked.path()).canonicalPath());

    view.chooseOpenFolderButton()->click();
    EXPECT_EQ(view.openFolderField()->text(), picked.path());
    EXPECT_EQ(AppSettings::defaultOpenFolderPath(), picked.path());
}

TEST(SettingsView, WhatsNewOpensAsASheetAndCloseDismissesIt) {
    Rig rig;
    SettingsView view(rig.app);
    view.show();
    view.whatsNewButton()->click();
    // The click raises the flag and builds the sheet. Closing it lowers the flag and drops the
    // sheet pointer.
    ASSERT_TRUE(view.showWhatsNew());
    QDialog* sheet = view.whatsNewSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_TRUE(sheet->findChild<WhatsNewView*>());
    auto* close = sheet->findChild<QPushButton*>("whatsNew.close");
    ASSERT_TRUE(close);
    close->click();
    EXPECT_FALSE(view.showWhatsNew());
    EXPECT_EQ(view.whatsNewSheet(), nullptr);

    view.setShowWhatsNew(true);
    // Rejecting the sheet must lower the flag as well.
    view.whatsNewSheet()->reject();  // closed another way (Escape, window button)
    EXPECT_FALSE(view.showWhatsNew());
}

TEST(SettingsView, Screenshot) {
    Rig rig;
    SettingsView view(rig.app);
    applyLook(view);
    view.show();
    QCoreApplication::processEvents();
    testsupport::saveShot(view, "settings-window.png");
    // The whole form, beyond what the fixed frame shows at once.
    auto* scroll = view.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    QWidget* content = scroll->widget();
    content->resize(content->width(), content->sizeHint().height());
    testsupport::saveShot(*content, "settings-window-full.png");
}
