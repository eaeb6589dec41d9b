/*
 * Drives the 3D studio screen widget over a real Studio3DViewModel, an editor model with or
 * without a photo, and a shell that records which module is shown. Controls are found by their
 * button text or object name. After each model change, refreshNow brings the widgets up to date
 * before the test reads them. The save panel and the replace-work question are swapped in through
 * static setters, which the tests that set them clear again at the end; the confirm setting is
 * also turned back on, so later tests see the normal behaviour.
 */
#include "app/core/AppSettings.h"
#include "app/core/ReplaceWorkQuestion.h"
#include "app/core/ShellRequests.h"
#include "app/studio3d/model/BatteryTray.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/core/widgets/NumberField.h"
#include "app/design/export/LaserExportManager.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/formats/ops/FlattenActions.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/studio3d/view/Studio3DModuleView.h"
#include "platform/scene3d/SceneView.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

namespace {

// Matches the whole label exactly, so a relabelled button is not found.
QPushButton* buttonNamed(QWidget& root, const QString& text) {
    for (auto* b : root.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Object-list rows are the push buttons that carry a selectedRow property, whatever its value;
// their labels are returned in child order.
QStringList objectRows(QWidget& root) {
    QStringList out;
    for (auto* b : root.findChildren<QPushButton*>())
        if (b->property("selectedRow").isValid()) out << b->text();
    return out;
}

TEST(Studio3DModuleView, FirstShowBuildsTheTrayAndTheColumnsFollowTheStudio) {
    Studio3DViewModel studio;
    testsupport::RecordingShell shell(AppModule::studio3D);
    ImageEditorViewModel editor;
    Studio3DModuleView view(studio, editor, shell);
    view.resize(1280, 800);
    view.show();
    view.refreshNow();
    // Showing the view for the first time builds the default tray: nine objects, namely a floor,
    // four walls and four cells.
    EXPECT_EQ(studio.document->objects.size(), 9u);
    EXPECT_EQ(objectRows(view).size(), 9);
    EXPECT_EQ(view.statusLine()->text(), studio.statusText());
    auto* readout = view.findChild<QLabel*>(QStringLiteral("trayReadout"));
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->text(), QStringLiteral("40.700 mm × 40.700 mm"));
    // Lighting fields show the defaults with three decimals.
    auto* ambient = view.findChild<NumberField*>(QStringLiteral("Ambient"));
    ASSERT_TRUE(ambient);
    EXPECT_EQ(ambient->text(), NumberField::format(400, 3));
    // No selection: the hint line and no nudge buttons.
    EXPECT_FALSE(buttonNamed(view, QStringLiteral("+X")));

    QCoreApplication::processEvents();
    view.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/studio3d-screen.png"));

    // Adding a box makes ten objects and selects the new one, and only with that selection do the
    // nudge buttons such as +X appear.
    buttonNamed(view, QStringLiteral("Box"))->click();
    view.refreshNow();
    EXPECT_EQ(view.statusLine()->text(), QStringLiteral("Added Box"));
    EXPECT_EQ(objectRows(view).size(), 10);
    ASSERT_TRUE(buttonNamed(view, QStringLiteral("+X")));
    buttonNamed(view, QStringLiteral("−Y"))->click();
    EXPECT_DOUBLE_EQ(studio.document->objects.back().yMM, 10);
    buttonNamed(view, QStringLiteral("Scale −"))->click();
    EXPECT_NEAR(studio.document->objects.back().widthMM, 27, 1e-9);
    view.refreshNow();
    auto* width = view.findChild<NumberField*>(QStringLiteral("W mm"));
    ASSERT_TRUE(width);
    // A width of zero is not kept as zero; the object's width ends up as 1.0.
    width->setText(QStringLiteral("0"));
    emit width->returnPressed();
    EXPECT_DOUBLE_EQ(studio.document->objects.back().widthMM, 1.0);

    // Columns stepper: 2 → 3 moves the read-out, not the 3D tray.
    studio.document.mutate([](Studio3DDocument& d) { d.tray.columns = 3; });
    view.refreshNow();
    EXPECT_EQ(readout->text(), QStringLiteral("58.050 mm × 40.700 mm"));
    EXPECT_EQ(studio.document->objects.size(), 10u);

    // Toggles
    auto* ortho = view.findChild<QCheckBox*>();
    ASSERT_TRUE(ortho);
    for (auto* c : view.findChildren<QCheckBox*>()) {
        if (c->text() == QStringLiteral("Orthographic")) {
            c->click();
            EXPECT_EQ(studio.statusText(), QStringLiteral("Camera · Orthographic"));
            EXPECT_EQ(studio.lastAction(), QStringLiteral("ortho3d"));
        }
        if (c->text() == QStringLiteral("Ground grid")) {
            const QString status = studio.statusText();
            // The grid toggle records its action but leaves the status line unchanged, unlike the
            // orthographic toggle.
            c->click();
            EXPECT_EQ(studio.statusText(), status);
            EXPECT_EQ(studio.lastAction(), QStringLiteral("grid3d"));
        }
    }
    // No photo: sending to the editor is disabled and says why.
    auto* send = buttonNamed(view, QStringLiteral("Send to Editor as Layer"));
    ASSERT_TRUE(send);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(send->toolTip(), QStringLiteral("Open a photo in Editor first"));
    // With a photo the tooltip says what the button does, in the program's own words.
    editor.createBlankCanvas(40, 30, false);
    view.refreshNow();
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(send->toolTip(), QStringLiteral("Render the 3D view and add it to the Editor's photo as an image layer"));
    // Buttons whose operation is not built yet say so.
    buttonNamed(view, QStringLiteral("Flatten Top → Design"))->click();
    EXPECT_TRUE(studio.statusText().contains(QStringLiteral("not available yet")));
    EXPECT_EQ(shell.shown, AppModule::studio3D);

    // Clearing while shown leaves the scene empty until the next show.
    buttonNamed(view, QStringLiteral("Clear Scene"))->click();
    view.refreshNow();
    EXPECT_TRUE(studio.document->objects.empty());
    EXPECT_TRUE(objectRows(view).isEmpty());
}

TEST(Studio3DModuleView, OrbitingMovesOnlyTheViewsCamera) {
    Studio3DViewModel studio;
    testsupport::RecordingShell shell(AppModule::studio3D);
    ImageEditorViewModel editor;
    Studio3DModuleView view(studio, editor, shell);
    view.resize(1280, 800);
    view.show();
    // The scene's own camera node is looked up by name, without recursion. Its transform is the
    // reference for what orbiting must leave unchanged.
    const auto cameraBefore = studio.scene()->rootNode()->childNode(QStringLiteral("studioCamera"), false)->transform();
    view.orbitViewport({120, 30});
    view.zoomViewport(2);
    EXPECT_EQ(studio.cameraDistance(), 180.0);
    EXPECT_EQ(studio.cameraAltitude(), 0.55);
    EXPECT_EQ(studio.cameraAzimuth(), 0.7);
    EXPECT_EQ(studio.scene()->rootNode()->childNode(QStringLiteral("studioCamera"), false)->transform(), cameraBefore);
    // Orbiting and zooming change the studio's stored camera values and the live view's point of
    // view, while the node in the scene keeps its transform.
    const auto orbited = view.liveView().pointOfView()->worldTransform();
    EXPECT_NE(orbited, cameraBefore);
    // An object operation keeps the orbit for the new camera.
    studio.addPrimitive(Studio3DPrimitive::cone);
    // Adding an object rebuilds the scene with a new camera node, which takes over the orbited
    // transform and becomes the live view's point of view.
    const auto rebuilt = studio.scene()->rootNode()->childNode(QStringLiteral("studioCamera"), false);
    EXPECT_EQ(rebuilt->worldTransform(), orbited);
    EXPECT_EQ(view.liveView().pointOfView(), rebuilt);
    // A preset drops it.
    studio.applyCameraPreset(Studio3DViewModel::CameraPreset::iso);
    // Applying a preset discards the orbit and puts the camera back at the transform it had before
    // orbiting.
    EXPECT_EQ(studio.scene()->rootNode()->childNode(QStringLiteral("studioCamera"), false)->transform(), cameraBefore);
}

// Each laser button offers its own file type in the shared save panel, and a
// write that fails says why in the status line, as the writer words it.
TEST(Studio3DModuleView, LaserExportPanelsFilterTheirTypeAndFailuresGiveTheReason) {
    Studio3DViewModel studio;
    testsupport::RecordingShell shell(AppModule::studio3D);
    ImageEditorViewModel editor;
    Studio3DModuleView view(studio, editor, shell);
    // Maps a button's format index into the list of laser formats and writes through the flatten
    // actions, so each export really produces a file.
    studio.laserExporter = [&studio](int formatIndex, const QString& path) {
        FlattenActions::exportBatteryLaser(studio, allCases<LaserExportManager::Format>()[std::size_t(formatIndex)], path);
    };
    QTemporaryDir dir;
    QStringList filters, names, titles;
    QString target;
    // Stands in for the file dialog. It records the panel's filters, title and suggested file
    // name, then answers with the current target path as if the user had chosen it.
    FileHandlingManager::setPanelRunner([&](QFileDialog& panel) -> std::optional<QList<QUrl>> {
        filters << panel.nameFilters().join(QLatin1Char(';'));
        titles << panel.windowTitle();
        names << QFileInfo(panel.selectedFiles().value(0)).fileName();
        return QList<QUrl>{QUrl::fromLocalFile(target)};
    });
    struct Case {
        const char* button;
        const char* suggested;
        const char* glob;
    };
    // The DXLX button suggests a double extension, battery-tray.dxlx.xml, while its filter is
    // *.xml.
    const Case cases[] = {{"SVG (laser)", "battery-tray.svg", "*.svg"},       {"DXF (CAD/laser)", "battery-tray.dxf", "*.dxf"},
                          {"EPS", "battery-tray.eps", "*.eps"},               {"PNG preview", "battery-tray.png", "*.png"},
                          {"CSV cut list (mm/nm)", "battery-tray.csv", "*.csv"}, {"DXLX (Quilmar Draxel XML)", "battery-tray.dxlx.xml", "*.xml"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Filters and names are cleared for each button so that entry 0 belongs to this button's
        // panel. Titles keep growing, so only the last title is read.
        filters.clear();
        names.clear();
        target = dir.filePath(QString::fromLatin1(c.suggested));
        buttonNamed(view, QString::fromUtf8(c.button))->click();
        ASSERT_EQ(filters.size(), 1);
        EXPECT_TRUE(filters[0].contains(QLatin1String(c.glob))) << filters[0].toStdString();
        EXPECT_EQ(names[0], QString::fromLatin1(c.suggested));
        // Each panel says what it saves, never the photo editor's title.
        EXPECT_EQ(titles.last(), QStringLiteral("Export battery tray cut sheet as ") + QString::fromUtf8(c.button));
        EXPECT_TRUE(QFileInfo(target).size() > 0);
        EXPECT_TRUE(studio.statusText().startsWith(QStringLiteral("Exported 3D\u21922D ")));
    }
    // Into a folder that is not there: the reason, not just that it failed.
    const QString action = studio.lastAction();
    // Writing into a folder that does not exist fails. The status quotes the file name along with
    // the system's reason, and the last action stays that of the previous successful export.
    target = dir.filePath(QStringLiteral("gone/battery-tray.svg"));
    buttonNamed(view, QStringLiteral("SVG (laser)"))->click();
    EXPECT_EQ(studio.statusText(), QStringLiteral("Couldn't write \u201Cbattery-tray.svg\u201D: No such file or directory"));
    EXPECT_EQ(studio.lastAction(), action);
    // Every one of the eight, PDF and AI included, and the mesh export.
    titles.clear();
    // The mesh export has its own title naming the 3D scene, not the cut sheet.
    for (const char* b : {"PDF", "AI (PDF-compat)", "Export USDZ\u2026"}) {
        target = dir.filePath(QStringLiteral("other"));
        buttonNamed(view, QString::fromUtf8(b))->click();
    }
    EXPECT_EQ(titles, (QStringList{"Export battery tray cut sheet as PDF", "Export battery tray cut sheet as AI (PDF-compat)",
                                   "Export 3D scene as USDZ"}));
    EXPECT_FALSE(titles.join(' ').contains("photo"));
    FileHandlingManager::setPanelRunner({});
}

// "Build 3D Battery Tray" and "Build Taj Mahal" ask before they replace a
// scene of the user's own, as Clear Scene does, under the same setting.
TEST(Studio3DModuleView, TheBuildersAskBeforeReplacingTheUsersScene) {
    Studio3DViewModel studio;
    testsupport::RecordingShell shell(AppModule::studio3D);
    ImageEditorViewModel editor;
    Studio3DModuleView view(studio, editor, shell);
    view.show();
    view.refreshNow();
    QStringList asked;
    bool answer = false;
    // Records each question as title|text|action and replies with whatever answer holds when it is
    // asked.
    ReplaceWorkQuestion::setAsker([&](const ReplaceWorkQuestion::Question& q) {
        asked << q.title + "|" + q.text + "|" + q.action;
        return answer;
    });
    const QString tray = QStringLiteral("Build 3D Battery Tray"), taj = QStringLiteral("Build Taj Mahal (in+out)");
    // At this point the scene is only the tray its numbers build, so building again replaces none
    // of the user's work and no question is asked.
    buttonNamed(view, tray)->click();
    EXPECT_TRUE(asked.isEmpty()) << "only the tray: nothing to ask";

    studio.addPrimitive(Studio3DPrimitive::box);
    const auto scene = studio.document->objects;
    buttonNamed(view, tray)->click();
    buttonNamed(view, taj)->click();
    ASSERT_EQ(asked.size(), 2);
    // Both builders word the question the same way and count ten objects: nine from the tray plus
    // the added box.
    EXPECT_EQ(asked[0], "Build 3D Battery Tray?|The 3D scene has 10 objects. Building replaces them.|Build");
    EXPECT_EQ(asked[1], "Build Taj Mahal?|The 3D scene has 10 objects. Building replaces them.|Build");
    EXPECT_EQ(studio.document->objects, scene) << "Cancel keeps the scene";

    answer = true;
    buttonNamed(view, taj)->click();
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(studio.lastAction(), "tajMahal");

    // The confirm-before-flatten setting also governs the builders. With it off, the tray is built
    // without a question even though the answer is still no.
    AppSettings::setConfirmBeforeFlatten(false);
    answer = false;
    buttonNamed(view, tray)->click();
    EXPECT_EQ(asked.size(), 3) << "the setting off: no question";
    EXPECT_EQ(studio.lastAction(), "batteryTray");
    AppSettings::setConfirmBeforeFlatten(true);
    ReplaceWorkQuestion::setAsker({});
}

TEST(Studio3DModuleView, ClosingTheScreenReleasesTheLiveView) {
    Studio3DViewModel studio;
    testsupport::RecordingShell shell(AppModule::studio3D);
    ImageEditorViewModel editor;
    {
        Studio3DModuleView view(studio, editor, shell);
        view.show();
        // While a view is open the studio holds its live scene view; destroying the view at the
        // closing brace releases it.
        EXPECT_TRUE(studio.liveSceneView());
    }
    EXPECT_FALSE(studio.liveSceneView());
    // Later picks use an offscreen view: a miss there picks the object nearest the axis.
    EXPECT_TRUE(studio.pickAtScreenPoint({1, 1}));
    EXPECT_EQ(studio.lastAction(), QStringLiteral("pick3d"));
}

}  // namespace

// A tray length the tray cannot be built with is refused in its field, with
// the limits named, so what the studio shows is what the files hold.
TEST(Studio3DModuleView, TrayLengthsOutsideTheLimitsAreRefusedInTheirField) {
    Studio3DViewModel studio;
    testsupport::RecordingShell shell(AppModule::studio3D);
    ImageEditorViewModel editor;
    Studio3DModuleView view(studio, editor, shell);
    view.show();
    view.refreshNow();
    // Each case gives a field label, a pointer to the tray member that field edits, the typed
    // text, whether the value is taken, and the status expected on refusal. The member pointer
    // lets one loop read any of the five lengths.
    const struct {
        const char* field;
        double BatteryTraySpec::*member;
        const char* typed;
        bool taken;
        const char* status;
    } cases[] = {
        {"Clearance mm", &BatteryTraySpec::clearanceMM, "300000", false,
         "Clearance 300000 mm refused: it must be 0 to 2000 mm"},
        {"Gap mm", &BatteryTraySpec::gapBetweenCellsMM, "2000.5", false, "Gap 2000.5 mm refused: it must be 0 to 2000 mm"},
        {"Kerf mm", &BatteryTraySpec::kerfMM, "-1", false, "Kerf -1 mm refused: it must be 0 to 2000 mm"},
        {"Board thick mm", &BatteryTraySpec::materialThicknessMM, "0.05", false,
         "Board thickness 0.05 mm refused: it must be 0.1 to 2000 mm"},
        {"Wall mm", &BatteryTraySpec::wallMM, "2000", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        auto* field = view.findChild<NumberField*>(QString::fromUtf8(c.field));
        ASSERT_TRUE(field);
        const double before = studio.document->tray.*(c.member);
        field->setText(QString::fromLatin1(c.typed));
        emit field->returnPressed();
        view.refreshNow();
        // Wall at 2000 mm is taken, so the upper limit itself is allowed.
        if (c.taken) {
            // The typed text is parsed in the C locale, matching the decimal point the cases use
            // whatever the machine's locale.
            EXPECT_DOUBLE_EQ(studio.document->tray.*(c.member), QLocale::c().toDouble(c.typed));
            continue;
        }
        EXPECT_DOUBLE_EQ(studio.document->tray.*(c.member), before);
        EXPECT_EQ(field->text(), NumberField::format(before, 3)) << "the field shows the kept value again";
        EXPECT_EQ(studio.statusText(), QString::fromUtf8(c.status));
    }
    // What the read-out shows is what the cut sheet is built from.
    EXPECT_EQ(BatteryTray::clamped(studio.document->tray), studio.document->tray);
}

// Clearing a scene of the user's own asks first; Cancel keeps it. A scene
// that is only the tray its numbers build is cleared without a word.
TEST(Studio3DModuleView, ClearSceneAsksBeforeRemovingTheUsersObjects) {
    Studio3DViewModel studio;
    testsupport::RecordingShell shell(AppModule::studio3D);
    ImageEditorViewModel editor;
    Studio3DModuleView view(studio, editor, shell);
    view.show();
    view.refreshNow();
    QStringList asked;
    bool answer = false;
    ReplaceWorkQuestion::setAsker([&](const ReplaceWorkQuestion::Question& q) {
        asked << q.title + "|" + q.text + "|" + q.action;
        return answer;
    });
    // Nine tray objects from the first show plus the box make ten, so Clear asks first.
    studio.addPrimitive(Studio3DPrimitive::box);
    buttonNamed(view, QStringLiteral("Clear Scene"))->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Clear the 3D scene?|The 3D scene has 10 objects. Clearing removes them.|Clear");
    EXPECT_EQ(studio.document->objects.size(), 10u) << "Cancel keeps the scene";
    answer = true;
    buttonNamed(view, QStringLiteral("Clear Scene"))->click();
    EXPECT_TRUE(studio.document->objects.empty());

    // A freshly built tray is cleared without a question; the count stays at 2, from the Cancel
    // and from the accepted Clear.
    studio.buildBatteryTray();
    buttonNamed(view, QStringLiteral("Clear Scene"))->click();
    EXPECT_EQ(asked.size(), 2) << "only the tray: nothing to ask";
    EXPECT_TRUE(studio.document->objects.empty());

    // A lone cone is the user's own object, so here only the setting being off keeps the question
    // away.
    studio.addPrimitive(Studio3DPrimitive::cone);
    answer = false;
    AppSettings::setConfirmBeforeFlatten(false);
    buttonNamed(view, QStringLiteral("Clear Scene"))->click();
    EXPECT_EQ(asked.size(), 2) << "the setting off: no question";
    EXPECT_TRUE(studio.document->objects.empty());
    AppSettings::setConfirmBeforeFlatten(true);
    ReplaceWorkQuestion::setAsker({});
}
