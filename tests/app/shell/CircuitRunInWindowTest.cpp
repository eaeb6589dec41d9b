// Run Simulation from the program's window as a person does it: the demo
// circuit simulates, and a long run is cancelled from its progress strip.
// Under Xvfb (xcb) the clicks are real pointer clicks through xdotool.
#include "../editor/canvas/CanvasTestSupport.h"

#include "app/core/widgets/JobProgressStrip.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/design/circuit/CircuitParams.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/CircuitWorkbenchSection.h"
#include "app/design/view/DesignInspector.h"
#include "app/design/view/DesignModuleView.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "app/shell/TopModuleBar.h"
#include "platform/system/Folders.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/JobQueue.h"
#include "platform/tasks/WorkExecutor.h"
#include "support/MainWindowLook.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace CanvasTestSupport;

namespace {

// Clicks as the user would: the real pointer when there is a real screen.
void clickLikeAPerson(QWidget* w) {
    // Center of the control in global screen coordinates, where the pointer is sent.
    const QPoint at = w->mapToGlobal(w->rect().center());
    // On xcb with xdotool installed, the real pointer moves there and the test fails if another
    // widget is under that point.
    if (QGuiApplication::platformName() == "xcb" && !QStandardPaths::findExecutable("xdotool").isEmpty()) {
        QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(50);
        ASSERT_EQ(QApplication::widgetAt(at), w) << "the pointer is over the control";
        QProcess::execute("xdotool", {"click", "1"});
        QTest::qWait(100);
    } else {
        // Any other platform gets a synthetic click sent straight to the widget.
        QTest::mouseClick(w, Qt::LeftButton);
    }
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Polls every 20 ms until done() holds or `ms` passes (10 s by default). It returns done() once
// more, so a condition that becomes true right at the deadline still counts.
template <typename Done>
bool waitFor(Done done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QTest::qWait(20);
    return done();
}

// The design module in the main window, with a test's executor for the work
// it hands off; the window's own timers run on the real clock.
struct RunRig {
    // Member order matters: `previous` is read before `installed` makes `work` the standard
    // executor, and both happen before the delegate and window are built, so the design model's
    // work is queued on `work`.
    ManualWorkExecutor work;
    WorkExecutor* previous = &WorkExecutor::standard();
    bool installed = (WorkExecutor::setStandard(&work), true);
    // The system clock keeps the window's own timers, such as the delayed progress strip, running
    // in real time.
    AppDelegate delegate{false, &Clock::system()};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    DesignViewModel& design = *delegate.appModel().design;

    // Shows the window at 1500 by 940 and switches to the design module through its module bar
    // button.
    RunRig() {
        showMainWindowForTest(*window, QSize(1500, 940));
        settle();
        content()->moduleBar()->buttonFor(AppModule::design)->click();
        settle();
    }
    // Runs any queued jobs before the window goes, and restores the executor only after the window
    // is gone.
    ~RunRig() {
        work.finishAll();
        window.reset();
        WorkExecutor::setStandard(previous);
    }
    ContentView* content() const { return qobject_cast<ContentView*>(window->centralWidget()); }
    DesignModuleView* screen() const { return window->findChild<DesignModuleView*>(); }
    CircuitWorkbenchSection* workbench() const { return window->findChild<CircuitWorkbenchSection*>(); }
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Finds a workbench push button by its exact text and scrolls the inspector to it. If none
    // matches, it records a failure and returns null.
    QPushButton* button(const QString& title) {
        for (QPushButton* b : workbench()->findChildren<QPushButton*>())
            if (b->text() == title) {
                screen()->inspector()->ensureWidgetVisible(b);
                settle();
                QTest::qWait(50);
                return b;
            }
        ADD_FAILURE() << "no button " << title.toStdString();
        return nullptr;
    }
    // Only visible labels count, so hidden result rows do not show up in the checks.
    QStringList resultTexts() const {
        QStringList out;
        for (const QLabel* l : workbench()->resultBlock()->findChildren<QLabel*>())
            if (l->isVisible()) out << l->text();
        return out;
    }
};

// A source and `sections` RC sections: sections + 1 nets.
std::vector<VectorObject> ladder(int sections) {
    std::vector<VectorObject> objects;
    // Adds a two-port part with the given reference and parameters, and returns its index for the
    // wiring below.
    const auto part = [&](CircuitKind kind, const QString& ref, CircuitParams params) {
        VectorObject o(VectorShapeKind::circuit, 40, 40, 10, 10);
        o.circuitKind = kind;
        o.ports = defaultPorts(kind, 2);
        o.refDes = ref;
        setCircuitParams(o, params);
        objects.push_back(o);
        return objects.size() - 1;
    };
    // Adds a wire from port `pa` of part `a` to port `pb` of part `b`, joined by object and port
    // id.
    const auto wire = [&](std::size_t a, std::size_t pa, std::size_t b, std::size_t pb) {
        VectorObject w(VectorShapeKind::circuit, 0, 0, 1, 1);
        w.circuitKind = CircuitKind::wire;
        w.wireFromObjectID = objects[a].id;
        w.wireFromPortID = objects[a].ports[pa].id;
        w.wireToObjectID = objects[b].id;
        w.wireToPortID = objects[b].ports[pb].id;
        objects.push_back(w);
    };
    const auto source = part(CircuitKind::voltageSource, QStringLiteral("V1"), {{QStringLiteral("V"), 5}});
    const auto ground = part(CircuitKind::ground, QStringLiteral("GND1"), {});
    // Port 1 of the source goes to ground; its port 0 feeds the first resistor.
    wire(source, 1, ground, 0);
    std::size_t previous = source;
    for (int i = 1; i <= sections; ++i) {
        const auto r = part(CircuitKind::resistor, QStringLiteral("R%1").arg(i), {{QStringLiteral("R"), 1000}});
        const auto c = part(CircuitKind::capacitor, QStringLiteral("C%1").arg(i), {{QStringLiteral("C"), 1e-6}});
        // E.g. with two sections, R1's port 0 meets V1's port 0, and R2's port 0 joins R1's port
        // 1, the net that C1's port 0 is on. Every capacitor's port 1 goes to ground.
        wire(previous, previous == source ? 0 : 1, r, 0);
        wire(r, 1, c, 0);
        wire(c, 1, ground, 0);
        previous = r;
    }
    return objects;
}

}  // namespace

TEST(CircuitRunInWindow, TheDemoCircuitSimulates) {
    RunRig rig;
    ASSERT_TRUE(rig.workbench());
    // The demo button is confirmed through the design model's last tool action before the run.
    clickLikeAPerson(rig.button(QStringLiteral("Place Demo Circuit")));
    ASSERT_EQ(rig.design.lastToolAction(), "circuit:demo");
    clickLikeAPerson(rig.button(QStringLiteral("Run Simulation")));
    // The click only queues the simulation; finishAll runs it and settle lets the panel show the
    // result.
    rig.work.finishAll();
    rig.settle();
    ASSERT_TRUE(rig.design.tools().lastSimResult());
    EXPECT_TRUE(rig.design.tools().lastSimResult()->ok) << rig.design.statusText().toStdString();
    const QStringList shown = rig.resultTexts();
    EXPECT_TRUE(shown.contains("SIM OK")) << shown.join(" | ").toStdString();
    EXPECT_FALSE(shown.contains("SIM FAIL"));
    EXPECT_TRUE(shown.contains("OSCILLOSCOPE")) << "the demo runs in the default transient mode";
    rig.screen()->inspector()->ensureWidgetVisible(rig.workbench()->resultBlock());
    rig.settle();
    rig.window->grab().save(shotPath(QStringLiteral("circuit-demo-simulated.png")));
}

TEST(CircuitRunInWindow, ATwoThousandNetRunIsCancelledFromTheWindow) {
    RunRig rig;
    ASSERT_TRUE(rig.workbench());
    // Appends a 1999-section ladder to the page inside one document mutation.
    rig.design.page().document.mutate([](VectorDocument& d) {
        const std::vector<VectorObject> page = ladder(1999);
        d.objects.insert(d.objects.end(), page.begin(), page.end());
    });
    rig.design.tools().simMode = CircuitSimMode::transient;
    clickLikeAPerson(rig.button(QStringLiteral("Run Simulation")));
    // Right after the click the job is queued but not run, so there is no result yet.
    EXPECT_TRUE(rig.design.simJobs().isBusy()) << "the run does not hold the window";
    EXPECT_FALSE(rig.design.tools().lastSimResult());

    // From 300 ms in, the strip under the button shows the run and its Cancel.
    JobProgressStrip* strip = rig.workbench()->progress();
    // The strip shows only after a delay on the real clock, so the test polls for it.
    ASSERT_TRUE(waitFor([&] { return strip->isVisible(); }));
    rig.screen()->inspector()->ensureWidgetVisible(strip);
    QTest::qWait(50);
    EXPECT_TRUE(strip->text().startsWith(QStringLiteral("Simulating"))) << strip->text().toStdString();
    rig.window->grab().save(shotPath(QStringLiteral("circuit-run-progress.png")));
    // Cancel is pressed while the job is still queued on the manual executor.
    clickLikeAPerson(strip->cancelButton());
    EXPECT_TRUE(rig.design.simJobs().isCancelling());
    // Running the job after the cancel ends it without a result; its completion is polled because
    // delivery may come later.
    rig.work.finishAll();
    ASSERT_TRUE(waitFor([&] { return !rig.design.simJobs().isBusy(); }));
    rig.settle();
    EXPECT_EQ(rig.design.statusText(), "Cancelled");
    EXPECT_FALSE(rig.design.tools().lastSimResult()) << "a cancelled run installs nothing";
    EXPECT_FALSE(strip->isVisible());
}

TEST(CircuitRunInWindow, ExportAsksForANameOnlyOnceTheBoardExists) {
    RunRig rig;
    ASSERT_TRUE(rig.workbench());
    // The RC demo places a circuit but builds no board yet.
    clickLikeAPerson(rig.button(QStringLiteral("RC Demo (DC + DMM)")));
    ASSERT_FALSE(rig.design.lastPCBBoard());
    const QString folder = Folders::makeTemporaryFolder(QStringLiteral("pcb-window"));
    bool asked = false, boardWhenAsked = false;
    // Stands in for the save panel: it records whether a board existed when asked and answers with
    // rc.dxf in a temporary folder.
    FileHandlingManager::setPanelRunner([&](QFileDialog&) -> std::optional<QList<QUrl>> {
        asked = true;
        boardWhenAsked = rig.design.lastPCBBoard().has_value();
        return QList<QUrl>{QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("rc.dxf")))};
    });
    clickLikeAPerson(rig.button(QStringLiteral("Export AutoCAD PCB (DXF)")));
    // The click only queues the board build, so the panel is not asked yet.
    EXPECT_FALSE(asked) << "the board is built first, off the main thread";
    rig.work.finishAll();
    ASSERT_TRUE(waitFor([&] { return asked; }));
    FileHandlingManager::setPanelRunner({});
    EXPECT_TRUE(boardWhenAsked) << "the board line shows before the panel asks";
    EXPECT_TRUE(rig.workbench()->boardLine()->isVisible());
    // The second finishAll runs the export queued after the panel answered.
    rig.work.finishAll();
    rig.settle();
    EXPECT_EQ(rig.design.statusText(), QStringLiteral("PCB exported DXF+SVG+Gerber \u2192 rc"));
    // The Gerber top copper file is written, and no unrouted report is written for this circuit.
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("rc.gtl"))));
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("rc-unrouted.txt"))));
}

// Build Compact PCB on a page of thirty parts: the board is built off the
// main thread, the strip beside the button shows it with Cancel while the
// window goes on answering, and the board lands when the build is done.
TEST(CircuitRunInWindow, AThirtyPartBoardBuildsWhileTheWindowAnswers) {
    RunRig rig;
    ASSERT_TRUE(rig.workbench());
    // Fifteen sections give the page thirty resistors and capacitors plus a source and ground.
    rig.design.page().document.mutate([](VectorDocument& d) {
        const std::vector<VectorObject> page = ladder(15);  // V1, R1…R15, C1…C15
        d.objects.insert(d.objects.end(), page.begin(), page.end());
    });
    clickLikeAPerson(rig.button(QStringLiteral("Build Compact PCB")));
    // As with the simulation, the click queues the build, and the window keeps running while it
    // waits.
    EXPECT_TRUE(rig.design.pcbJobs().isBusy()) << "the build does not hold the window";
    EXPECT_FALSE(rig.design.lastPCBBoard());

    JobProgressStrip* strip = rig.workbench()->pcbProgress();
    ASSERT_TRUE(waitFor([&] { return strip->isVisible(); })) << "the window's own timers ran meanwhile";
    EXPECT_FALSE(rig.workbench()->progress()->isVisible()) << "the simulation's strip stays for simulations";
    rig.screen()->inspector()->ensureWidgetVisible(strip);
    QTest::qWait(50);
    EXPECT_TRUE(strip->text().startsWith(QStringLiteral("Building PCB"))) << strip->text().toStdString();
    EXPECT_TRUE(strip->cancelButton()->isEnabled());
    // The strip and its Cancel fit the inspector's column: the build can be stopped.
    QWidget* column = rig.screen()->inspector()->viewport();
    // True when the widget's left and right edges both lie inside the inspector's viewport width.
    const auto inColumn = [column](QWidget* w) {
        const int left = w->mapTo(column, QPoint(0, 0)).x();
        return left >= 0 && left + w->width() <= column->width();
    };
    EXPECT_TRUE(inColumn(strip)) << "the progress row is wider than the column";
    EXPECT_TRUE(inColumn(strip->cancelButton())) << "Cancel is off the column's edge";
    // The window answers: the panel follows a change made during the build.
    QComboBox* mode = rig.workbench()->findChild<QComboBox*>();
    ASSERT_TRUE(mode);
    const int shown = mode->currentIndex();
    // Flips the simulation mode while the build is still queued; the combo box following the
    // change shows the window is still handling events.
    rig.design.tools().simMode = rig.design.tools().simMode() == CircuitSimMode::dc ? CircuitSimMode::transient : CircuitSimMode::dc;
    EXPECT_TRUE(waitFor([&] { return mode->currentIndex() != shown; }));
    rig.window->grab().save(shotPath(QStringLiteral("circuit-pcb-building.png")));

    rig.work.finishAll();
    ASSERT_TRUE(waitFor([&] { return !rig.design.pcbJobs().isBusy(); }));
    rig.settle();
    ASSERT_TRUE(rig.design.lastPCBBoard());
    EXPECT_EQ(rig.design.lastPCBBoard()->pads.size(), 62u);
    EXPECT_TRUE(rig.design.statusText().startsWith(QStringLiteral("PCB packed "))) << rig.design.statusText().toStdString();
    EXPECT_TRUE(waitFor([&] { return rig.workbench()->boardLine()->isVisible(); }));
    EXPECT_FALSE(strip->isVisible());
    // A board with open connections says so in full, wrapped in the column; nothing in it is cut.
    rig.workbench()->showBoard(rig.design.lastPCBBoard(), 1);
    rig.settle();
    QLabel* board = rig.workbench()->boardLine();
    EXPECT_TRUE(board->text().endsWith(QStringLiteral("\u00B7 1 unrouted")));
    EXPECT_TRUE(inColumn(board));
    // A height below heightForWidth would mean the wrapped line is clipped.
    EXPECT_GE(board->height(), board->heightForWidth(board->width())) << "the board line is cut";
    // Every visible button and line edit in the workbench must fit inside the column.
    for (QWidget* w : rig.workbench()->findChildren<QWidget*>())
        if (w->isVisibleTo(rig.workbench()) && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)))
            EXPECT_TRUE(inColumn(w)) << w->objectName().toStdString() << " is cut by the column's edge";
    rig.window->grab().save(shotPath(QStringLiteral("circuit-pcb-built.png")));
}
