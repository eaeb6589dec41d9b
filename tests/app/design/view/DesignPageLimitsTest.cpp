// Positions, sizes and pages beyond the largest page the writers take are
// refused where they are typed or made, and nothing drawn grows with them.
#include "../ops/DesignGestureFixture.h"

#include "app/core/widgets/NumberField.h"
#include "app/design/export/LaserExportManager.h"
#include "app/design/export/PdfLaserWriter.h"
#include "app/design/model/PageLimits.h"
#include "app/design/view/ArtboardGeometry.h"
#include "app/design/view/ArtboardLayers.h"
#include "app/design/view/DesignPropertyBar.h"
#include "app/formats/ops/FlattenActions.h"
#include "app/studio3d/ops/Studio3DViewModel.h"

#include <QCoreApplication>
#include <QLineEdit>

using namespace designtest;

namespace {

// Types `text` into the property bar's field and presses Return.
void type(DesignPropertyBar& bar, const char* field, const QString& text) {
    // Fields are found by object name, "designProp-" plus the label, and a missing field fails
    // fatally and leaves this helper at once. Emitting returnPressed commits the text as pressing
    // Return in the field would.
    auto* f = bar.findChild<NumberField*>(QStringLiteral("designProp-") + QLatin1String(field));
    ASSERT_TRUE(f) << field;
    f->setText(text);
    emit f->returnPressed();
}

// Reads what the field shows, to see that a refused entry is replaced by the previous value.
QString shown(DesignPropertyBar& bar, const char* field) {
    return bar.findChild<NumberField*>(QStringLiteral("designProp-") + QLatin1String(field))->text();
}

}  // namespace

TEST(DesignPageLimits, ValuesBeyondTheLargestPageAreRefusedInTheirField) {
    struct Case { DesignUnit unit; const char* field; const char* typed; const char* sentence; };
    // In mm, X and Y must lie within ±5080, and W and H within 0 to 5080. Other units state the
    // same length: 200 in, 508 cm, or 14400 px (200 in at 72 px per inch). Stroke is always in mm,
    // 0 to 100, even with inches chosen. The sentence echoes the typed value in the unit in use.
    const Case cases[] = {
        {DesignUnit::millimeters, "X", "1000000000000", "X 1e+12 mm refused: it must be -5080 to 5080 mm"},
        {DesignUnit::millimeters, "Y", "-5081", "Y -5081 mm refused: it must be -5080 to 5080 mm"},
        {DesignUnit::millimeters, "W", "1000000000000000", "W 1e+15 mm refused: it must be 0 to 5080 mm"},
        {DesignUnit::millimeters, "H", "5080.5", "H 5080.5 mm refused: it must be 0 to 5080 mm"},
        {DesignUnit::inches, "X", "201", "X 201 in refused: it must be -200 to 200 in"},
        {DesignUnit::pixels, "W", "14401", "W 14401 px refused: it must be 0 to 14400 px"},
        {DesignUnit::centimeters, "H", "1000", "H 1000 cm refused: it must be 0 to 508 cm"},
        {DesignUnit::millimeters, "W", "-50", "W -50 mm refused: it must be 0 to 5080 mm"},
        {DesignUnit::pixels, "H", "-30", "H -30 px refused: it must be 0 to 14400 px"},
        {DesignUnit::millimeters, "Stroke mm", "1000000000", "Stroke 1000000000 mm refused: it must be 0 to 100 mm"},
        {DesignUnit::inches, "Stroke mm", "-1", "Stroke -1 mm refused: it must be 0 to 100 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        // A fresh model per case, so one refusal cannot depend on an earlier one.
        DesignViewModel d;
        setUnit(d, c.unit);
        DesignPropertyBar bar(d, [](DesignPagePreset) {});
        // All five values are compared, not only the typed one, to catch a refusal that still
        // moves another property.
        const double before[] = {d.props().propX(), d.props().propY(), d.props().propW(), d.props().propH(),
                                 d.props().propStrokeMM()};
        const QString field = shown(bar, c.field);
        type(bar, c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(d.statusText().toStdString(), c.sentence);
        const double after[] = {d.props().propX(), d.props().propY(), d.props().propW(), d.props().propH(),
                                d.props().propStrokeMM()};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(after[i], before[i]);
        EXPECT_EQ(shown(bar, c.field), field) << "the field shows its value again";
    }
    // The limit itself is taken, in every field.
    DesignViewModel d;
    DesignPropertyBar bar(d, [](DesignPagePreset) {});
    // The bounds themselves are taken, so the ranges include their ends.
    type(bar, "X", QStringLiteral("-5080"));
    type(bar, "Y", QStringLiteral("5080"));
    type(bar, "W", QStringLiteral("5080"));
    type(bar, "H", QStringLiteral("5080"));
    EXPECT_EQ(d.props().propX(), -5080);
    EXPECT_EQ(d.props().propY(), 5080);
    EXPECT_EQ(d.props().propW(), 5080);
    EXPECT_EQ(d.props().propH(), 5080);
}

TEST(DesignPageLimits, ExactSizeAndScaleBarRefuseWhatTheFieldsWouldHave) {
    DesignViewModel d;
    const VectorObject box = rect(10, 10, 40, 40);
    VectorObject bar = rect(30, 40, 10, 5, VectorShapeKind::scaleBar);
    add(d, {box, bar});
    select(d, {box.id});
    // Values put in the fields some other way than typing.
    d.props().propX = 1e9;
    const VectorDocument before = d.document();
    d.applyExactSizeFromProps();
    EXPECT_EQ(d.document(), before);
    EXPECT_EQ(d.statusText(), "X 1000000000 mm refused: it must be -5080 to 5080 mm");
    // X goes back to 0 so that only the width is out of range.
    d.props().propX = 0;
    d.props().propW = 1e15;
    d.applyExactSizeFromProps();
    EXPECT_EQ(d.document(), before);
    EXPECT_EQ(d.statusText(), "W 1e+15 mm refused: it must be 0 to 5080 mm");

    select(d, {bar.id});
    // A 1e12 mm scale bar meets the same 5080 mm limit as a width.
    d.updateScaleBarLength(1e12);
    EXPECT_EQ(d.document(), before);
    EXPECT_EQ(d.statusText(), "Scale bar 1e+12 mm refused: it must be 0 to 5080 mm");
}

TEST(DesignPageLimits, AFarOff3DBoxIsNotFlattenedOntoThePage) {
    struct Case { double x, width; bool taken; const char* status; };
    // Both boxes are 20 mm cubes, with B moved to x and widened. The refused pages are the boxes'
    // extent plus 10 mm: 1e9 + 20 + 10 = 1000000030 wide and 20 + 10 = 30 high. At x 2000 the page
    // stays within 5080 mm and is loaded.
    const Case cases[] = {
        {1e9, 20, false,
         "3D\u21922D top view refused: its page would be 1000000030 \u00D7 30 mm; a side must be at most 5080 mm"},
        {0, 1e15, false,
         "3D\u21922D top view refused: its page would be 1e+15 \u00D7 30 mm; a side must be at most 5080 mm"},
        {2000, 20, true, "3D\u21922D top view loaded into Design (2 paths)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Studio3DViewModel studio;
        Studio3DDocument scene;
        Studio3DObject a;
        a.name = QStringLiteral("A");
        a.widthMM = a.heightMM = a.depthMM = 20;
        Studio3DObject b = a;
        b.id = QUuid::createUuid();
        b.name = QStringLiteral("B");
        b.xMM = c.x;
        b.widthMM = c.width;
        scene.objects = {a, b};
        studio.document = scene;
        DesignViewModel d;
        const VectorDocument before = d.document();
        // lastAction is preset so a refused flattening can be seen to leave it untouched.
        studio.lastAction = QStringLiteral("before");
        FlattenActions::flattenTopToDesign(studio, d);
        // Only a flattening that was made says so in its tag.
        EXPECT_EQ(studio.lastAction(), c.taken ? QStringLiteral("flattenTop") : QStringLiteral("before"));
        EXPECT_EQ(d.statusText().toStdString(), c.status);
        // The same sentence reaches both the 3D model and the design model.
        EXPECT_EQ(studio.statusText().toStdString(), c.status);
        if (c.taken) {
            EXPECT_EQ(d.document().objects.size(), 2u);
            EXPECT_LE(d.document().pageWidthMM, PageLimits::kMaxPageMM);
        } else {
            EXPECT_EQ(d.document(), before);
        }
    }
}

// The rulers give a tick or two per pixel at most, however long the page:
// a ruler over a page of a thousand kilometres once made 4 × 10⁸ ticks.
TEST(DesignPageLimits, RulerTicksDoNotGrowWithThePage) {
    const QSizeF area(1000, 700);
    for (double mm : {300.0, PageLimits::kMaxPageMM, 1e6}) {
        SCOPED_TRACE(mm);
        // The page is mm wide and mm / 10 high. Nanometres on the top ruler give the most ticks
        // per millimetre, the hardest case for thinning.
        const ArtboardGeometry g = ArtboardGeometry::compute(area, mm, mm / 10, true, 1, {0, 0});
        const auto top = ArtboardLayers::topRulerTicks(g, mm, DesignUnit::nanometers, area.width());
        const auto left = ArtboardLayers::leftRulerTicks(g, mm / 10, DesignUnit::millimeters, area.height());
        // At most one tick per pixel of the 1000 × 700 area, even for a 1e6 mm page.
        EXPECT_LE(top.size(), size_t(area.width()));
        EXPECT_LE(left.size(), size_t(area.height()));
        ASSERT_GE(top.size(), 2u);
        // Whatever the thinning, the ticks run from the page's left edge to within a step of its right one.
        EXPECT_EQ(top.front().label, "0");
        // end is the page's right edge on screen: the offset plus the scale times the page width.
        const double end = g.ox + g.scale * g.pageW, step = top[1].at - top[0].at;
        EXPECT_LE(top.back().at, end + 1e-6);
        EXPECT_GT(top.back().at, end - step - 1e-6);
    }
}

TEST(DesignPageLimits, ThePdfWriterTakesTheLargestPageAndNoMore) {
    VectorDocument page;
    page.pageWidthMM = PageLimits::kMaxPageMM;
    page.pageHeightMM = 100;
    // 5080 mm is 5080 / 25.4 × 72 = 14400 points, and 100 mm is about 283.4646 points, so the
    // largest page is written at full size.
    EXPECT_TRUE(PdfLaserWriter::document(page).contains("/MediaBox [0 0 14400.0000 283.4646]"));
    page.pageWidthMM = PageLimits::kMaxPageMM + 1;
    // One millimetre more throws LaserExportError instead of writing a page.
    EXPECT_THROW(PdfLaserWriter::document(page), LaserExportError);
}

// The property bar gives the words of the text tools and the sides of the
// polygon tools a field while such a tool is chosen.
TEST(DesignPropertyBar, TextAndSidesFieldsShowWithTheirToolsAndSetWhatTheyPlace) {
    DesignViewModel d;
    snapOff(d);
    DesignPropertyBar bar(d, [](DesignPagePreset) {});
    // The bar is sized and shown so its widgets' visibility follows the layout, and events are
    // processed so pending updates apply before any check.
    bar.resize(1400, 80);
    bar.show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    auto* text = bar.findChild<QLineEdit*>(QStringLiteral("designTextContent"));
    auto* sides = bar.findChild<NumberField*>(QStringLiteral("designPolygonSides"));
    ASSERT_TRUE(text && sides);
    struct Case { DraxelToolboxTool tool; bool text, sides; };
    // Text tools show only the text field, polygon and star tools only the sides field, and pick
    // and rectangle show neither.
    const Case cases[] = {{DraxelToolboxTool::pick, false, false},       {DraxelToolboxTool::artisticText, true, false}, {DraxelToolboxTool::paragraphText, true, false},
                          {DraxelToolboxTool::polygon, false, true},     {DraxelToolboxTool::star, false, true},         {DraxelToolboxTool::complexStar, false, true},
                          {DraxelToolboxTool::rectangle, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.tool).toStdString());
        d.selectTool(c.tool);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(text->isVisibleTo(&bar), c.text);
        EXPECT_EQ(sides->isVisibleTo(&bar), c.sides);
    }
    // An armed circuit part places no text or polygon.
    d.selectTool(DraxelToolboxTool::polygon);
    // Arming a circuit part after the polygon tool hides the sides field again.
    d.selectCircuitTool(CircuitKind::resistor);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(sides->isVisibleTo(&bar));

    // The words typed are the words placed.
    d.selectTool(DraxelToolboxTool::artisticText);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(text->text(), QStringLiteral("Text"));
    text->setText(QString());
    text->setFocus();
    text->insert(QStringLiteral("LED 5 V"));
    // textEdited is emitted explicitly so the bar receives the new words as an edit.
    emit text->textEdited(text->text());
    EXPECT_EQ(d.props().textContent(), QStringLiteral("LED 5 V"));
    // A click with the artistic text tool places an object carrying those words.
    click(d, {100, 100});
    EXPECT_EQ(last(d).text, QStringLiteral("LED 5 V"));

    // The sides typed are the sides drawn; a count past the limits is refused with its range.
    d.selectTool(DraxelToolboxTool::polygon);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    sides->setText(QStringLiteral("8"));
    emit sides->returnPressed();
    EXPECT_EQ(d.props().polygonSides(), 8);
    // A drag places a polygon with the 8 sides just set.
    drag(d, {200, 200}, {300, 300});
    EXPECT_EQ(last(d).sides, 8);
    sides->setText(QStringLiteral("2"));
    emit sides->returnPressed();
    // 2 is below 3, so the model keeps 8, the field shows 8 again and the status gives the allowed
    // range.
    EXPECT_EQ(d.props().polygonSides(), 8);
    EXPECT_EQ(sides->text(), QStringLiteral("8"));
    EXPECT_EQ(d.statusText(), QStringLiteral("Sides 2 refused: it must be 3 to 1000"));
}
