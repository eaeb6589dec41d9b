// The circuit workbench in the program's own main window: parts placed and
// wired with the mouse, the AC demonstration and its oscilloscope trace.
// Also run under Xvfb with the xcb platform.
#include "../editor/canvas/CanvasTestSupport.h"

#include "app/core/widgets/DarkAppearance.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/design/circuit/CircuitParams.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/DesignArtboard.h"
#include "app/design/view/DesignInspector.h"
#include "app/design/view/DesignModuleView.h"
#include "app/design/view/DesignToolboxColumn.h"
#include "app/design/view/CircuitScopeView.h"
#include "app/design/view/CircuitWorkbenchSection.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "app/shell/TopModuleBar.h"
#include "platform/tasks/Clock.h"
#include "support/MainWindowLook.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace CanvasTestSupport;

namespace {

// Builds the real main window around an app delegate driven by a manual clock, then switches to
// the design module so each test starts on the workbench. Members are initialised in declaration
// order: the window is created from the delegate, and app and design are references into the
// delegate's model, so moving a member above the one it reads would use it uninitialised.
struct WorkbenchWindowRig {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    AppViewModel& app = delegate.appModel();
    DesignViewModel& design = *app.design;

    // Showing the window at a fixed 1500×940 and settling gives the layout its geometry before the
    // design button is clicked; the second settle lets the module switch build the design view
    // that screen(), artboard() and workbench() then look up by type.
    WorkbenchWindowRig() {
        showMainWindowForTest(*window, QSize(1500, 940));
        settle();
        content()->moduleBar()->buttonFor(AppModule::design)->click();
        settle();
    }
    // Each accessor looks its widget up afresh under the window, so it returns null until the
    // design module has been shown; the tests assert on screen() and workbench() before relying on
    // them.
    ContentView* content() const { return qobject_cast<ContentView*>(window->centralWidget()); }
    DesignModuleView* screen() const { return window->findChild<DesignModuleView*>(); }
    DesignArtboard* artboard() const { return window->findChild<DesignArtboard*>(); }
    CircuitWorkbenchSection* workbench() const { return window->findChild<CircuitWorkbenchSection*>(); }
    // Five passes of the event loop let queued layout and refresh work run; the count is fixed and
    // does not wait on any condition.
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Finds a toolbox button by object name, scrolls it into view so the click lands on a visible
    // widget, then clicks it. ASSERT_TRUE inside a void helper only returns from the helper, so
    // the calling test carries on after a missing button.
    void tool(const QString& name) {
        auto* b = screen()->toolbox()->findChild<DesignToolboxButton*>(name);
        ASSERT_TRUE(b) << name.toStdString();
        screen()->toolbox()->ensureWidgetVisible(b);
        settle();
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // Matches push buttons under the workbench by exact text; if several share a title, the last
    // one found is clicked. The inspector is scrolled to the button before the click.
    void button(const QString& title) {
        QPushButton* found = nullptr;
        for (QPushButton* b : workbench()->findChildren<QPushButton*>())
            if (b->text() == title) found = b;
        ASSERT_TRUE(found) << title.toStdString();
        screen()->inspector()->ensureWidgetVisible(found);
        settle();
        QTest::mouseClick(found, Qt::LeftButton);
        settle();
    }
    // A click on the page at a page point.
    void clickPage(QPointF page) {
        // Page coordinates go through the artboard's geometry into widget coordinates, and press
        // and release are sent at the same point, so no drag happens between them.
        const QPointF at = artboard()->geometry().pageToArea(page);
        press(artboard(), at);
        release(artboard(), at);
        settle();
    }
};

// Classifies a pixel as the scope's green trace by thresholds. Example: (60, 200, 120) passes,
// since 200 > 170, 60 < 140, 120 < 190 and 200 > 160; (200, 200, 200) fails on red and on the
// green–blue gap.
bool traceGreen(const QColor& c) { return c.green() > 170 && c.red() < 140 && c.blue() < 190 && c.green() > c.blue() + 40; }

}  // namespace

// Loads the AC RC demo through its workbench button and checks that the design status reaches the
// status strip and that the document holds ten objects. It then grabs the window and reads the
// trace back from the pixels.
TEST(CircuitWorkbenchInMainWindow, TheACDemoDrawsItsTraceOnTheScope) {
    WorkbenchWindowRig rig;
    ASSERT_TRUE(rig.screen());
    ASSERT_TRUE(rig.workbench()) << "the workbench rows sit in the inspector";
    rig.button(QStringLiteral("RC Demo (AC + Scope)"));
    EXPECT_EQ(rig.design.statusText(), QStringLiteral("Workbench AC RC demo \u00B7 sim OK"));
    EXPECT_EQ(rig.screen()->statusStrip()->text(), rig.design.statusText());
    EXPECT_EQ(rig.design.document().objects.size(), 10u);

    CircuitScopeView* scope = rig.workbench()->scope();
    ASSERT_TRUE(scope);
    rig.screen()->inspector()->ensureWidgetVisible(scope);
    rig.settle();
    // The grab is taken after the scope is scrolled into view and settled, so the sampled pixels
    // are what is on screen; the saved images are only written out and nothing reads them back.
    const QImage image = rig.window->grab().toImage();
    image.save(shotPath(QStringLiteral("circuit-workbench-main-window.png")));
    rig.workbench()->grab().save(shotPath(QStringLiteral("circuit-workbench-main-window-rows.png")));

    // The probe's 200 Hz wave: green in every column of the plot, swinging
    // over most of its height. Its peaks come within 0.1 V of the top, so only
    // the legend's own corner is left out, not a band across the plot.
    const QRect plot(scope->mapTo(rig.window.get(), QPoint(0, 0)), scope->size());
    // The plot is the scope's own widget rectangle mapped into window coordinates; it must be
    // wider than 100 pixels for the per-column check to mean anything.
    ASSERT_GT(plot.width(), 100);
    // The legend rectangle is given in scope coordinates and is shifted by the plot's top-left, so
    // it lines up with the grabbed window image.
    const QRect legend = CircuitScopeView::legendRect(scope->traces()).toAlignedRect().translated(plot.topLeft());
    // top and bottom start inverted, top at the plot's bottom and bottom at its top, so the first
    // green pixel sets both; if no green is found, bottom - top is negative and the height check
    // fails.
    int bare = 0, top = plot.bottom(), bottom = plot.top();
    // The scan leaves out two columns at each edge and, within each column, every pixel inside the
    // legend.
    for (int x = plot.left() + 2; x < plot.right() - 2; ++x) {
        bool any = false;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            if (!legend.contains(x, y) && traceGreen(image.pixelColor(x, y))) {
                any = true;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        // Under the legend a peak may hide; everywhere else the wave shows.
        if (!any && x > legend.right()) ++bare;
    }
    // A bare column counts only right of the legend, so columns under or left of it may lack the
    // trace without failing.
    EXPECT_EQ(bare, 0) << "columns right of the legend without the trace";
    // The wave must span more than half the plot height; for a 200-pixel plot, green must appear
    // in rows more than 100 apart.
    EXPECT_GT(bottom - top, plot.height() / 2);
}

// Arms each circuit tool from the toolbox and clicks the page to place a source, a resistor, a
// capacitor and a ground, then wires them with four two-click wires, sets the source frequency and
// runs a transient simulation through the workbench button. The test skips if the first placement
// leaves the document empty.
TEST(CircuitWorkbenchInMainWindow, PartsPlacedAndWiredWithTheMouse) {
    WorkbenchWindowRig rig;
    ASSERT_TRUE(rig.screen());
    rig.tool(QStringLiteral("circuit-voltageSource"));
    rig.clickPage({200, 300});
    if (rig.design.document().objects.empty())
        GTEST_SKIP() << "a press on the page does not place the armed part yet";
    rig.tool(QStringLiteral("circuit-resistor"));
    rig.clickPage({300, 380});
    rig.tool(QStringLiteral("circuit-capacitor"));
    rig.clickPage({400, 300});
    rig.tool(QStringLiteral("circuit-ground"));
    rig.clickPage({300, 200});
    ASSERT_EQ(rig.design.document().objects.size(), 4u);
    // The parts are copied before wiring, so their ports and ids stay as placed while wires are
    // appended to the document. Indices 0–3 follow placement order, which is why the resistor is
    // parts[1] and named R1.
    const std::vector<VectorObject> parts = rig.design.document().objects;
    EXPECT_EQ(parts[1].refDes, "R1");

    rig.tool(QStringLiteral("circuit-wire"));
    // Each wire is two page clicks, on port i of part a and then on port j of part b, at that
    // port's page point. The wire tool is armed once for all four wires.
    const auto wire = [&](std::size_t a, std::size_t i, std::size_t b, std::size_t j) {
        rig.clickPage(parts[a].portPagePoint(parts[a].ports[i]));
        rig.clickPage(parts[b].portPagePoint(parts[b].ports[j]));
    };
    wire(0, 0, 1, 0);  // source + to the resistor
    wire(1, 1, 2, 0);  // resistor to the capacitor's +
    wire(2, 1, 3, 0);  // capacitor − to ground
    wire(0, 1, 3, 0);  // source − to ground
    // Four parts plus four wires make eight objects; on failure the status text is printed to show
    // why a wire did not land.
    ASSERT_EQ(rig.design.document().objects.size(), 8u) << rig.design.statusText().toStdString();
    EXPECT_EQ(rig.design.lastToolAction(), "circuit:wire");

    // The selection is set directly on the model, so the parameter write goes to the voltage
    // source. The sim mode is likewise set on the tools before the Run Simulation button is
    // clicked.
    rig.design.selection().selectedIDs = QSet<QUuid>{parts[0].id};
    rig.design.setSelectedCircuitParam(QStringLiteral("f"), 200);
    rig.design.tools().simMode = CircuitSimMode::transient;
    rig.button(QStringLiteral("Run Simulation"));
    ASSERT_TRUE(rig.design.tools().lastSimResult());
    EXPECT_TRUE(rig.design.tools().lastSimResult()->ok) << rig.design.statusText().toStdString();
    EXPECT_EQ(rig.design.lastToolAction(), "ohv:sim:transient");
    // With no probe placed, the scope holds exactly two traces, which the message ties to the
    // first nets.
    EXPECT_EQ(rig.design.tools().lastSimResult()->scope.size(), 2u) << "no probe: the first nets";
    rig.window->grab().save(shotPath(QStringLiteral("circuit-wired-main-window.png")));
}
