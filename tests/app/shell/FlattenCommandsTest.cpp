/*
 * Tests that drive the 3D studio's flatten and laser-export commands onto the design page, through
 * an AppViewModel built with a manual clock. One test clicks the studio view's buttons and checks
 * the design page's object count, the first object's name, the studio's last action and both
 * status texts. Another calls the laserExporter callback directly and reads back the files it
 * writes. A third checks the replace-work question and the switch to the design module. The last
 * checks that the design screen drops the old page's simulation result, multimeter rows and
 * property values after a flatten or a new blank page.
 */
#include "app/core/AppSettings.h"
#include "app/core/ReplaceWorkQuestion.h"
#include "app/core/registry/AppRegistries.h"
#include "app/core/widgets/NumberField.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/DesignInspector.h"
#include "app/design/view/DesignModuleView.h"
#include "app/design/view/DesignPropertyBar.h"
#include "app/formats/ops/FlattenActions.h"
#include "app/shell/AppViewModel.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/studio3d/view/Studio3DModuleView.h"
#include "platform/tasks/Clock.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

TEST(FlattenCommands, TheStudioButtonsPutGeneratedPagesOnTheDesignPage) {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    app.studio3D->buildBatteryTray();
    // makeView returns a widget with no parent; the unique_ptr owns it, so it is deleted when the
    // test ends.
    QWidget* made = app.registries().modules.makeView(AppModule::studio3D, nullptr);
    std::unique_ptr<QWidget> view(made);
    ASSERT_TRUE(qobject_cast<Studio3DModuleView*>(made));
    // Finds a button by its exact caption, arrow character included, and returns null when none
    // matches, which the ASSERT in the loop catches.
    auto button = [&](const QString& text) {
        for (QPushButton* b : made->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return static_cast<QPushButton*>(nullptr);
    };
    struct Case {
        const char* button;
        size_t objects;
        const char* firstName;
        const char* action;
        QString status;
    };
    // The top-view case expects one path per 3D object, so its count and the number in its status
    // text come from the scene the tray build produced, not from fixed values.
    const QString n = QString::number(app.studio3D->document->objects.size());
    // Only the third case has a null firstName, so only that case skips the name check in the
    // loop.
    const Case cases[] = {
        {"Battery Cut Paths \u2192 Design", 6, "Outer cut", "flattenBattery",
         QString::fromUtf8("Laser tray cut \u00B7 40.700\u00D740.700 mm \u00B7 6 paths \u00B7 kerf 0.150 mm")},
        {"Unfold Flat-Pack \u2192 Design", 9, "Bottom", "flattenUnfold",
         QString::fromUtf8("Unfolded 3D tray \u2192 2D flat-pack laser (9 parts)")},
        {"Flatten Top \u2192 Design", app.studio3D->document->objects.size(), nullptr, "flattenTop",
         QString::fromUtf8("3D\u21922D top view loaded into Design (") + n + " paths)"},
    };
    // The cases run in order on the same page, and the exact count after each click shows that
    // each flatten replaces the page rather than adding to it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        QPushButton* b = button(QString::fromUtf8(c.button));
        ASSERT_TRUE(b);
        b->click();
        const VectorDocument& page = app.design->document();
        ASSERT_EQ(page.objects.size(), c.objects);
        if (c.firstName) EXPECT_EQ(page.objects.front().name, c.firstName);
        EXPECT_EQ(app.studio3D->lastAction.get(), c.action);
        EXPECT_EQ(app.design->statusText.get(), c.status);
        EXPECT_EQ(app.studio3D->statusText.get(), c.status);
    }
    // After the top-view flatten, the page's first path carries the name of the scene's first 3D
    // object.
    EXPECT_EQ(app.design->document().objects.front().name, app.studio3D->document->objects.front().name);
}

// The studio's laser buttons write the tray's cut sheet; the design page stays.
TEST(FlattenCommands, TheLaserExportWritesTheCutSheetAndLeavesTheDesignPage) {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    app.studio3D->buildBatteryTray();
    // laserExporter is a callback that can be empty; if no writer was installed, the test stops
    // here.
    ASSERT_TRUE(app.studio3D->laserExporter) << "the formats module hands the writers over";
    const std::size_t designObjects = app.design->document().objects.size();
    QTemporaryDir dir;
    // index selects the writer passed to laserExporter; starts holds the expected leading bytes,
    // and it is empty for CSV because every byte array starts with an empty prefix.
    struct Case {
        int index;
        const char* file;
        const char* action;
        const char* status;
        const char* starts;
    } cases[] = {
        {0, "battery-tray.svg", "export3d:svg:battery", "Exported 3D\u21922D SVG (laser)", "<?xml"},
        {5, "battery-tray.dxlx.xml", "export3d:dxlx:battery", "Exported 3D\u21922D DXLX (Quilmar Draxel XML)", "<?xml"},
        {7, "battery-tray.csv", "export3d:csv:battery", "Exported 3D\u21922D CSV cut list (mm/nm)", ""},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        app.studio3D->laserExporter(c.index, path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.file;
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith(c.starts)) << c.file;
        // Every output except the SVG must contain the cell name "Cell 1x1".
        EXPECT_TRUE(bytes.contains("Cell 1x1") || QByteArray(c.file).endsWith(".svg")) << c.file;
        EXPECT_EQ(app.studio3D->lastAction(), QString::fromLatin1(c.action));
        EXPECT_EQ(app.studio3D->statusText(), QString::fromUtf8(c.status));
    }
    // Exporting only writes files, so the design page keeps the object count taken before the
    // loop.
    EXPECT_EQ(app.design->document().objects.size(), designObjects);

    // A write that fails leaves the status and the action as they were.
    const QString before = app.studio3D->statusText();
    // The target folder does not exist, so the write throws, and the unchanged status shows the
    // status is set only after a successful write.
    EXPECT_ANY_THROW(app.studio3D->laserExporter(0, dir.filePath(QStringLiteral("missing/folder/x.svg"))));
    EXPECT_EQ(app.studio3D->statusText(), before);
}

// A flatten replaces the design page only after the question (while the
// setting is on); "Flatten" then shows the design page, "Cancel" keeps all.
TEST(FlattenCommands, TheStudioAsksBeforeReplacingThePageAndThenShowsIt) {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    app.studio3D->buildBatteryTray();
    // The studio is selected first so that the later switch to the design module can be seen.
    app.selectedModule = AppModule::studio3D;
    std::unique_ptr<QWidget> view(app.registries().modules.makeView(AppModule::studio3D, nullptr));
    QPushButton* flatten = nullptr;
    for (QPushButton* b : view->findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8("Battery Cut Paths \u2192 Design")) flatten = b;
    ASSERT_TRUE(flatten);
    // One rectangle makes the design page non-empty; that is what makes the flatten ask before
    // replacing the page.
    app.design->page().document.mutate(
        [](VectorDocument& d) { d.objects.emplace_back(VectorShapeKind::rectangle, 1, 1, 5, 5); });

    QStringList asked;
    bool answer = false;
    // The asker records each question as title|text|action and returns the test's current answer;
    // false acts as Cancel.
    ReplaceWorkQuestion::setAsker([&](const ReplaceWorkQuestion::Question& q) {
        asked << q.title + "|" + q.text + "|" + q.action;
        return answer;
    });
    flatten->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QString::fromUtf8("Flatten 3D \u2192 Design?|This replaces the current Design page with laser "
                                          "cut paths from the 3D scene.|Flatten"));
    // After Cancel the page still holds only the rectangle and the studio stays selected.
    EXPECT_EQ(app.design->document().objects.size(), 1u);
    EXPECT_EQ(app.selectedModule.get(), AppModule::studio3D);

    answer = true;
    flatten->click();
    EXPECT_EQ(asked.size(), 2);
    // After Flatten the page holds the 6 battery cut paths and the app has switched to the design
    // module.
    EXPECT_EQ(app.design->document().objects.size(), 6u);
    EXPECT_EQ(app.selectedModule.get(), AppModule::design);

    // Selecting the studio again shows that the third click, with the setting off, switches to
    // design without asking, even though the page now holds 6 objects.
    app.selectedModule = AppModule::studio3D;
    AppSettings::setConfirmBeforeFlatten(false);
    flatten->click();
    EXPECT_EQ(asked.size(), 2) << "the setting off: no question";
    EXPECT_EQ(app.selectedModule.get(), AppModule::design);
    // The setting and the asker are static, so both are restored for later tests.
    AppSettings::setConfirmBeforeFlatten(true);
    ReplaceWorkQuestion::setAsker({});
}

// A flattened page or a new blank page is a new page on screen: the old
// page's simulation verdict, multimeter rows, property numbers and page name
// go with it.
TEST(FlattenCommands, TheDesignScreenShowsTheNewPageNotTheOldOnes) {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    DesignViewModel& design = *app.design;
    std::unique_ptr<QWidget> screen(app.registries().modules.makeView(AppModule::design, nullptr));
    auto* view = qobject_cast<DesignModuleView*>(screen.get());
    ASSERT_TRUE(view);
    screen->resize(1600, 1000);
    screen->show();
    // Runs the event loop a fixed eight times so queued view updates land before the widgets are
    // read.
    const auto settle = [] {
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    };
    // The page picker and the X field are found by object name; the test stops if either name
    // changes.
    auto* picker = view->propertyBar()->findChild<QComboBox*>("designPagePreset");
    auto* x = view->propertyBar()->findChild<NumberField*>("designProp-X");
    ASSERT_TRUE(picker && x);

    // The demo's simulation result is not ready at once, so the loop waits in 20 ms steps for up
    // to 20 seconds.
    design.placeWorkbenchRCDemo(false);
    QElapsedTimer waited;
    waited.start();
    while (!design.tools().lastSimResult() && waited.elapsed() < 20000) QTest::qWait(20);
    ASSERT_TRUE(design.tools().lastSimResult()) << "the demo ran";
    // The field shows 123 formatted with 3 decimals, the same format the check below uses.
    design.props().propX = 123;  // as a selected part shows it
    settle();
    ASSERT_FALSE(view->findChildren<QWidget*>("reading").isEmpty()) << "multimeter rows of the demo";
    ASSERT_EQ(x->text(), NumberField::format(123, 3));

    app.studio3D->buildBatteryTray();
    FlattenActions::flattenBatteryLaserToDesign(*app.studio3D, design);
    settle();
    const VectorDocument& sheet = design.document();
    EXPECT_FALSE(design.tools().lastSimResult()) << "no verdict of the old page";
    EXPECT_TRUE(view->findChildren<QWidget*>("reading").isEmpty()) << "no multimeter rows of the old page";
    // After the flatten, X shows 10 instead of 123.
    EXPECT_EQ(x->text(), NumberField::format(10, 3));
    // The flattened sheet's size matches no preset, so the picker has no current item and its
    // placeholder names the size, formatted with 'g' and 6 significant digits (300.0 prints as
    // "300").
    EXPECT_EQ(picker->currentIndex(), -1);
    EXPECT_EQ(picker->placeholderText(), QStringLiteral("Page %1\u00D7%2 mm")
                                             .arg(QString::number(sheet.pageWidthMM, 'g', 6),
                                                  QString::number(sheet.pageHeightMM, 'g', 6)));
    EXPECT_FALSE(picker->currentText().contains(QStringLiteral("Laser bed")));
    // The screenshot is saved to the build folder; nothing in the test reads it back.
    screen->grab().save(TestPaths::buildDir() + QStringLiteral("/design-after-flatten.png"));

    // X is set to 77 so the next check shows that the blank page also resets it to 10.
    design.props().propX = 77;
    // An empty page is replaced without the question.
    design.page().document.mutate([](VectorDocument& d) { d.objects.clear(); });
    // A new blank page gets the "Laser bed 300×200 mm" preset, so here the picker has a current
    // item again.
    view->inspector()->findChild<QPushButton*>("New Blank Page")->click();
    settle();
    EXPECT_EQ(x->text(), NumberField::format(10, 3));
    EXPECT_EQ(picker->currentText(), QString::fromUtf8("Laser bed 300\u00D7200 mm"));
}
