/*
 * Drives a DesignViewModel through its inspector fields and checks how exact size, stroke, labels,
 * scale bars and guides reach the document. Each test builds a fresh model, adds objects with the
 * fixture helpers, selects them, then writes props() fields or calls the typing methods. It then
 * reads back the object, statusText and lastToolAction. Fields hold values in the document unit
 * while objects hold page points, so many expectations convert with 72 points per 25.4 mm. Refused
 * input must leave both the fields and the document as they were.
 */
#include "DesignGestureFixture.h"

#include <QUrl>

#include <cmath>
#include <functional>
#include <limits>

using namespace designtest;

// Each case types a frame in one unit and expects page points. Millimetres scale by k, inches by
// 72, and pixels pass through unchanged. A zero width or height is raised to 0.1 pt, and the
// status reports that back in the unit: in millimetres 0.1 / k ≈ 0.035 mm, in pixels 0.100 px.
TEST(DesignExactSize, TypedValuesBecomePointsInEachUnit) {
    struct Case { DesignUnit unit; double x, y, w, h; double ex, ey, ew, eh; const char* status; };
    // Points per millimetre: an inch is 72 points and 25.4 mm, so 10 mm becomes 10 × 72 / 25.4 ≈
    // 28.35 pt.
    const double k = 72 / 25.4;
    const Case cases[] = {
        {DesignUnit::millimeters, 10, 20, 50, 0, 10 * k, 20 * k, 50 * k, 0.1, "Exact size 50.000 \u00D7 0.035 mm"},
        {DesignUnit::inches, 0, 0, 1, 2, 0, 0, 72, 144, "Exact size 1.000 \u00D7 2.000 in"},
        {DesignUnit::pixels, 0, 0, 100, 30, 0, 0, 100, 30, "Exact size 100.000 \u00D7 30.000 px"},
        {DesignUnit::pixels, 0, 0, 0, 0, 0, 0, 0.1, 0.1, "Exact size 0.100 \u00D7 0.100 px"},
    };
    for (const Case& c : cases) {
        DesignViewModel d;
        setUnit(d, c.unit);
        // The starting frame matches no expected result, so a case passes only if Apply really
        // moved and resized the object.
        const VectorObject o = rect(1, 1, 5, 5);
        add(d, {o});
        select(d, {o.id});
        d.props().propX = c.x; d.props().propY = c.y; d.props().propW = c.w; d.props().propH = c.h;
        // A stroke inside the 0 to 100 mm range, which must reach the object unchanged alongside
        // the new frame.
        d.props().propStrokeMM = 0.4;
        d.applyExactSizeFromProps();
        const VectorObject& r = at(d, 0);
        EXPECT_NEAR(r.x, c.ex, 1e-9);
        EXPECT_NEAR(r.y, c.ey, 1e-9);
        EXPECT_NEAR(r.width, c.ew, 1e-9);
        EXPECT_NEAR(r.height, c.eh, 1e-9);
        EXPECT_EQ(r.strokeWidthMM, 0.4);
        // The status gives width × height with three decimals in the chosen unit, after any raise
        // to the 0.1 pt minimum.
        EXPECT_EQ(d.statusText(), QString::fromUtf8(c.status));
        EXPECT_EQ(d.lastToolAction(), "exactSize");
    }
}

// Width and height take 0 to 5080 mm and stroke 0 to 100 mm. An out-of-range or NaN entry returns
// false, names the field, value and range in the status, and leaves every field as before. NaN is
// written as (not a number), and 1e9 is written without an exponent.
TEST(DesignExactSize, TypedFieldsRefuseWhatTheObjectCannotTakeAndNameTheRange) {
    struct Case { const char* field; double value; const char* refusal; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"W", -50, "W -50 mm refused: it must be 0 to 5080 mm"},
        {"H", -30, "H -30 mm refused: it must be 0 to 5080 mm"},
        {"Stroke", 1e9, "Stroke 1000000000 mm refused: it must be 0 to 100 mm"},
        {"Stroke", -0.5, "Stroke -0.5 mm refused: it must be 0 to 100 mm"},
        {"Stroke", nan, "Stroke (not a number) mm refused: it must be 0 to 100 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        DesignViewModel d;
        const VectorObject o = rect(10, 10, 100, 80);
        add(d, {o});
        select(d, {o.id});
        // Loads the fields from the 100 × 80 pt rectangle in millimetres, so the snapshot below is
        // what the inspector shows.
        d.syncProps(o);
        const double shown[] = {d.props().propW(), d.props().propH(), d.props().propStrokeMM()};
        // Stroke goes through typeStroke, W and H through typeExactSize; both return whether the
        // entry was taken.
        const bool taken = QByteArray(c.field) == "Stroke" ? d.typeStroke(c.value)
                           : QByteArray(c.field) == "W"    ? d.typeExactSize(DesignViewModel::ExactSizeField::width, c.value)
                                                           : d.typeExactSize(DesignViewModel::ExactSizeField::height, c.value);
        EXPECT_FALSE(taken);
        EXPECT_EQ(d.statusText().toStdString(), c.refusal);
        EXPECT_EQ(d.props().propW(), shown[0]);
        EXPECT_EQ(d.props().propH(), shown[1]);
        EXPECT_EQ(d.props().propStrokeMM(), shown[2]);
        // Apply then sizes the object by the fields as shown, and the fields still agree with it.
        d.applyExactSizeFromProps();
        // The fields came from the object and never changed, so the millimetre round trip gives
        // back 100 × 80 pt.
        EXPECT_NEAR(at(d, 0).width, 100, 1e-9);
        EXPECT_NEAR(at(d, 0).height, 80, 1e-9);
        // A valid entry after the refusal: the refusal leaves the status.
        if (QByteArray(c.field) == "Stroke") {
            d.typeStroke(99);
            EXPECT_EQ(d.props().propStrokeMM(), 99);
        } else {
            d.typeExactSize(DesignViewModel::ExactSizeField::width, 50);
            EXPECT_EQ(d.props().propW(), 50);
        }
        // A refused width followed by a valid one must end with a status that no longer mentions
        // the refusal.
        d.typeExactSize(DesignViewModel::ExactSizeField::width, -1);
        d.typeExactSize(DesignViewModel::ExactSizeField::width, 40);
        EXPECT_FALSE(d.statusText().contains(QStringLiteral("refused"))) << d.statusText().toStdString();
        d.applyExactSizeFromProps();
        // 40 mm is 40 × 72 / 25.4 ≈ 113.39 pt, and the field still reads 40 after Apply.
        EXPECT_NEAR(at(d, 0).width, mmToPoints(40), 1e-9);
        EXPECT_NEAR(d.props().propW(), 40, 1e-9);
    }
    // Stored out of reach by a script: Apply refuses instead of inking the page.
    DesignViewModel d;
    const VectorObject o = rect(10, 10, 100, 80);
    add(d, {o});
    select(d, {o.id});
    d.syncProps(o);
    // Written straight to the property, so typeStroke's check is skipped and Apply has to check
    // the range itself.
    d.props().propStrokeMM = 1e9;
    d.applyExactSizeFromProps();
    EXPECT_EQ(d.statusText().toStdString(), "Stroke 1000000000 mm refused: it must be 0 to 100 mm");
    // The refused Apply keeps the object's original stroke.
    EXPECT_EQ(at(d, 0).strokeWidthMM, o.strokeWidthMM);
    // A size applied below the smallest frame shows in the fields as applied.
    d.props().propStrokeMM = 0.2;
    // Width 0 is raised to 0.1 pt on the object, and the field is rewritten to that size, about
    // 0.0353 mm, so the two stay in step.
    d.props().propW = 0;
    d.applyExactSizeFromProps();
    EXPECT_NEAR(at(d, 0).width, 0.1, 1e-12);
    EXPECT_NEAR(d.props().propW(), pointsToMM(0.1), 1e-12);
}

// Apply with no selected object, or with a selected id that names no object, only sets the status
// and writes no tool action tag.
TEST(DesignExactSize, RefusalsLeaveTheDocumentAndPointsFollowTheFrame) {
    DesignViewModel d;
    const VectorObject a = rect(0, 0, 10, 10), b = rect(50, 50, 10, 10);
    add(d, {a, b});
    d.applyExactSizeFromProps();
    EXPECT_EQ(d.statusText(), "Select an object for exact size");
    EXPECT_TRUE(d.lastToolAction().isEmpty());
    select(d, {QUuid::createUuid()});
    d.applyExactSizeFromProps();
    EXPECT_EQ(d.statusText(), "Select an object for exact size");
    // Non-finite typing is refused.
    select(d, {a.id});
    // A NaN width stops Apply before any change: the whole document compares equal to the copy
    // taken just before.
    d.props().propW = std::numeric_limits<double>::quiet_NaN();
    const VectorDocument before = d.document();
    d.applyExactSizeFromProps();
    EXPECT_EQ(d.document(), before);
    EXPECT_EQ(d.statusText(), "Exact size needs finite numbers");
    // Several selected: exactly one changes.
    select(d, {a.id, b.id});
    d.props().propW = 100;
    d.applyExactSizeFromProps();
    int changed = 0;
    // Both rectangles start 10 wide, so counting widths other than 10 counts the objects that
    // Apply resized.
    for (int i = 0; i < 2; ++i) changed += at(d, i).width != 10;
    EXPECT_EQ(changed, 1);
    // A path's points map onto the new frame.
    DesignViewModel p;
    setUnit(p, DesignUnit::pixels);
    const VectorObject tri = path({{0, 0}, {10, 0}, {10, 20}});
    add(p, {tri});
    select(p, {tri.id});
    // The triangle's frame is 10 × 20 at the origin. The new frame, 20 × 10 at (100, 50), scales x
    // by 2 and y by 0.5, so (10, 0) goes to (120, 50) and (10, 20) goes to (120, 60).
    p.props().propX = 100; p.props().propY = 50; p.props().propW = 20; p.props().propH = 10;
    p.applyExactSizeFromProps();
    EXPECT_EQ(at(p, 0).points, (PagePoints{{100, 50}, {120, 50}, {120, 60}}));
}

// Checks that union, duplicate and wire each leave the inspector showing the object they select.
// Pixels are used so that fields and frames compare directly.
TEST(DesignExactSize, FieldsFollowTheSelectionWhateverMadeIt) {
    // Each operation leaves a new object selected; the fields must show it, so
    // applying them unchanged keeps its frame.
    struct Case { const char* name; std::function<void(DesignViewModel&)> op; };
    const Case cases[] = {
        {"union", [](DesignViewModel& d) { d.booleanUnionSelection(); }},
        {"duplicate", [](DesignViewModel& d) { d.duplicateSelection(); }},
        {"wire", [](DesignViewModel& d) { d.commitWire({{0, 0}, {100, 0}, {100, 60}}, std::nullopt, std::nullopt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignViewModel d;
        setUnit(d, DesignUnit::pixels);
        const VectorObject a = rect(0, 0, 40, 40), b = rect(40, 40, 40, 40);
        add(d, {a, b});
        select(d, {a.id});
        select(d, {a.id, b.id});
        // The operation decides which object ends up selected; the checks below read it back
        // through selectedObject.
        c.op(d);
        const auto made = d.selectedObject();
        ASSERT_TRUE(made);
        EXPECT_NEAR(d.props().propW(), made->width, 1e-9);
        EXPECT_NEAR(d.props().propH(), made->height, 1e-9);
        const QRectF before(made->x, made->y, made->width, made->height);
        // Applying the untouched fields must keep the frame, which holds only if the fields came
        // from this object.
        d.applyExactSizeFromProps();
        const auto after = d.selectedObject();
        EXPECT_NEAR(after->width, before.width(), 1e-9);
        EXPECT_NEAR(after->height, before.height(), 1e-9);
        EXPECT_NEAR(after->x, before.x(), 1e-9);
    }
    // Two overlapping 50 x 50 squares unite into 80 x 80.
    DesignViewModel d;
    setUnit(d, DesignUnit::pixels);
    // The squares overlap from 30 to 50 on both axes, so their union spans 0 to 80, an 80 × 80
    // frame.
    const VectorObject a = rect(0, 0, 50, 50), b = rect(30, 30, 50, 50);
    add(d, {a, b});
    select(d, {a.id});
    select(d, {a.id, b.id});
    d.booleanUnionSelection();
    d.applyExactSizeFromProps();
    EXPECT_NEAR(d.selectedObject()->width, 80, 1e-9);
    EXPECT_EQ(d.statusText(), QString::fromUtf8("Exact size 80.000 \u00D7 80.000 px"));
}

// 72 pt is one inch, or 25.4 mm. Millimetres show two decimals alone; every other unit shows three
// decimals and adds the millimetre length in parentheses. distanceLabel takes two page points and
// scaleBarLabel takes a length in millimetres, and the same length gives the same text.
TEST(DesignLabels, DistanceAndScaleBarLabelsFollowTheUnit) {
    struct Case { DesignUnit unit; const char* label; };
    const Case cases[] = {{DesignUnit::millimeters, "25.40 mm"}, {DesignUnit::centimeters, "2.540 cm (25.40 mm)"},
                          {DesignUnit::inches, "1.000 in (25.40 mm)"}, {DesignUnit::pixels, "72.000 px (25.40 mm)"}};
    for (const Case& c : cases) {
        DesignViewModel d;
        setUnit(d, c.unit);
        EXPECT_EQ(d.distanceLabel({0, 0}, {72, 0}), c.label);
        EXPECT_EQ(d.scaleBarLabel(25.4), c.label);
    }
}

// A length of 0 is raised to the 0.1 mm floor, and the selected bar is rebuilt from its frame
// origin with a two-decimal label and a scaleBarEdit tag.
TEST(DesignScaleBar, LengthIsClampedAndTheSelectedBarRebuilt) {
    DesignViewModel d;
    VectorObject bar = rect(30, 40, 10, 5, VectorShapeKind::scaleBar);
    add(d, {bar});
    select(d, {bar.id});
    d.updateScaleBarLength(0);
    EXPECT_EQ(d.props().scaleBarLengthMM(), 0.1);
    const VectorObject& r = at(d, 0);
    EXPECT_EQ(r.points.front(), QPointF(30, 40));  // rebuilt from the frame origin
    EXPECT_EQ(r.text, "0.10 mm");
    EXPECT_EQ(d.statusText(), "Scale bar 0.10 mm");
    EXPECT_EQ(d.lastToolAction(), "scaleBarEdit");
    // Infinity is not stored: the length stays at 0.1 mm.
    d.updateScaleBarLength(std::numeric_limits<double>::infinity());
    EXPECT_EQ(d.props().scaleBarLengthMM(), 0.1);
    // Nothing selected: only the stored length changes.
    d.selection().selectedIDs = {};
    // With the selection cleared, the stored length becomes 20 mm but the bar keeps its 0.10 mm
    // text.
    d.updateScaleBarLength(20);
    EXPECT_EQ(d.props().scaleBarLengthMM(), 20);
    EXPECT_EQ(at(d, 0).text, "0.10 mm");
}

TEST(DesignGuidelines, RulerDragAddsAGuideInMillimetres) {
    DesignViewModel d;
    // A vertical guide dropped at x = 72 pt lands at 72 × 25.4 / 72 = 25.4 mm, so its position
    // comes from x, not from the drop's y of 10.
    d.addGuidelineFromRulerDrag(GuidelineOrientation::vertical, {72, 10});
    ASSERT_EQ(d.document().guidelines.size(), 1u);
    EXPECT_NEAR(d.document().guidelines[0].positionMM, 25.4, 1e-12);
    EXPECT_EQ(d.statusText(), "Vertical guide @ 25.40 mm");
    EXPECT_EQ(d.lastToolAction(), "guide");
    // A guide added without a position is placed at 100 mm.
    d.addGuideline(GuidelineOrientation::horizontal);
    EXPECT_EQ(d.statusText(), "Horizontal guide @ 100.00 mm");
}

// Each tool either selects a new object or reshapes the path. The fields must then show the
// selected object in millimetres, and applying them unchanged must keep its frame.
TEST(DesignExactSize, TheFieldsShowTheSelectionAfterEveryTool) {
    // A 90 x 100 mm path was the last object shown; each tool then leaves
    // another object selected, or reshapes this one.
    const double k = 72 / 25.4;
    struct Case { const char* name; std::function<void(DesignViewModel&)> use; };
    // The eraser and twirl clicks land on nodes of the path, at its (100, 110) and (60, 60) mm
    // points.
    const Case cases[] = {
        {"artistic text", [](DesignViewModel& d) { d.selectTool(DraxelToolboxTool::artisticText); click(d, {400, 300}); }},
        {"photo", [](DesignViewModel& d) { d.placePhoto(QUrl(QStringLiteral("https://example.org/p.png"))); }},
        {"callout", [](DesignViewModel& d) { d.selectTool(DraxelToolboxTool::calloutShapes); drag(d, {400, 300}, {500, 380}); }},
        {"dimension", [](DesignViewModel& d) {
             d.selectTool(DraxelToolboxTool::parallelDimension);
             drag(d, {400, 300}, {{450, 300}}, {520, 300});
         }},
        {"eraser", [k](DesignViewModel& d) { d.selectTool(DraxelToolboxTool::eraser); click(d, {100 * k, 110 * k}); }},
        {"twirl", [k](DesignViewModel& d) { d.selectTool(DraxelToolboxTool::twirl); click(d, {60 * k, 60 * k}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignViewModel d;
        snapOff(d);
        // Millimetre values times k span 10 to 100 mm across and 10 to 110 mm down, giving the 90
        // × 100 mm frame.
        const VectorObject before = path({{10 * k, 10 * k}, {50 * k, 80 * k}, {100 * k, 110 * k}, {60 * k, 60 * k}});
        add(d, {before});
        select(d, {before.id});
        d.syncProps(before);
        c.use(d);
        const auto shown = d.selectedObject();
        ASSERT_TRUE(shown);
        // Fields hold millimetres, so each page-point value is divided by k before the comparison;
        // the stroke is already in millimetres.
        EXPECT_NEAR(d.props().propX(), shown->x / k, 1e-9);
        EXPECT_NEAR(d.props().propY(), shown->y / k, 1e-9);
        EXPECT_NEAR(d.props().propW(), shown->width / k, 1e-9);
        EXPECT_NEAR(d.props().propH(), shown->height / k, 1e-9);
        EXPECT_EQ(d.props().propStrokeMM(), shown->strokeWidthMM);
        // Apply Exact Size as shown leaves the object's frame as it is.
        const QRectF frame = shown->frame();
        d.applyExactSizeFromProps();
        const auto applied = d.selectedObject();
        EXPECT_NEAR(applied->width, frame.width(), 1e-9);
        EXPECT_NEAR(applied->height, frame.height(), 1e-9);
        EXPECT_NEAR(applied->x, frame.x(), 1e-9);
    }
}
