// The figure category's panel: its controls are the settings the next figure
// is drawn with, its buttons the editor's figure commands.
#include "../panels/PanelTestSupport.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/CaptionCheckBox.h"
#include "app/core/widgets/ColorWell.h"
#include "app/core/widgets/DoubleSlider.h"
#include "app/editor/figures/FigureInsertPanel.h"
#include "app/editor/panels/EditorCategoryPanels.h"
#include "app/editor/figures/FigureOperations.h"
#include "app/editor/figures/FiguresPart.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

class FigureInsertPanelTest : public PanelTest {
protected:
    FiguresPart& figures() { return editor().figures(); }
    const CanvasFigureStroke& figure(std::size_t i) { return figures().figureStrokes.get()[i]; }
    // Sets the tool, places a figure from (0.1, y) to (0.7, y + 0.2) through FigureOps, and
    // returns the id of the last figure in the list, the new one.
    QUuid draw(FigureDrawTool kind, double y) {
        figures().figureTool = kind;
        FigureOps::placeFigure(editor(), {0.1, y}, {0.7, y + 0.2});
        return figures().figureStrokes->back().id;
    }
    // Looks the label up by object name among the panel's children.
    static QString text(FigureInsertPanel& panel, const char* name) {
        return panel.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
};

}  // namespace

TEST_F(FigureInsertPanelTest, StartsFromTheEditorsDefaults) {
    FigureInsertPanel panel(app->editorScreen());
    panel.resize(300, 600);
    // This first shot, taken before any photo is open, is the reference for how the disabled Merge
    // button looks.
    const QImage start = shoot(panel, QStringLiteral("figure-start"));
    EXPECT_EQ(text(panel, "figure.lineWidthLabel"), "Line Width 4");
    EXPECT_EQ(text(panel, "figure.outlineLabel"), "Outline 1");
    EXPECT_FALSE(panel.dashed()->isChecked());
    EXPECT_EQ(text(panel, "figure.active"), "Active: SELECT");
    EXPECT_EQ(text(panel, "figure.count"), "0 live figure(s)");
    EXPECT_EQ(ColorWell::shown(figures().figureStrokeColor()), QColor(Qt::white));
    EXPECT_FALSE(panel.addBend()->isEnabled());
    EXPECT_FALSE(panel.merge()->isEnabled());
    EXPECT_FALSE(panel.remove()->isEnabled());
    EXPECT_EQ(panel.addBend()->toolTip(), "Insert a mid bend on the longest segment of the active stroke");

    // A disabled Merge looks disabled: dimmer than once a figure exists.
    openFlat(400, 300);
    figures().figureTool = FigureDrawTool::line;
    FigureOps::placeFigure(editor(), {0.1, 0.1}, {0.5, 0.5});
    turn();
    const QImage withFigure = shoot(panel, QStringLiteral("figure-one"));
    const QPoint mergeAt = panel.merge()->mapTo(&panel, QPoint(4, panel.merge()->height() / 2));
    // At 4 pixels into Merge, half-way down, the lightness with a figure must exceed the earlier
    // shot's by more than 30.
    EXPECT_LT(start.pixelColor(mergeAt).lightness() + 30, withFigure.pixelColor(mergeAt).lightness());
}

TEST_F(FigureInsertPanelTest, LabelsTruncateTheWidthAndRoundTheOutline) {
    // The line label truncates: 23.9 gives 23 and 7.6 gives 7. The outline rounds, with halves
    // going to the even neighbour: 1.5 gives 2, 2.5 gives 2 and 0.5 gives 0.
    const struct {
        double width;
        const char* line;
        const char* outline;
    } cases[] = {
        {23.9, "Line Width 23", "Outline 24"}, {4, "Line Width 4", "Outline 4"}, {1.5, "Line Width 1", "Outline 2"},
        {2.5, "Line Width 2", "Outline 2"},    {0.5, "Line Width 0", "Outline 0"}, {7.6, "Line Width 7", "Outline 8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FigureInsertPanel::lineWidthLabel(c.width), c.line) << c.width;
        EXPECT_EQ(FigureInsertPanel::outlineLabel(c.width), c.outline) << c.width;
    }
    FigureInsertPanel panel(app->editorScreen());
    // The fields are set after the panel exists, and the turn() lets the labels follow them.
    figures().figureStrokeWidth = 23.9;
    figures().figureOutlineWidth = 2.5;
    turn();
    EXPECT_EQ(text(panel, "figure.lineWidthLabel"), "Line Width 23");
    EXPECT_EQ(text(panel, "figure.outlineLabel"), "Outline 2");
}

TEST_F(FigureInsertPanelTest, EachControlDrivesItsFieldAndFollowsIt) {
    openFlat(400, 300);
    FigureInsertPanel panel(app->editorScreen());
    // Controls → fields.
    panel.colorWell()->pick(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f));
    panel.lineWidth()->setValue(DoubleSlider::steps);
    panel.outline()->setValue(0);
    panel.dashed()->setChecked(true);
    EXPECT_NEAR(figures().figureStrokeColor().red, 0.2, 1e-3);
    EXPECT_NEAR(figures().figureStrokeColor().blue, 0.6, 1e-3);
    EXPECT_EQ(figures().figureStrokeColor().alpha, 1.0) << "a half-transparent pick is stored opaque";
    EXPECT_EQ(figures().figureStrokeWidth(), 24.0);
    EXPECT_EQ(figures().figureOutlineWidth(), 0.0);
    EXPECT_TRUE(figures().figureStrokeDash());

    // What the next figure takes: no outline at width 0, the dash, the width.
    draw(FigureDrawTool::line, 0.2);
    // An outline width of 0 means the new figure has no boundary.
    EXPECT_FALSE(figure(0).showBoundary);
    EXPECT_TRUE(figure(0).strokeDash);
    EXPECT_EQ(figure(0).strokeWidth, 24.0);
    EXPECT_EQ(figure(0).colorAlpha, 1.0);

    // Fields → controls.
    figures().figureStrokeWidth = 12.5;
    figures().figureOutlineWidth = 8;
    figures().figureStrokeDash = false;
    figures().figureTool = FigureDrawTool::circleFill;
    turn();
    // Width 12.5 puts the slider at 500, and outline 8 puts the outline slider at its top.
    EXPECT_EQ(panel.lineWidth()->value(), 500);
    EXPECT_EQ(text(panel, "figure.lineWidthLabel"), "Line Width 12");
    EXPECT_EQ(text(panel, "figure.outlineLabel"), "Outline 8");
    EXPECT_EQ(panel.outline()->value(), DoubleSlider::steps);
    EXPECT_FALSE(panel.dashed()->isChecked());
    EXPECT_EQ(text(panel, "figure.active"), "Active: CIRCLE FILL");
    EXPECT_EQ(text(panel, "figure.count"), "1 live figure(s)");
}

TEST_F(FigureInsertPanelTest, DashRewritesOnlyTheActiveFigureOtherSettingsNone) {
    openFlat(400, 300);
    FigureInsertPanel panel(app->editorScreen());
    const QUuid first = draw(FigureDrawTool::arrow, 0.1);
    const QUuid second = draw(FigureDrawTool::rectOutline, 0.5);
    turn();
    ASSERT_EQ(figures().activeFigureStrokeID(), second);
    // The active second figure is snapshotted so the colour, width and outline changes can be
    // shown to leave it alone.
    const CanvasFigureStroke before = figure(1);

    // Colour, width and outline change the next figure only.
    panel.colorWell()->pick(Qt::green);
    panel.lineWidth()->setValue(100);
    panel.outline()->setValue(900);
    EXPECT_EQ(figure(1), before);

    // The cases run in order and carry state over. Clicking the dash box sets the dash setting
    // and, when the active id names a figure, that figure's dash. A missing or unknown id touches
    // no figure. The second figure stays dashed from the first case on, and the first figure is
    // dashed in case two and undashed again in case three.
    const struct {
        const char* name;
        std::optional<QUuid> active;
        bool dash;
        bool firstDashed, secondDashed;
    } cases[] = {
        {"active second", second, true, false, true},
        {"active first", first, true, true, true},
        {"off on the first", first, false, false, true},
        {"no active figure", std::nullopt, false, false, true},
        {"an id that names no figure", QUuid::createUuid(), true, false, true},
    };
    for (const auto& c : cases) {
        // As the canvas does on picking a figure: the setting first shows the other state.
        figures().activeFigureStrokeID = c.active;
        // The setting is set to the opposite state first, so the click toggles it to c.dash.
        figures().figureStrokeDash = !c.dash;
        turn();
        ASSERT_EQ(panel.dashed()->isChecked(), !c.dash);
        panel.dashed()->click();
        EXPECT_EQ(figures().figureStrokeDash(), c.dash) << c.name;
        EXPECT_EQ(figure(0).strokeDash, c.firstDashed) << c.name;
        EXPECT_EQ(figure(1).strokeDash, c.secondDashed) << c.name;
        EXPECT_EQ(figures().activeFigureStrokeID(), c.active) << c.name << ": the active figure stays";
        EXPECT_EQ(figures().figureStrokes->size(), 2u) << c.name;
    }
}

TEST_F(FigureInsertPanelTest, ButtonsRunTheFigureCommandsAndFollowTheList) {
    FigureInsertPanel panel(app->editorScreen());
    // No photo: the settings stay usable, merge has nothing to do.
    EXPECT_TRUE(panel.lineWidth()->isEnabled());
    openFlat(400, 300);
    draw(FigureDrawTool::line, 0.1);
    const QUuid second = draw(FigureDrawTool::arrow, 0.5);
    turn();
    EXPECT_EQ(text(panel, "figure.count"), "2 live figure(s)");
    EXPECT_TRUE(panel.merge()->isEnabled());
    EXPECT_TRUE(panel.addBend()->isEnabled());
    EXPECT_TRUE(panel.remove()->isEnabled());

    // Add Bend gives the active second figure exactly one more point and keeps it active.
    const std::size_t points = figure(1).points.size();
    panel.addBend()->click();
    EXPECT_EQ(figure(1).points.size(), points + 1);
    EXPECT_EQ(editor().statusText(),
              QStringLiteral("Bend point added (%1 points) \u2014 drag to shape").arg(points + 1));
    EXPECT_EQ(figures().activeFigureStrokeID(), second);

    // With no active figure, Add Bend and Delete turn off, while Merge stays on as long as figures
    // exist.
    figures().activeFigureStrokeID = std::nullopt;
    turn();
    EXPECT_FALSE(panel.addBend()->isEnabled());
    EXPECT_FALSE(panel.remove()->isEnabled());
    EXPECT_TRUE(panel.merge()->isEnabled()) << "merge needs figures, not an active one";

    // Merging both figures adds a single pixel step.
    const std::size_t steps = pixelSteps();
    panel.merge()->click();
    turn();
    EXPECT_EQ(pixelSteps(), steps + 1) << "both figures in one undo step";
    EXPECT_EQ(editor().statusText(), "Figures merged into photo");
    EXPECT_EQ(text(panel, "figure.count"), "0 live figure(s)");
    EXPECT_FALSE(panel.merge()->isEnabled());

    draw(FigureDrawTool::line, 0.3);
    turn();
    // Delete removes the just-drawn active figure, leaving none.
    panel.remove()->click();
    turn();
    EXPECT_EQ(editor().statusText(), "Figure deleted");
    EXPECT_EQ(text(panel, "figure.count"), "0 live figure(s)");
}

TEST_F(FigureInsertPanelTest, IsTheFigureCategorysPanelAndDrawsItsAccentButton) {
    openFlat(400, 300);
    // The factory's figure panel is checked with qobject_cast to be a FigureInsertPanel; the
    // unique_ptr owns it.
    std::unique_ptr<QWidget> w(EditorCategoryPanels::make(EditorCategory::figure, app->editorScreen(), nullptr));
    auto* panel = qobject_cast<FigureInsertPanel*>(w.get());
    ASSERT_NE(panel, nullptr);
    draw(FigureDrawTool::circleOutline, 0.3);
    figures().figureStrokeColor = RGBAColor{0.9, 0.2, 0.1, 1};
    w->resize(300, 520);
    const QImage shot = shoot(*w, QStringLiteral("figure-insert"));
    const QPoint mergeAt = panel->merge()->mapTo(w.get(), QPoint(6, panel->merge()->height() / 2));
    const QColor merge = shot.pixelColor(mergeAt);
    // 6 pixels into Merge, blue must lead red by more than 40. The colour well's centre shows the
    // red stroke colour set above.
    EXPECT_GT(merge.blue(), merge.red() + 40) << "the merge button carries the accent";
    const QPoint wellAt = panel->colorWell()->mapTo(w.get(), panel->colorWell()->rect().center());
    const QColor well = shot.pixelColor(wellAt);
    EXPECT_GT(well.red(), 200);
    EXPECT_LT(well.green(), 80);
    // Add Bend must span to within 40 pixels of the panel's width.
    EXPECT_GT(panel->addBend()->width(), w->width() - 40) << "full width";
}
