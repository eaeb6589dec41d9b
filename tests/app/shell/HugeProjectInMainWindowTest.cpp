// A project of tens of thousands of layers in the program's own main window:
// Open Project reads it on a worker while the window goes on answering (its
// status strip shows the open and can cancel it), the canvas and the layer
// list show what they usefully can and the status says so, and Ctrl+Q closes
// the window, during the open as after it. The work finishes only when the
// test says so. Also run under Xvfb with the xcb platform.
#include "../editor/canvas/CanvasTestSupport.h"
#include "app/core/widgets/StatusLineLabel.h"

#include "app/core/widgets/JobProgressStrip.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/layers/LayersLitePanel.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/project/ProjectPackage.h"
#include "app/editor/project/ProjectRecords.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextPart.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/JobQueue.h"
#include "platform/tasks/WorkExecutor.h"
#include "support/MainWindowLook.h"
#include "support/ManualStandardWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace CanvasTestSupport;

namespace {

struct HugeProject {
    const char* name;
    int imageLayers;
    int textLayers;
    // Ctrl+Q while the project is still being read, else once it is open.
    bool quitDuringTheOpen;
};

// A package with `images` small image layers (each its own file) in a grid
// over the photo, and `texts` text layers.
QString writeHugeProject(const QString& folder, int images, int texts) {
    const QString root = QDir(folder).filePath(QStringLiteral("Crowd.zantprj"));
    QDir().mkpath(root + QStringLiteral("/assets"));
    testPhoto(600, 400).save(root + QLatin1Char('/') + ProjectPackage::kWorkingAsset);
    QuilmarProjectFile record;
    record.version = 2;
    record.imagePath = ProjectPackage::kWorkingAsset;
    record.fileName = QStringLiteral("crowd.png");
    QImage square(12, 12, QImage::Format_ARGB32);
    square.fill(QColor(255, 0, 0));
    for (int i = 0; i < images; ++i) {
        ProjectImageLayerRecord layer;
        layer.id = QUuid::createUuid();
        layer.asset = QStringLiteral("assets/layer-%1.png").arg(i);
        square.save(root + QLatin1Char('/') + layer.asset);
        layer.positionX = 0.05 + 0.9 * (i % 100) / 100.0;
        layer.positionY = 0.05 + 0.9 * ((i / 100) % 100) / 100.0;
        layer.scaleX = layer.scaleY = 0.01;
        layer.showBoundary = false;
        layer.z = i;
        record.imageLayers.push_back(layer);
    }
    for (int i = 0; i < texts; ++i) {
        CanvasTextLayer text;
        text.text = QStringLiteral("T%1").arg(i);
        text.fontSize = 12;
        text.positionX = 0.05 + 0.9 * (i % 150) / 150.0;
        text.positionY = 0.05 + 0.9 * ((i / 150) % 140) / 140.0;
        text.showBoundary = false;
        record.textLayers.push_back(text);
    }
    QFile file(root + QLatin1Char('/') + ProjectPackage::kProjectFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(record.toPrettyJson()) < 0) return {};
    return root;
}

struct HugeProjectWindow : testsupport::ManualWork {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    AppViewModel& app = delegate.appModel();
    ImageEditorViewModel& editor = *app.editor;
    int asked = 0;

    HugeProjectWindow() {
        editor.setClock(clock);
        app.setUnsavedEditsPrompt([this](const QString&) {
            ++asked;
            return AppViewModel::UnsavedEditsChoice::dontSave;
        });
        showMainWindowForTest(*window, QSize(1400, 900));
        QApplication::setActiveWindow(window.get());
        turn();
    }
    ~HugeProjectWindow() {
        FileHandlingManager::setPanelRunner({});
        work.finishAll();
        turn();
    }
    // Turns the event loop without finishing any work; the longest turn is
    // kept for the report line.
    void turn(int times = 5) {
        for (int i = 0; i < times; ++i) {
            QElapsedTimer t;
            t.start();
            QCoreApplication::processEvents();
            longestTurnMs = std::max(longestTurnMs, t.elapsed());
        }
    }
    // The event loop answers: a queued call comes through.
    bool answers() {
        bool called = false;
        QTimer::singleShot(0, window.get(), [&called] { called = true; });
        turn(1);
        return called;
    }
    qint64 longestTurnMs = 0;
};

class HugeProjectInMainWindow : public testing::TestWithParam<HugeProject> {};

}  // namespace

TEST_P(HugeProjectInMainWindow, OpensWhileTheWindowAnswersAndCtrlQClosesIt) {
    const HugeProject c = GetParam();
    QTemporaryDir dir;
    const QString package = writeHugeProject(dir.path(), c.imageLayers, c.textLayers);
    ASSERT_FALSE(package.isEmpty());

    HugeProjectWindow w;
    FileHandlingManager::setPanelRunner([package](QFileDialog&) -> std::optional<QList<QUrl>> {
        return QList<QUrl>{QUrl::fromLocalFile(package)};
    });
    // The tools category: the layer list stands under the tool panel.
    w.app.editorScreen().editorCategory = EditorCategory::tools;
    w.turn();
    w.app.openProject();  // File ▸ Open Project…, the package picked in the panel
    w.turn();
    ASSERT_TRUE(w.editor.jobs().isRunning()) << "the reading waits on its worker";
    w.clock.advance(JobQueue::kShowProgressAfterMs);
    w.turn();
    auto* strip = w.window->findChild<JobProgressStrip*>();
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->text(), QStringLiteral("Opening Crowd.zantprj") + QChar(0x2026));
    EXPECT_TRUE(w.answers()) << "the window answers while the project is read";
    EXPECT_FALSE(w.editor.hasImage()) << "nothing installed before the read lands";

    QElapsedTimer sinceQuit;
    if (!c.quitDuringTheOpen) {
        QElapsedTimer installing;
        installing.start();
        w.work.finishAll();  // the read runs here, then its install
        const qint64 installMs = installing.elapsed();
        w.longestTurnMs = 0;
        w.turn(20);
        ASSERT_TRUE(w.editor.hasImage()) << w.editor.statusText().toStdString();
        EXPECT_EQ(w.editor.layers().imageLayers().size(), std::size_t(c.imageLayers));
        EXPECT_EQ(w.editor.text().textLayers().size(), std::size_t(c.textLayers));
        const QString status = w.editor.statusText();
        EXPECT_TRUE(status.startsWith(QStringLiteral("Project opened \u2192 Crowd.zantprj"))) << status.toStdString();
        EXPECT_TRUE(status.contains(QStringLiteral(" \u00B7 too many layers: the canvas shows the top 1000 of "))) << status.toStdString();
        EXPECT_TRUE(w.answers());

        // The layer list lists the topmost rows and says what it leaves out.
        auto* list = w.window->findChild<LayersLitePanel*>();
        ASSERT_TRUE(list);
        EXPECT_LE(list->shownRows().size(), std::size_t(200));
        EXPECT_TRUE(list->unlistedNote()->text().startsWith(QStringLiteral("Listing the top 100 of ")))
            << list->unlistedNote()->text().toStdString();

        const QImage shot = w.window->grab().toImage();
        shot.save(shotPath(QStringLiteral("huge-project-main-window-%1.png").arg(QLatin1String(c.name))));
        // The long status ends in an ellipsis at this width; all of it is in the tooltip.
        auto* line = w.window->findChild<StatusLineLabel*>(QStringLiteral("statusLine"));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->toolTip(), status);
        if (c.imageLayers > 0) {
            int red = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor p = shot.pixelColor(x, y);
                    if (p.red() > 200 && p.green() < 60 && p.blue() < 60) ++red;
                }
            EXPECT_GT(red, 1000) << "the layers drawn on the canvas";
            // The layers in the middle of the photo lie under the topmost
            // 1000: the canvas leaves them out.
            auto* canvas = w.window->findChild<ImageCanvasView*>();
            ASSERT_TRUE(canvas);
            const QPoint origin = canvas->mapTo(w.window.get(), QPoint(0, 0));
            int redInTheMiddle = 0;
            for (int x = 0; x < canvas->width(); ++x) {
                const QColor p = shot.pixelColor(origin.x() + x, origin.y() + canvas->height() / 2);
                if (p.red() > 200 && p.green() < 60 && p.blue() < 60) ++redInTheMiddle;
            }
            EXPECT_EQ(redInTheMiddle, 0);
        }
        QElapsedTimer frame;
        frame.start();
        w.window->repaint();
        std::printf("[ measured ] %s: read and install %lld ms, longest event-loop turn after it %lld ms, a repaint "
                    "of the window %lld ms\n",
                    c.name, static_cast<long long>(installMs), static_cast<long long>(w.longestTurnMs),
                    static_cast<long long>(frame.elapsed()));
    }

    sinceQuit.start();
    QTest::keyClick(w.window.get(), Qt::Key_Q, Qt::ControlModifier);
    w.turn();
    EXPECT_FALSE(w.window->isVisible()) << "Ctrl+Q closed the window";
    std::printf("[ measured ] %s: Ctrl+Q closed the window in %lld ms\n", c.name,
                static_cast<long long>(sinceQuit.elapsed()));
    EXPECT_EQ(w.asked, 0) << "nothing unsaved to ask about";
}

INSTANTIATE_TEST_SUITE_P(Counts, HugeProjectInMainWindow,
                         testing::Values(HugeProject{"images10000", 10000, 0, false},
                                         HugeProject{"texts20000", 0, 20000, false},
                                         HugeProject{"images10000DuringTheOpen", 10000, 0, true}),
                         [](const testing::TestParamInfo<HugeProject>& info) { return std::string(info.param.name); });
