#pragma once
// The design module in a real window under Xvfb, 1600 x 1000 and 2560 x
// 1440 (ratio 1): 100 of 20000 objects dragged by pointer moves that go
// through the window system (xdotool), each step timed from the move
// reaching the artboard to the end of the artboard's repaint that shows it.
// The benchmark runs itself under xvfb-run with `kRealWindowFlag` and the
// window's size for this and passes its line on.
#include "DesignBenchPage.h"

#include "app/design/view/DesignArtboard.h"
#include "app/design/view/DesignModuleView.h"
#include "app/design/view/DesignPhotoCache.h"
#include "platform/tasks/WorkExecutor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace design_bench {

inline constexpr const char* kRealWindowFlag = "--real-window";

// Times each pointer move on the artboard until the end of its next repaint.
class StepClock : public QObject {
public:
    explicit StepClock(QWidget* board) : board_(board) { board_->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != board_) return false;
        if (e->type() == QEvent::MouseMove && !waiting_) {
            movedAt_ = std::chrono::steady_clock::now();
            waiting_ = true;
        } else if (e->type() == QEvent::Paint) {
            // Delivered here, so the time taken includes the drawing.
            static_cast<QObject*>(board_)->event(e);
            ++paints;
            if (waiting_) {
                steps.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - movedAt_).count());
                waiting_ = false;
            }
            return true;
        }
        return false;
    }
    std::vector<double> steps;
    int paints = 0;

private:
    QWidget* board_;
    std::chrono::steady_clock::time_point movedAt_;
    bool waiting_ = false;
};

template <class Done>
bool waitUntil(Done done, int limitMs) {
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(20);
    while (!done()) {
        if (t.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

inline bool xdotool(const QStringList& args) { return QProcess::execute(QStringLiteral("xdotool"), args) == 0; }

// The window sizes the drive measures, each on a screen of its own size.
inline const std::vector<QSize>& realWindowSizes() {
    static const std::vector<QSize> sizes{QSize(1600, 1000), QSize(2560, 1440)};
    return sizes;
}

// argv: the program, kRealWindowFlag, the window's size as "WxH".
inline int driveRealWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList wh = argc > 2 ? QString::fromLatin1(argv[2]).split(QLatin1Char('x')) : QStringList();
    const QSize size = wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
    if (size.width() < 200 || size.height() < 200) {
        std::printf("design real window: no window size given (%s WxH)\n", kRealWindowFlag);
        return 1;
    }
    QTemporaryDir dir;
    InlineWorkExecutor work;
    DesignPhotoCache photos(work);
    DesignViewModel d;
    d.newBlankPage(DesignPagePreset::laser300x200);
    const std::vector<VectorObject> objects =
        makeObjects(10, d.document().pageSizePoints(), writePhoto(dir.filePath("photo.png")));
    d.page().document.mutate([&](VectorDocument& doc) { doc.objects = objects; });
    const std::vector<QUuid> moving = chooseMoving(d);
    const QSet<QUuid> selected(moving.begin(), moving.end());
    d.selection().selectedIDs = selected;
    d.selectTool(DraxelToolboxTool::pick);
    d.setSnapToGrid(false);
    DesignModuleView::Services services;
    services.photos = &photos;
    DesignModuleView view(d, services);
    view.setGeometry(0, 0, size.width(), size.height());
    view.show();
    DesignArtboard* board = view.artboard();
    StepClock clock(board);
    if (!waitUntil([&] { return view.windowHandle() && view.windowHandle()->isExposed() && clock.paints > 0; }, 60000)) {
        std::printf("design real window: the window was never drawn\n");
        return 1;
    }
    waitUntil([] { return false; }, 500);  // the photos decoded and drawn, the window settled
    // A pixel where a selected object is the topmost hit, so the press drags all 100.
    std::optional<QPoint> press;
    const ArtboardGeometry g = board->geometry();
    for (size_t i = 0; i < moving.size() && !press; ++i) {
        const VectorObject& o = d.document().objects[size_t(d.document().indexOf(moving[i]))];
        for (const QPointF& p : o.points) {
            const QPointF a = g.pageToArea(p);
            if (!QRectF(board->rect()).adjusted(40, 40, -260, -40).contains(a)) continue;
            const QPoint at = a.toPoint();
            if (const auto hit = board->objectAt(at); hit && selected.contains(*hit)) {
                press = at;
                break;
            }
        }
    }
    if (!press) {
        std::printf("design real window: no selected object can be pressed\n");
        return 1;
    }
    const QPoint from = board->mapToGlobal(*press);
    xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
    waitUntil([] { return false; }, 200);
    xdotool({"mousedown", "1"});
    waitUntil([] { return false; }, 200);
    clock.steps.clear();
    constexpr int kSteps = 62, kFirst = 2;
    int lost = 0;
    for (int i = 1; i <= kSteps; ++i) {
        const size_t before = clock.steps.size();
        xdotool({"mousemove", QString::number(from.x() + 3 * i), QString::number(from.y())});
        if (!waitUntil([&] { return clock.steps.size() > before; }, 10000)) ++lost;
    }
    xdotool({"mouseup", "1"});
    waitUntil([] { return false; }, 200);
    if (int(clock.steps.size()) <= kFirst) {
        std::printf("design real window: the drag was not drawn (%zu steps)\n", clock.steps.size());
        return 1;
    }
    std::vector<double> later(clock.steps.begin() + kFirst, clock.steps.end());
    std::sort(later.begin(), later.end());
    std::printf("design real window %d x %d, 100 of %zu objects dragged by the pointer: later steps slowest "
                "%.2f ms, 95th percentile %.2f ms, median %.2f ms (%zu steps, %d moves not drawn); first %d steps "
                "%.2f and %.2f ms\n",
                size.width(), size.height(), d.document().objects.size(), later.back(), later[std::min(later.size() - 1, size_t(0.95 * double(later.size())))],
                later[later.size() / 2], later.size(), lost, kFirst, clock.steps[0], clock.steps[1]);
    std::fflush(stdout);
    return 0;
}

// Runs the drive above under Xvfb at each window size and prints what it
// printed; false when a drive failed.
inline bool printRealWindowDrags(const char* self) {
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        std::printf("design real window: not measured (needs xvfb-run and xdotool)\n");
        return true;
    }
    bool ok = true;
    for (const QSize& size : realWindowSizes()) {
        const QString wh = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QStringLiteral("xvfb-run"), {"-a", "-s", QStringLiteral("-screen 0 %1x24").arg(wh), "env",
                                               "QT_QPA_PLATFORM=xcb", QString::fromLocal8Bit(self),
                                               QString::fromLatin1(kRealWindowFlag), wh});
        if (!run.waitForFinished(15 * 60 * 1000)) {
            run.kill();
            run.waitForFinished();
            std::printf("design real window %s: did not finish\n", qPrintable(wh));
            ok = false;
            continue;
        }
        std::printf("%s", run.readAllStandardOutput().constData());
        if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) ok = false;
    }
    std::fflush(stdout);
    return ok;
}

}  // namespace design_bench
