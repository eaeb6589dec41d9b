/*
 * Tests NumberField, which parses and formats numbers in a given locale and widens to show long
 * values, and NumberRow, which ties a field, a slider and up and down steppers to one
 * Published<double>. Typed values are stored even outside the range, while the stepper and the
 * slider keep to it. The Row fixture builds the owner and the row, sets the start value, and
 * processes events so the row shows that value before the test reads it. type() enters text the
 * way a user would: it marks the text modified and presses Return.
 */
#include "app/core/widgets/DoubleSlider.h"
#include "app/core/widgets/NumberField.h"
#include "app/core/widgets/NumberRow.h"
#include "platform/observation/Published.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QTest>
#include <tuple>
#include <gtest/gtest.h>

#include <optional>

namespace {

struct NumberRowOwner : ObservableObject {
    Published<double> value{this, 28};
};

struct Row {
    NumberRowOwner owner;
    NumberRow row;
    // owner is declared before row, so it is built first and destroyed last, and the binding never
    // outlives the value it refers to.
    Row(double lo, double hi, double start) : row(spec(lo, hi), Binding<double>::to(owner.value, &owner)) {
        owner.value = start;
        QCoreApplication::processEvents();
    }
    static NumberRow::Spec spec(double lo, double hi) {
        NumberRow::Spec s;
        s.label = QStringLiteral("Brush Size");
        s.lo = lo;
        s.hi = hi;
        return s;
    }
    void type(const QString& text) {
        row.field()->setText(text);
        // Commits only happen for modified text, as the last test shows, so setText alone would
        // not be committed.
        row.field()->setModified(true);
        QTest::keyClick(row.field(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST(NumberField, TakesFiniteNumbersInTheLocaleOnly) {
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Case {
        const char* text;
        const QLocale* locale;
        std::optional<double> parsed;
    };
    const Case cases[] = {
        {"12", &en, 12},       {" 28.5 ", &en, 28.5}, {"-180", &en, -180},  {"1,000", &en, 1000},
        {"28,5", &de, 28.5},   {"inf", &en, {}},      {"nan", &en, {}},     {"1e999", &en, {}},
        {"-inf", &en, {}},     {"abc", &en, {}},      {"", &en, {}},        {"12px", &en, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberField::parse(QString::fromLatin1(c.text), *c.locale), c.parsed) << c.text;
    }
}

TEST(NumberField, ShowsWholeNumbersWithoutAMinusZero) {
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // With 0 decimals, values round to the nearest whole number, and -0.3 shows as "0", not "-0".
    EXPECT_EQ(NumberField::format(28.6, 0, en), "29");
    EXPECT_EQ(NumberField::format(45.4, 0, en), "45");
    EXPECT_EQ(NumberField::format(-0.3, 0, en), "0");
    EXPECT_EQ(NumberField::format(-180, 0, en), "-180");
    EXPECT_EQ(NumberField::format(12.25, 1, en), "12.3");
    // As many digits as the value needs.
    const QLocale de(QLocale::German, QLocale::Germany);
    // Decimals of -1 give as many digits as the value needs, using the locale's marks: "1,000" in
    // English and "0,125" in German.
    const std::tuple<double, const QLocale*, const char*> shortest[] = {
        {96.5, &en, "96.5"}, {1000, &en, "1,000"}, {-0.0, &en, "0"}, {0.125, &de, "0,125"}, {48, &de, "48"}};
    for (const auto& [v, locale, shown] : shortest) EXPECT_EQ(NumberField::format(v, -1, *locale), shown) << v;
}

// The field stores what is typed; the stepper and the slider keep to the range.
TEST(NumberField, ALargeNumberShowsItsFirstDigitsNotOnlyItsTail) {
    // The field starts 64 pixels wide and, as the checks below require, may grow to no more than 3
    // * 64.
    NumberField field(64, 3);
    field.show();
    struct Case {
        double value;
        bool widens, tooltip;
    } cases[] = {{10, false, false}, {123456.789, true, false}, {1.5e30, true, true}, {2, false, false}};
    for (const Case& c : cases) {
        field.showValue(c.value);
        const int need = field.fontMetrics().horizontalAdvance(field.text());
        EXPECT_EQ(field.width() > 64, c.widens) << c.value;
        EXPECT_LE(field.width(), 3 * 64) << c.value;
        if (c.tooltip) {
            EXPECT_EQ(field.toolTip(), field.text()) << c.value;
            // With the cursor at 0, the leading digits are the ones in view.
            EXPECT_EQ(field.cursorPosition(), 0) << "the first digits show";
        } else {
            // The 6 pixels leave room for the frame around the text.
            EXPECT_LT(need, field.width() - 6) << c.value << ": the whole number fits";
            EXPECT_TRUE(field.toolTip().isEmpty()) << c.value;
        }
    }
}

TEST(NumberRow, TypedValuesPassTheRangeThatStepperAndSliderKeep) {
    struct Case {
        double lo, hi, start;
        const char* typed;
        double stored, afterStepUp, afterStepDown;
    };
    // For brush size 1 to 200 with 500 typed: 500 is stored, the up step leaves it at 500, and the
    // down step gives 200. For opacity with 0 typed, both steps give 1, the bottom of the range.
    const Case cases[] = {
        {1, 200, 28, "500", 500, 500, 200},   // brush size typed above its range: up is spent, down lands in range
        {1, 100, 50, "0", 0, 1, 1},           // opacity typed below: the stepper lifts it into range
        {-180, 180, 0, "270", 270, 270, 180}, // draw angle
    };
    for (const Case& c : cases) {
        Row r(c.lo, c.hi, c.start);
        r.type(QString::fromLatin1(c.typed));
        EXPECT_EQ(r.owner.value(), c.stored) << c.typed;
        EXPECT_EQ(r.row.field()->text(), QString::fromLatin1(c.typed)) << "shown as stored";
        // The slider cannot go past its ends, so it rests at the clamped value while the field
        // shows the stored one.
        EXPECT_EQ(r.row.slider()->doubleValue(), std::clamp(c.stored, c.lo, c.hi)) << "the slider rests at its end";

        r.row.stepUp()->click();
        EXPECT_EQ(r.owner.value(), c.afterStepUp) << c.typed;
        // Lets the row catch up with the first step before the second click.
        QCoreApplication::processEvents();
        r.row.stepDown()->click();
        EXPECT_EQ(r.owner.value(), c.afterStepDown) << c.typed;
    }
}

TEST(NumberRow, RefusedTextShowsTheStoredValueAgain) {
    for (const char* bad : {"inf", "nan", "1e999", "twelve"}) {
        Row r(1, 200, 28);
        r.type(QString::fromLatin1(bad));
        // Refused text leaves the stored 28 untouched and puts "28" back in the field.
        EXPECT_EQ(r.owner.value(), 28) << bad;
        EXPECT_EQ(r.row.field()->text(), "28") << bad;
    }
}

TEST(NumberRow, SliderEndsStoreTheExactRangeEnds) {
    Row r(-180, 180, 0);
    // The slider's extreme steps map exactly onto the range ends. The midpoint step gives 0 for
    // -180 to 180.
    r.row.slider()->setValue(DoubleSlider::steps);
    EXPECT_EQ(r.owner.value(), 180);
    r.row.slider()->setValue(0);
    EXPECT_EQ(r.owner.value(), -180);
    r.row.slider()->setValue(DoubleSlider::steps / 2);
    EXPECT_EQ(r.owner.value(), 0);
}

TEST(NumberRow, FollowsTheValueWithoutEchoingIt) {
    Row r(1, 100, 45.4);
    int writes = 0;
    // Counts every change signal, so any write-back from the row while it displays the value would
    // show up.
    QObject::connect(&r.owner, &ObservableObject::changed, [&] { ++writes; });
    r.owner.value = 46.4;
    QCoreApplication::processEvents();
    EXPECT_EQ(writes, 1) << "showing the value writes nothing back";
    // The value 46.4 shows as "46".
    EXPECT_EQ(r.row.field()->text(), "46");
    r.owner.value = 100;
    QCoreApplication::processEvents();
    // At 100, the top of the range, the up stepper is disabled while the down stepper stays
    // enabled.
    EXPECT_FALSE(r.row.stepUp()->isEnabled()) << "the stepper stops at the top of its range";
    EXPECT_TRUE(r.row.stepDown()->isEnabled());
}

TEST(NumberRow, LeavingTheFieldCommitsWhatWasTyped) {
    Row r(1, 200, 28);
    r.row.field()->setText(QStringLiteral("64"));
    r.row.field()->setModified(true);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // Losing focus commits the modified text just as Return does.
    QCoreApplication::sendEvent(r.row.field(), &out);
    EXPECT_EQ(r.owner.value(), 64);

    // Leaving an untouched field writes nothing.
    r.owner.value = 30;
    QCoreApplication::processEvents();
    int writes = 0;
    QObject::connect(&r.owner, &ObservableObject::changed, [&] { ++writes; });
    // The field is no longer modified after the value was shown, so a second focus-out writes
    // nothing.
    QCoreApplication::sendEvent(r.row.field(), &out);
    EXPECT_EQ(writes, 0);
}
