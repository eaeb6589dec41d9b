/*
 * Checks that a PresetCircles row marks the preset that matches its bound value, and that clicking
 * a circle writes that preset back through the binding. Each row is built over a Binding to a
 * Published value on an ObservableObject owner, so the row both reads and writes the owner's
 * value.
 */
#include "app/core/widgets/PresetCircles.h"
#include "platform/observation/Published.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
struct PresetCirclesOwner : ObservableObject {
    Published<double> value{this, 28};
};
}  // namespace

TEST(PresetCircles, SelectionThresholds) {
    using K = PresetCircles::Kind;
    struct Case {
        K kind;
        double value;
        int selected;  // index into the kind's presets, or -1
    };
    // Each value sits just inside or on the edge of a match. For example, 4.4 selects size preset
    // 0 while 4.5 selects none, and 99.5 selects hardness preset 4 while 99 selects none.
    const Case cases[] = {
        {K::sizes, 4.4, 0},      {K::sizes, 4.5, -1},     {K::sizes, 10.4, 1},     {K::sizes, 10.5, -1},
        {K::sizes, 9.5, -1},     {K::sizes, 28, -1},      {K::sizes, 72, 4},       {K::hardness, 99.5, 4},
        {K::hardness, 99, -1},   {K::hardness, 49.5, 2},  {K::hardness, 51, -1},   {K::hardness, 10, 0},
    };
    for (const Case& c : cases) {
        PresetCirclesOwner o;
        o.value = c.value;
        PresetCircles row(c.kind, c.kind == K::sizes ? PresetCircles::sizePresets() : PresetCircles::hardnessPresets(),
                          Binding<double>::to(o.value, &o));
        EXPECT_EQ(row.selectedIndex(), c.selected) << int(c.kind) << " " << c.value;
    }
}

TEST(PresetCircles, RingsGrowWithThePresetAndAClickSetsIt) {
    const double sides[] = {6.8, 8, 10, 14, 20.4};
    for (size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(PresetCircles::ringSide(PresetCircles::sizePresets()[i]), sides[i]);

    PresetCirclesOwner o;
    // The row starts at the owner's value of 28, which the threshold table shows selects no size
    // preset. Clicking circle 3 then writes 40 and selects it.
    PresetCircles row(PresetCircles::Kind::sizes, PresetCircles::sizePresets(), Binding<double>::to(o.value, &o));
    row.button(3)->click();
    EXPECT_EQ(o.value(), 40);
    EXPECT_EQ(row.selectedIndex(), 3);
    // The value is set outside the row, and the selection is read only after queued events run, so
    // any deferred update reaches the row first.
    o.value = 72;
    QCoreApplication::processEvents();
    EXPECT_EQ(row.selectedIndex(), 4) << "follows a value set elsewhere";
}
