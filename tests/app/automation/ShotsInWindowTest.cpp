// The run's screenshots show what their row did: judged on the written PNG
// (pixels against the module's empty state) and on the state the window
// drew from at the moment of the shot.
#include "app/automation/AutomationTarget.h"
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditPhases.h"
#include "app/automation/audit/AuditRun.h"
#include "app/automation/delivery/DeliveryRun.h"
#include "app/automation/delivery/DeliveryWorkbenchSteps.h"
#include "app/batch/ops/BatchModel.h"
#include "app/core/AppSettings.h"
#include "app/core/ShellRequests.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QImage shotsSamplePicture() {
    QImage img(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(40 + x / 2, 70 + y / 2, 180 - x / 3));
    return img;
}

void shotsTurnEvents(ManualClock& clock, const std::function<bool()>& done, qint64 limitMs = 60000) {
    QElapsedTimer since;
    since.start();
    while (!done() && since.elapsed() < limitMs) {
        clock.advance(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Where `name` sits in `window`, in the window's pixels.
QRect shotsWidgetBox(QWidget& window, const char* name) {
    auto* w = window.findChild<QWidget*>(QString::fromLatin1(name));
    if (!w) return {};
    return QRect(w->mapTo(&window, QPoint()), w->size());
}

bool shotsRegionDiffers(const QImage& a, const QImage& b, const QRect& box) {
    if (box.isEmpty() || a.size() != b.size()) return false;
    return a.copy(box) != b.copy(box);
}

// The run's pauses off, then the main window shown on a clock the test turns.
struct ShotsPaceOff {
    ShotsPaceOff() { qputenv("QUILMAR_AUTOMATION_PACE", "0"); }
    ~ShotsPaceOff() { qunsetenv("QUILMAR_AUTOMATION_PACE"); }
};
struct ShotsShownWindow {
    ShotsPaceOff pace;
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ContentView view{app};
    ShotsShownWindow() {
        view.resize(1380, 860);
        view.show();
    }
};

}  // namespace

// The batch row's picture is the batch module with the run's one file and
// its ending, not the empty screen with "0 files" and the opening hint.
TEST(ShotsInWindow, TheBatchShotShowsTheRunsFileAndEnding) {
    ShotsShownWindow shown;
    ManualClock& clock = shown.clock;
    AppViewModel& app = shown.app;
    ContentView& view = shown.view;
    static_cast<ShellRequests&>(app).showModule(AppModule::batch);
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();

    QTemporaryDir out;
    const QString sample = out.filePath(QStringLiteral("sample.png"));
    ASSERT_TRUE(shotsSamplePicture().save(sample));
    const QString emptyShot = out.filePath(QStringLiteral("empty-batch.png"));
    ASSERT_TRUE(UIAuditRunner::captureMainWindow(emptyShot));
    const QRect count = shotsWidgetBox(view, "batchFileCount"), message = shotsWidgetBox(view, "batchMessage");
    ASSERT_FALSE(count.isEmpty());
    ASSERT_FALSE(message.isEmpty());

    AutomationTarget target{app.editorScreen(), app, app.registries(), *app.design, *app.studio3D, app.grok};
    target.batch = &app.batch();
    QDir().mkpath(out.filePath(QStringLiteral("screenshots")));
    UIAuditRunner::AuditRun run(target, sample, out.path(), clock, {}, {});
    bool finished = false;
    UIAuditRunner::batchProbe(run, [&] { finished = true; });
    shotsTurnEvents(clock, [&] { return finished; });
    ASSERT_TRUE(finished);

    ASSERT_FALSE(run.results().empty());
    EXPECT_EQ(run.results().front().status, QStringLiteral("pass")) << run.results().front().detail.toStdString();
    EXPECT_EQ(run.results().front().screenshot, std::optional<QString>(QStringLiteral("screenshots/64-batch.png")));
    // What the screen read: the run's file, its long edge and prefix, its ending.
    EXPECT_EQ(app.batch().items.get().size(), 1u);
    EXPECT_EQ(app.batch().prefix.get(), QStringLiteral("audit_"));
    EXPECT_TRUE(app.batch().message.get().startsWith(QStringLiteral("Batch complete"))) << app.batch().message.get().toStdString();

    const QImage shot(out.filePath(QStringLiteral("screenshots/64-batch.png")));
    const QImage empty(emptyShot);
    ASSERT_FALSE(shot.isNull());
    ASSERT_EQ(shot.size(), empty.size());
    EXPECT_TRUE(shotsRegionDiffers(shot, empty, count)) << "the file count in the shot is the empty screen's";
    EXPECT_TRUE(shotsRegionDiffers(shot, empty, message)) << "the message in the shot is the empty screen's";
}

// The circuit and 3D hand-over's picture is the photo editor with the stamp
// and the 3D render on the photo as layers, drawn on the canvas.
TEST(ShotsInWindow, TheCircuitShotShowsTheStampAndThe3DLayerOnThePhoto) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "the step shows the 3D module, whose viewport needs a display; xvfb.shots runs this";
    ShotsPaceOff pace;
    QTemporaryDir out;
    QImage painting(480, 320, QImage::Format_RGB32);
    for (int y = 0; y < painting.height(); ++y)
        for (int x = 0; x < painting.width(); ++x) painting.setPixel(x, y, qRgb(x / 2, 80 + y / 3, 200 - x / 4));
    ASSERT_TRUE(painting.save(out.filePath(QStringLiteral("boat-ocean-painting.png"))));

    AppViewModel app;
    ContentView view{app};
    view.resize(1380, 860);
    view.show();
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    const AutomationTarget target{app.editorScreen(), app, app.registries(), *app.design, *app.studio3D, app.grok};

    struct AtShot {
        bool taken = false;
        AppModule module = AppModule::editor;
        std::size_t layers = 0;
        QRect drawnByLayers;
    } at;
    {
        DeliveryDemoRunner::DeliveryRun run(target, out.path(), Clock::system(), {&DeliveryDemoRunner::circuitStampAnd3D});
        run.beforeSnap = [&](const QString& label) {
            if (label != QLatin1String("12h-circuit-3d-layers")) return;
            ImageEditorViewModel& e = *app.editorScreen().editor;
            at.taken = true;
            at.module = app.selectedModule.get();
            at.layers = e.layers().imageLayers.get().size();
            // The canvas with the layers and without them: the box where they differ is what the layers drew.
            const QImage with = UIAuditRunner::grabShownCanvas();
            const auto kept = e.layers().imageLayers.get();
            e.layers().imageLayers.mutate([](std::vector<CanvasImageLayer>& list) {
                for (CanvasImageLayer& l : list) l.isVisible = false;
            });
            for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
            const QImage without = UIAuditRunner::grabShownCanvas();
            e.layers().imageLayers = kept;
            for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
            at.drawnByLayers = UIAuditRunner::changedBox(with, without);
        };
        QEventLoop loop;
        bool ended = false;
        run.start([&](bool) {
            ended = true;
            loop.quit();
        });
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        if (!ended) loop.exec();
        EXPECT_TRUE(ended);
    }
    UserDefaults::standard().remove(AppSettings::Key::confirmBeforeFlatten);

    ASSERT_TRUE(at.taken) << "no 12h-circuit-3d-layers shot";
    EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("ui-shots/12h-circuit-3d-layers.png"))));
    EXPECT_EQ(at.module, AppModule::editor);
    EXPECT_GE(at.layers, 2u) << "the stamp and the 3D render are not on the photo when it is shot";
    EXPECT_GT(at.drawnByLayers.width() * at.drawnByLayers.height(), 40 * 40) << "the layers are not drawn on the canvas";
}

// The orthographic top view's picture shows the design page it made with the
// inspector and the page's bars already describing that page, not the
// circuit workbench page the module last drew.
TEST(ShotsInWindow, TheFlatShotShowsTheTopViewWithThePanelsCurrent) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "the phase runs on the shown 3D module, whose viewport needs a display; xvfb.shots runs this";
    ShotsShownWindow shown;
    ManualClock& clock = shown.clock;
    AppViewModel& app = shown.app;
    ContentView& view = shown.view;
    ShellRequests& shell = app;
    // The design module last drew a simulated workbench, as the audit leaves it.
    shell.showModule(AppModule::design);
    app.design->placeWorkbenchRCDemo(true);
    shotsTurnEvents(clock, [] { return false; }, 300);
    shell.showModule(AppModule::studio3D);
    shotsTurnEvents(clock, [] { return false; }, 300);

    QTemporaryDir out;
    QDir().mkpath(out.filePath(QStringLiteral("screenshots")));
    const AutomationTarget target{app.editorScreen(), app, app.registries(), *app.design, *app.studio3D, app.grok};
    UIAuditRunner::AuditRun run(target, out.filePath(QStringLiteral("sample.png")), out.path(), clock, {}, {});
    bool finished = false;
    UIAuditRunner::studio3DProbes(run, [&] { finished = true; });
    shotsTurnEvents(clock, [&] { return finished; });
    ASSERT_TRUE(finished);

    // The exports after the shot leave the design page alone: the module shown
    // now, settled, is what the shot should hold.
    shell.showModule(AppModule::design);
    shotsTurnEvents(clock, [] { return false; }, 500);
    const QString settled = out.filePath(QStringLiteral("settled.png"));
    ASSERT_TRUE(UIAuditRunner::captureMainWindow(settled));
    const QImage shot(out.filePath(QStringLiteral("screenshots/94-3d-flat.png"))), now(settled);
    ASSERT_FALSE(shot.isNull());
    ASSERT_EQ(shot.size(), now.size());
    const QRect inspector = shotsWidgetBox(view, "designInspector");
    ASSERT_FALSE(inspector.isEmpty());
    EXPECT_EQ(UIAuditRunner::changedBox(shot.copy(inspector), now.copy(inspector)), QRect())
        << "the inspector in the shot is not the one for the flattened page";
    EXPECT_FALSE(app.design->document().objects.empty());
}
