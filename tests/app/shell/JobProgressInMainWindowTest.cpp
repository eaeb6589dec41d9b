// Long work in the program's own main window: while an upscale renders on a
// worker the window keeps painting, the status line shows the job's text, a
// bar and "Cancel" from 300 ms in, and Cancel leaves the photo as it was.
// The work finishes only when the test says so and the editor's clock is a
// test clock. Also run under Xvfb with the xcb platform.
#include "../editor/canvas/CanvasTestSupport.h"

#include "app/core/widgets/DarkAppearance.h"
#include "app/core/widgets/JobProgressStrip.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/effects/EffectOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/JobQueue.h"
#include "platform/tasks/WorkExecutor.h"
#include "support/MainWindowLook.h"
#include "support/ManualStandardWork.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMainWindow>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace CanvasTestSupport;

namespace {

// The manual work is made first, so the editor the window builds runs its work on it.
struct JobWindowRig : testsupport::ManualWork {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    QTemporaryDir dir;
    ImageEditorViewModel& editor = *delegate.appModel().editor;

    JobWindowRig() {
        editor.setClock(clock);  // the job's 300 ms and its polls run on the test clock
        showMainWindowForTest(*window, QSize(1400, 900));
        const QString path = dir.filePath(QStringLiteral("harbour.png"));
        testPhoto(600, 400).save(path);
        qobject_cast<ContentView*>(window->centralWidget())->openURL(QUrl::fromLocalFile(path));
        settle();
    }
    ~JobWindowRig() {
        work.finishAll();
        settle();
    }
    void settle() {
        for (int i = 0; i < 5; ++i) {
            work.finishAll();
            QCoreApplication::processEvents();
        }
    }
    // Turns the event loop without finishing any work.
    void paint() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    JobProgressStrip* strip() const { return window->findChild<JobProgressStrip*>(); }
};

}  // namespace

TEST(JobProgressInMainWindow, TheStripShowsDuringAnUpscaleAndCancelLeavesThePhoto) {
    JobWindowRig rig;
    ASSERT_TRUE(rig.editor.hasDocument());
    ASSERT_EQ(rig.editor.imagePixelSize(), QSizeF(600, 400));
    JobProgressStrip* strip = rig.strip();
    ASSERT_TRUE(strip);
    const QString statusBefore = rig.editor.statusText();

    EffectOps::applyEditEffect(rig.editor, QStringLiteral("Upscale 2x"));
    rig.paint();
    ASSERT_TRUE(rig.editor.jobs().isRunning());
    EXPECT_FALSE(strip->isVisible()) << "nothing shows for the first 300 ms";

    rig.clock.advance(JobQueue::kShowProgressAfterMs);
    rig.paint();
    ASSERT_TRUE(rig.editor.jobs().showsProgress());
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->text(), QStringLiteral("Applying Upscale 2x") + QChar(0x2026));
    ASSERT_TRUE(strip->cancelButton()->isVisible());

    // The window still paints while the work waits on its worker: the strip's
    // text and Cancel are drawn light on the dark bar beside the status line.
    const QImage shot = rig.window->grab().toImage();
    shot.save(shotPath(QStringLiteral("job-progress-main-window-upscale.png")));
    const QRect area(strip->mapTo(rig.window.get(), QPoint(0, 0)), strip->size());
    int light = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.pixelColor(x, y).lightness() > 150) ++light;
    EXPECT_GT(light, 40) << "the job's text and Cancel drawn in the strip";

    QTest::mouseClick(strip->cancelButton(), Qt::LeftButton);
    rig.settle();
    rig.clock.advance(JobQueue::kPollMs);
    rig.settle();
    EXPECT_FALSE(rig.editor.jobs().isRunning());
    EXPECT_EQ(rig.editor.statusText(), QStringLiteral("Cancelled"));
    EXPECT_EQ(rig.editor.imagePixelSize(), QSizeF(600, 400)) << "the photo is as it was";
    EXPECT_FALSE(rig.editor.canUndo()) << "no undo step";
    EXPECT_FALSE(strip->isVisible());
    rig.window->grab().toImage().save(shotPath(QStringLiteral("job-progress-main-window-cancelled.png")));
    EXPECT_NE(statusBefore, rig.editor.statusText());
}
