#include "app/automation/AutomationTarget.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/automation/audit/AuditPhases.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/TopModuleBar.h"
#include "app/studio3d/model/Studio3DDocument.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "platform/tasks/Clock.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(AuditStudio3DPhase, PocketWidthPassesWithinATenThousandthOfAMillimetre) {
    EXPECT_NEAR(UIAuditRunner::precisionTray().pocketWidthMM(), 15.35, 1e-12);
    struct Case {
        double width;
        bool pass;
        const char* detail;
    } cases[] = {
        {15.35, true, "pocket=15.350000 mm expected=15.350000 mm \u00B7 nm=15350000"},
        {15.35005, true, "pocket=15.350050 mm expected=15.350000 mm \u00B7 nm=15350050"},
        {15.36, false, "pocket=15.360000 mm expected=15.350000 mm \u00B7 nm=15360000"},
    };
    for (const Case& c : cases) {
        const auto [pass, detail] = UIAuditRunner::pocketPrecision(c.width);
        EXPECT_EQ(pass, c.pass) << c.width;
        EXPECT_EQ(detail, QString::fromUtf8(c.detail));
    }
}

// A laser file passes when it reads back as its kind, not on its size.
TEST(AuditStudio3DPhase, ALaserFileMustReadBackAsItsKind) {
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QByteArray svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>\n";
    EXPECT_EQ(UIAuditRunner::exportedFileCheck(write("a.svg", svg)).first, true);
    EXPECT_EQ(UIAuditRunner::exportedFileCheck(write("b.svg", QByteArray(400, 'x'))).first, false);
    EXPECT_EQ(UIAuditRunner::exportedFileCheck(write("c.svg", svg.left(30))).first, false);
    EXPECT_EQ(UIAuditRunner::exportedFileCheck(dir.filePath(QStringLiteral("none.svg"))).first, false);
}

// With no 3D view on screen the rows that need one fail: nothing is there to draw or to click.
TEST(AuditStudio3DPhase, WithoutAShownViewTheLiveRowsFail) {
    qputenv("QUILMAR_AUTOMATION_PACE", "0");
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    QTemporaryDir out;
    const AutomationTarget target{app.editorScreen(), app, app.registries(), *app.design, *app.studio3D, app.grok};
    UIAuditRunner::AuditRun run(target, out.filePath(QStringLiteral("sample.png")), out.path(), clock, {}, {});
    bool finished = false;
    UIAuditRunner::studio3DProbes(run, [&] { finished = true; });
    for (int i = 0; i < 200 && !finished; ++i) {
        clock.advance(10);
        QCoreApplication::processEvents();
    }
    qunsetenv("QUILMAR_AUTOMATION_PACE");
    ASSERT_TRUE(finished);
    int seen = 0;
    for (const auto& r : run.results())
        if (r.id == QLatin1String("studio3d.liveClickPick") || r.id == QLatin1String("studio3d.ui")) {
            ++seen;
            EXPECT_EQ(r.status, QStringLiteral("fail")) << r.id.toStdString() << ": " << r.detail.toStdString();
        }
    EXPECT_EQ(seen, 2);
}

// The phase on the shown window: every row in order and passing, the eight
// laser files written and the formats module selected at the end.
TEST(AuditStudio3DPhase, EveryRowPassesOnTheShownModule) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "the shown 3D module's viewport is an OpenGL widget, which the offscreen platform cannot "
                        "show; the end-to-end audit (e2e.ui-audit) runs this phase under Xvfb";
    qputenv("QUILMAR_AUTOMATION_PACE", "0");
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ContentView view{app};
    view.resize(1380, 860);
    view.show();
    view.moduleBar()->buttonFor(AppModule::studio3D)->click();
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();

    QTemporaryDir out;
    const AutomationTarget target{app.editorScreen(), app, app.registries(), *app.design, *app.studio3D, app.grok};
    UIAuditRunner::AuditRun run(target, out.filePath(QStringLiteral("sample.png")), out.path(), clock, {}, {});
    bool finished = false;
    UIAuditRunner::studio3DProbes(run, [&] { finished = true; });
    for (int i = 0; i < 200 && !finished; ++i) {
        clock.advance(10);
        QCoreApplication::processEvents();
    }
    qunsetenv("QUILMAR_AUTOMATION_PACE");
    ASSERT_TRUE(finished);

    QStringList ids;
    for (const auto& r : run.results()) {
        ids << r.id;
        EXPECT_EQ(r.status, QStringLiteral("pass")) << r.id.toStdString() << ": " << r.detail.toStdString();
    }
    const QStringList expected = {
        "studio3d.batteryTray", "studio3d.primitives", "studio3d.selectionHighlight", "studio3d.clickPick",
        "studio3d.liveClickPick", "studio3d.camera.iso", "studio3d.camera.front", "studio3d.camera.top",
        "studio3d.camera.left", "studio3d.camera.detail", "studio3d.groundGrid", "studio3d.wireframe",
        "studio3d.flattenBattery", "studio3d.unfold", "studio3d.flattenTop", "laser.mmPrecision", "laser3d.svg",
        "laser3d.dxf", "laser3d.pdf", "laser3d.eps", "laser3d.ai", "laser3d.dxlx", "laser3d.png", "laser3d.csv",
        "studio3d.ui"};
    EXPECT_EQ(ids, expected);
    // The shown module's own view answers a click where it drew an object.
    for (const auto& r : run.results())
        if (r.id == QLatin1String("studio3d.liveClickPick")) EXPECT_TRUE(r.detail.startsWith(QStringLiteral("Picked "))) << r.detail.toStdString();
    // The view's own picture shows the tray.
    for (const auto& r : run.results())
        if (r.id == QLatin1String("studio3d.ui")) EXPECT_TRUE(r.detail.startsWith(QStringLiteral("objects drawn at "))) << r.detail.toStdString();
    EXPECT_EQ(QDir(out.filePath(QStringLiteral("laser-3d"))).entryList(QDir::Files).size(), 8);
    EXPECT_EQ(app.selectedModule.get(), AppModule::formats);
    // The exports rebuilt the tray (the primitives are gone); the design page keeps the top view.
    EXPECT_EQ(app.studio3D->document->objects.size(), 9u);
    EXPECT_EQ(app.studio3D->lastAction(), QStringLiteral("export3d:csv:battery"));
    EXPECT_EQ(app.design->document().objects.size(), 15u);
}

}  // namespace
