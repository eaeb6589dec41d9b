/*
 * Checks that a RadioList keeps exactly one choice checked, matching a bound int index, and writes
 * the index of a clicked choice back to it.
 */
#include "app/core/widgets/RadioList.h"
#include "platform/observation/Published.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
struct RadioListOwner : ObservableObject {
    Published<int> mode{this, 0};
};
}  // namespace

TEST(RadioList, OneChoiceFollowsAndWritesTheIndex) {
    RadioListOwner o;
    RadioList list({QStringLiteral("Blur"), QStringLiteral("Lens Blur"), QStringLiteral("Median")},
                   Binding<int>::to(o.mode, &o));
    // The owner's mode starts at 0, so the first choice is checked as soon as the list is built.
    EXPECT_TRUE(list.choice(0)->isChecked());
    list.choice(2)->click();
    EXPECT_EQ(o.mode(), 2);
    EXPECT_FALSE(list.choice(0)->isChecked());
    o.mode = 1;
    QCoreApplication::processEvents();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list.choice(i)->isChecked(), i == 1);
}
