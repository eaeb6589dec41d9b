// The property bar's numbers: the sides field shows what the chosen tool
// draws and refuses counts outside its range; position and size show the
// selected object, and nothing once there is none.
#include "../ops/DesignGestureFixture.h"

#include "app/core/widgets/NumberField.h"
#include "app/design/view/DesignPropertyBar.h"

#include <QCoreApplication>

using namespace designtest;
using T = DraxelToolboxTool;

namespace {

// Three passes of the event loop let queued updates between the view model and the bar reach the
// widgets before a test reads them.
void settleBar() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Finds a field by its object name; findChild gives null when no child has that name, so the sides
// test asserts the pointer before using it.
NumberField* barField(DesignPropertyBar& bar, const QString& name) { return bar.findChild<NumberField*>(name); }

// Enters a value the way a user commits it: the text is replaced, Return is emitted so the field
// hands the value on, then the loop settles so the text shows what the model kept.
void typeIntoField(NumberField* f, const QString& text) {
    f->setText(text);
    emit f->returnPressed();
    settleBar();
}

}  // namespace

// Each case stores a count, chooses a tool, types a new count, and then drags, so what the field
// shows is checked against the shape actually drawn.
TEST(DesignPropertyBarFields, SidesShowWhatTheToolDrawsAndRefuseCountsOutsideItsRange) {
    struct Case {
        T tool;
        std::int64_t stored;    // the count set before
        const char* shown;      // what the field shows
        const char* typed;      // then typed
        const char* refusal;    // its status, or none when taken
        const char* shownAfter;
        int drawnPoints;        // corners (or star points) a drag then draws
    };
    // The refusal texts give the ranges: 5 to 1000 for stars, 3 to 1000 for polygons. In the first
    // row the stored 3 is below a star's minimum, so the field shows 5 and a drag draws 5 points;
    // typing 4 is refused and 5 stays.
    const Case cases[] = {
        {T::star, 3, "5", "4", "Sides 4 refused: it must be 5 to 1000", "5", 5},
        {T::complexStar, 3, "5", "7", nullptr, "7", 7},
        {T::star, 8, "8", "99999", "Sides 99999 refused: it must be 5 to 1000", "8", 8},
        {T::polygon, 6, "6", "2", "Sides 2 refused: it must be 3 to 1000", "6", 6},
        {T::polygon, 6, "6", "99999", "Sides 99999 refused: it must be 3 to 1000", "6", 6},
        {T::polygon, 6, "6", "1000", nullptr, "1000", 1000},
        {T::polygon, 3, "3", "3", nullptr, "3", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.tool).toStdString()) + " typed " + c.typed);
        DesignViewModel d;
        snapOff(d);
        DesignPropertyBar bar(d, [](DesignPagePreset) {});
        bar.resize(1400, 80);
        bar.show();
        // The count is stored before the tool is chosen, so the field's first text must come from
        // the tool's reading of that stored count.
        d.props().polygonSides = c.stored;
        d.selectTool(c.tool);
        settleBar();
        NumberField* sides = barField(bar, QStringLiteral("designPolygonSides"));
        ASSERT_TRUE(sides);
        // The expected text goes through NumberField::format, and the typed text through QLocale,
        // so a count such as 1000 compares correctly under any locale's digit grouping.
        EXPECT_EQ(sides->text(), NumberField::format(QString::fromLatin1(c.shown).toDouble(), 0)) << "the field shows what the tool draws";
        const QString before = d.statusText();
        typeIntoField(sides, QLocale().toString(QString::fromLatin1(c.typed).toDouble(), 'f', 0));
        EXPECT_EQ(sides->text(), NumberField::format(QString::fromLatin1(c.shownAfter).toDouble(), 0));
        if (c.refusal) {
            EXPECT_EQ(d.statusText(), QString::fromLatin1(c.refusal));
        } else {
            EXPECT_EQ(d.statusText(), before) << "a count in range is taken quietly";
        }
        // A drag from (200,200) to (300,300) on the fresh page places exactly one object, which
        // carries the count in force at that moment.
        drag(d, {200, 200}, {300, 300});
        ASSERT_EQ(d.document().objects.size(), 1u);
        EXPECT_EQ(last(d).sides, c.drawnPoints);
        EXPECT_EQ(sides->text(), NumberField::format(double(last(d).sides), 0)) << "what the field showed was drawn";
    }
}

// Two ways of ending a selection are each checked: the geometry fields must clear while the stroke
// field, which also sets new paths, keeps its text.
TEST(DesignPropertyBarFields, PositionAndSizeGoWithTheObjectTheyShow) {
    struct Case {
        const char* name;
        std::function<void(DesignViewModel&)> leave;
    };
    const Case cases[] = {
        {"delete", [](DesignViewModel& d) { d.deleteSelection(); }},
        {"click on the empty page", [](DesignViewModel& d) { click(d, {500, 400}); }},
    };
    const QString names[] = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("W"), QStringLiteral("H")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignViewModel d;
        snapOff(d);
        DesignPropertyBar bar(d, [](DesignPagePreset) {});
        bar.resize(1400, 80);
        bar.show();
        // The rectangle is 72 points wide; at 72 points per 25.4 mm, W shows 25.4 with three
        // decimals.
        add(d, {rect(100, 100, 72, 36)});
        d.selectTool(T::pick);
        click(d, {120, 120});
        settleBar();
        ASSERT_EQ(d.selectedIDs().size(), 1u);
        EXPECT_EQ(barField(bar, QStringLiteral("designProp-W"))->text(), NumberField::format(25.4, 3));
        // The stroke text is read while the object is selected, so the later check proves
        // deselection leaves it untouched.
        const QString stroke = barField(bar, QStringLiteral("designProp-Stroke mm"))->text();
        c.leave(d);
        settleBar();
        ASSERT_TRUE(d.selectedIDs().isEmpty());
        for (const QString& n : names) EXPECT_EQ(barField(bar, QStringLiteral("designProp-") + n)->text(), QString()) << n.toStdString();
        EXPECT_EQ(barField(bar, QStringLiteral("designProp-Stroke mm"))->text(), stroke) << "the stroke of new paths stays";
        // The next object picked shows its own numbers again.
        add(d, {rect(300, 300, 36, 72)});
        click(d, {310, 310});
        settleBar();
        EXPECT_EQ(barField(bar, QStringLiteral("designProp-H"))->text(), NumberField::format(25.4, 3));
    }
}
