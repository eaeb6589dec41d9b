// The property bar gives the words of the text tools and the sides of the
// polygon tools a field while such a tool is chosen.
#include "../ops/DesignGestureFixture.h"

#include "app/core/widgets/NumberField.h"
#include "app/design/view/DesignPropertyBar.h"

#include <QCoreApplication>
#include <QLineEdit>

using namespace designtest;
using T = DraxelToolboxTool;

namespace {

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(DesignPropertyBar, TextAndSidesFieldsShowWithTheirToolsAndSetWhatTheyPlace) {
    DesignViewModel d;
    snapOff(d);
    DesignPropertyBar bar(d, [](DesignPagePreset) {});
    bar.resize(1400, 80);
    bar.show();
    settle();
    auto* text = bar.findChild<QLineEdit*>(QStringLiteral("designTextContent"));
    auto* sides = bar.findChild<NumberField*>(QStringLiteral("designPolygonSides"));
    ASSERT_TRUE(text && sides);
    struct Case { T tool; bool text, sides; };
    const Case cases[] = {{T::pick, false, false},       {T::artisticText, true, false}, {T::paragraphText, true, false},
                          {T::polygon, false, true},     {T::star, false, true},         {T::complexStar, false, true},
                          {T::rectangle, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.tool).toStdString());
        d.selectTool(c.tool);
        settle();
        EXPECT_EQ(text->isVisibleTo(&bar), c.text);
        EXPECT_EQ(sides->isVisibleTo(&bar), c.sides);
    }
    // An armed circuit part places no text or polygon.
    d.selectTool(T::polygon);
    d.selectCircuitTool(CircuitKind::resistor);
    settle();
    EXPECT_FALSE(sides->isVisibleTo(&bar));

    // The words typed are the words placed.
    d.selectTool(T::artisticText);
    settle();
    EXPECT_EQ(text->text(), QStringLiteral("Text"));
    text->setText(QString());
    text->setFocus();
    text->insert(QStringLiteral("LED 5 V"));
    emit text->textEdited(text->text());
    EXPECT_EQ(d.props().textContent(), QStringLiteral("LED 5 V"));
    click(d, {100, 100});
    EXPECT_EQ(last(d).text, QStringLiteral("LED 5 V"));

    // The sides typed are the sides drawn; a count past the limits shows as kept.
    d.selectTool(T::polygon);
    settle();
    sides->setText(QStringLiteral("8"));
    emit sides->returnPressed();
    EXPECT_EQ(d.props().polygonSides(), 8);
    drag(d, {200, 200}, {300, 300});
    EXPECT_EQ(last(d).sides, 8);
    sides->setText(QStringLiteral("2"));
    emit sides->returnPressed();
    EXPECT_EQ(d.props().polygonSides(), 3);
    EXPECT_EQ(sides->text(), QStringLiteral("3"));
}
