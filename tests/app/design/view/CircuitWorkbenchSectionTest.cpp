/*
 * Drives the circuit workbench section inside a dark test window against a real DesignViewModel.
 * The tests click its buttons, type into its fields and place components through the model, then
 * read back visible labels, widget counts, model state and screenshots. The result block follows
 * the model's last simulation, and the component block shows the parameters of the component just
 * placed. Optional hooks decide whether the stamp button is enabled and what it does. Each test
 * builds its own Host, and settle runs after model changes so queued updates reach the widgets
 * before they are read.
 */
#include "app/design/view/CircuitWorkbenchSection.h"

#include "TestPaths.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/CircuitParamField.h"
#include "app/design/view/CircuitScopeView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Only labels that carry text and would show when the window shows are counted, so hidden rows and
// empty placeholders are left out.
QStringList texts(const QWidget* w) {
    QStringList out;
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisibleTo(w->window()) && !l->text().isEmpty()) out << l->text();
    return out;
}

// Matches the exact button text and returns nullptr when no button carries it.
QPushButton* button(const QWidget& w, const QString& title) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == title) return b;
    return nullptr;
}

// Three passes give queued signals, and the updates they post, a chance to run before the widgets
// are inspected.
void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void shoot(QWidget& w, const QString& name) {
    QDir().mkpath(TestPaths::buildDir() + QStringLiteral("/screenshots"));
    w.grab().save(TestPaths::buildDir() + QStringLiteral("/screenshots/") + name);
}

// model is declared before window, so the window, and with it the child section, is destroyed
// before the model the section was built on.
struct Host {
    DesignViewModel model;
    QWidget window;
    CircuitWorkbenchSection* section;
    Host() : section(new CircuitWorkbenchSection(model, &window)) {
        window.setPalette(DarkAppearance::palette());
        window.setAutoFillBackground(true);
        // The section gets a fixed 244 × 880 slot so that the screenshots and visibility checks
        // see a laid-out widget.
        window.resize(260, 900);
        section->setGeometry(8, 8, 244, 880);
        window.show();
        settle();
    }
};

}  // namespace

TEST(CircuitWorkbenchSection, ResultBlockFollowsTheLastRun) {
    Host h;
    EXPECT_FALSE(h.section->resultBlock()->isVisibleTo(&h.window)) << "no result before any run";
    EXPECT_FALSE(h.section->componentBlock()->isVisibleTo(&h.window));

    // On an empty model the run fails, yet the result block still appears and shows the failure
    // reason.
    button(*h.section, "Run Simulation")->click();
    settle();
    EXPECT_TRUE(h.section->resultBlock()->isVisibleTo(&h.window));
    EXPECT_TRUE(texts(h.section->resultBlock()).contains("SIM FAIL"));
    EXPECT_TRUE(texts(h.section->resultBlock()).contains(QStringLiteral("No simulatable components \u2014 place R/C/V/GND and wire ports")));

    // The DC demo sets the model's mode to DC, which the mode combo mirrors. Its result has five
    // readings and no scope widget.
    button(*h.section, "RC Demo (DC + DMM)")->click();
    settle();
    QStringList shown = texts(h.section->resultBlock());
    EXPECT_TRUE(shown.contains("SIM OK"));
    EXPECT_TRUE(shown.contains("MULTIMETER"));
    EXPECT_FALSE(shown.contains("OSCILLOSCOPE")) << "a DC result has no traces";
    EXPECT_FALSE(h.section->scope());
    EXPECT_EQ(h.section->resultBlock()->findChildren<QWidget*>("reading").size(), 5);
    EXPECT_TRUE(shown.contains("V1 set"));
    EXPECT_TRUE(shown.contains("source setting"));
    EXPECT_EQ(h.model.tools().simMode(), CircuitSimMode::dc);
    EXPECT_EQ(h.section->findChild<QComboBox*>()->currentText(), "DC Operating Point");
    shoot(h.window, "circuit-workbench-dc.png");
}

TEST(CircuitWorkbenchSection, TheACDemoShowsTheScope) {
    Host h;
    button(*h.section, "RC Demo (AC + Scope)")->click();
    settle();
    const QStringList shown = texts(h.section->resultBlock());
    EXPECT_TRUE(shown.contains("OSCILLOSCOPE"));
    ASSERT_TRUE(h.section->scope());
    ASSERT_EQ(h.section->scope()->traces().size(), 1u);
    EXPECT_EQ(CircuitScopeView::legendText(h.section->scope()->traces().front()), "Ch1 R1.B")
        << "the probe's net named by a part pin, as the multimeter names it";
    EXPECT_EQ(h.section->scope()->height(), 90);
    EXPECT_EQ(h.section->resultBlock()->findChildren<QWidget*>("reading").size(), 5);
    EXPECT_EQ(h.section->findChild<QComboBox*>()->currentText(), "Transient (Scope)");
    shoot(h.window, "circuit-workbench-ac.png");
    // Below row 20, past the legend, pixels with green above 150 and red under 120 count as trace.
    // More than half the plot width of them means a curve was drawn.
    const QImage plot = h.section->scope()->grab().toImage();
    int green = 0;
    for (int x = 0; x < plot.width(); ++x)
        for (int y = 20; y < plot.height(); ++y) {
            const QColor c = plot.pixelColor(x, y);
            green += c.green() > 150 && c.red() < 120;
        }
    EXPECT_GT(green, plot.width() / 2) << "the probe's trace is drawn";
}

TEST(CircuitWorkbenchSection, ReadingTextsModeAndStopTime) {
    CircuitProbeReading r;
    r.value = 5;
    r.unit = "V";
    // Without a detail, a reading shows its value and unit, and any detail replaces both.
    EXPECT_EQ(CircuitWorkbenchSection::readingValueText(r), "5 V");
    r.detail = "ch 1 \u00B7 N3";
    EXPECT_EQ(CircuitWorkbenchSection::readingValueText(r), r.detail);

    Host h;
    auto* stop = h.section->findChild<QLineEdit*>();
    stop->setFocus();
    stop->selectAll();
    // The stop time is typed in the current locale's number format and committed with Return, and
    // 0.1 ms is raised to 0.5 ms.
    QTest::keyClicks(stop, QLocale().toString(0.1));
    QTest::keyClick(stop, Qt::Key_Return);
    EXPECT_EQ(h.model.tools().simTStopMS(), 0.5) << "never below 0.5 ms";

    auto* mode = h.section->findChild<QComboBox*>();
    // Emitting activated directly stands in for a user choice, since Qt emits it only on user
    // interaction and not on a programmatic index change. Index 0 gives DC.
    emit mode->activated(0);
    EXPECT_EQ(h.model.tools().simMode(), CircuitSimMode::dc);

    // Two demos on one page: more than 8 readings, of which 8 are shown.
    h.model.placeWorkbenchRCDemo(false);
    // The second placement pushes the probe count past eight, while the result block keeps showing
    // eight rows.
    h.model.placeWorkbenchRCDemo(false);
    settle();
    ASSERT_GT(h.model.tools().lastSimResult()->probes.size(), 8u);
    EXPECT_EQ(h.section->resultBlock()->findChildren<QWidget*>("reading").size(), 8);
}

TEST(CircuitWorkbenchSection, ComponentRowsFollowTheSelection) {
    Host h;
    // Ground has no parameters, so placing it leaves the component block hidden.
    h.model.placeCircuitComponent(CircuitKind::ground, {100, 100});
    settle();
    EXPECT_FALSE(h.section->componentBlock()->isVisibleTo(&h.window)) << "ground has no parameters";

    const VectorObject v = h.model.placeCircuitComponent(CircuitKind::voltageSource, {200, 100});
    // The parameters are written straight into the document as JSON with only V set, so the other
    // fields fall back to defaults.
    h.model.page().document.mutate([&](VectorDocument& d) { d.objects.back().circuitParamsJSON = "{\"V\":9}"; });
    settle();
    ASSERT_TRUE(h.section->componentBlock()->isVisibleTo(&h.window));
    const QStringList shown = texts(h.section->componentBlock());
    EXPECT_TRUE(shown.contains("COMPONENT V1"));
    EXPECT_TRUE(shown.contains("Amplitude"));
    EXPECT_TRUE(shown.contains("Frequency"));
    EXPECT_TRUE(shown.contains(QStringLiteral("\u00B0")));
    const auto fields = h.section->componentBlock()->findChildren<CircuitParamField*>();
    // Each field is formatted with QLocale in "g" format to six significant digits: the first
    // shows the stored 9, and the second shows the default 0.
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0]->text(), QLocale().toString(9.0, 'g', 6));
    EXPECT_EQ(fields[1]->text(), QLocale().toString(0.0, 'g', 6)) << "a missing key shows the default";
    shoot(h.window, "circuit-workbench-component.png");

    // Committing 50 in the second field writes the parameter, which the model reports through its
    // status text and last tool action.
    fields[1]->setFocus();
    fields[1]->selectAll();
    QTest::keyClicks(fields[1], QLocale().toString(50.0));
    QTest::keyClick(fields[1], Qt::Key_Return);
    EXPECT_EQ(h.model.statusText(), "V1 f=50.0");
    EXPECT_EQ(h.model.lastToolAction(), "ohv:param");
}

TEST(CircuitWorkbenchSection, StampAndBoardHooks) {
    Host h;
    // Without hooks the stamp button is disabled and its tooltip says why, and the PCB button only
    // reports that it is unavailable.
    QPushButton* stamp = h.section->stampButton();
    EXPECT_FALSE(stamp->isEnabled());
    EXPECT_EQ(stamp->toolTip(), "Open a photo in Editor first");
    button(*h.section, "Build Compact PCB")->click();
    EXPECT_EQ(h.model.statusText(), "Build Compact PCB is not available yet");
    EXPECT_FALSE(h.section->boardLine()->isVisibleTo(&h.window));

    bool photo = true, editorShown = false;
    int stamps = 0;
    // The first hook reports a photo, so the stamp button enables. The second succeeds only on its
    // first call, the third records that the editor was asked for, and the last two stay empty.
    h.section->setHooks({[&] { return photo; }, [&] { return ++stamps == 1; }, [&] { editorShown = true; }, {}, {}});
    EXPECT_TRUE(stamp->isEnabled());
    EXPECT_EQ(stamp->toolTip(), "Composite circuit PNG as an Editor image layer");
    stamp->click();
    EXPECT_TRUE(editorShown);
    editorShown = false;
    // The second stamp fails, so the editor hook must not run.
    stamp->click();
    EXPECT_FALSE(editorShown) << "a failed stamp stays in the design module";

    PCBBoard board;
    board.widthMM = 23.456;
    board.heightMM = 10;
    board.pads.resize(4);
    board.traces.resize(2);
    // Width and height are shown to one decimal, so 23.456 becomes 23.5, followed by the pad and
    // trace counts. The line also becomes visible.
    h.section->showBoard(board);
    EXPECT_EQ(h.section->boardLine()->text(), QStringLiteral("Board 23.5\u00D710.0 mm \u00B7 4 pads \u00B7 2 traces"));
    EXPECT_TRUE(h.section->boardLine()->isVisibleTo(&h.window));
}
