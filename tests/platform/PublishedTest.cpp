#include "platform/observation/Published.h"
#include "platform/observation/RefreshCoalescer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
struct Counter : ObservableObject {
    Published<int> value{this, 1};
    Published<bool> flag{this, false};
};
}  // namespace

TEST(Published, EqualAssignmentIsSilentDifferentNotifiesMutateAlwaysNotifies) {
    Counter c;
    QSignalSpy will(&c, &ObservableObject::willChange);
    QSignalSpy did(&c, &ObservableObject::changed);
    c.value = 1;
    EXPECT_EQ(did.count(), 0);
    c.value = 2;
    EXPECT_EQ(did.count(), 1);
    EXPECT_EQ(will.count(), 1);
    EXPECT_EQ(c.value(), 2);
    c.flag.mutate([](bool& b) { b = b; });
    EXPECT_EQ(did.count(), 2);
    c.flag.mutate([](bool& b) { b = !b; });
    EXPECT_TRUE(c.flag());
    EXPECT_EQ(did.count(), 3);
}

TEST(Published, ViewsRefreshOncePerEventLoopTurn) {
    Counter c;
    int refreshes = 0;
    RefreshCoalescer coalescer(&c, [&] { ++refreshes; });
    for (int i = 0; i < 10; ++i) c.value = i + 10;
    EXPECT_EQ(refreshes, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 1);
    c.flag = true;
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 2);
}
