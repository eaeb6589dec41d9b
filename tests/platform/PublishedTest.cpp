#include "platform/observation/Published.h"
#include "platform/observation/PublishedWithEffect.h"
#include "platform/observation/RefreshCoalescer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {
struct Counter : ObservableObject {
    Published<int> value{this, 1};
    Published<bool> flag{this, false};
};

// Records each effect with how many change notifications preceded it.
struct Reacting : ObservableObject {
    int notified = 0;
    std::vector<std::tuple<int, int, int>> effects;  // old, new, notifications so far
    PublishedWithEffect<int> value{this, 1, [this](const int& o, const int& n) { effects.emplace_back(o, n, notified); }};
    Reacting() { connect(this, &ObservableObject::changed, [this] { ++notified; }); }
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

TEST(PublishedWithEffect, TheEffectFollowsEveryChangeAfterObserversHeardOfIt) {
    Reacting r;
    r.value = 1;
    EXPECT_TRUE(r.effects.empty()) << "an equal value is no change";
    r.value = 5;
    r.value.mutate([](int& v) { v += 1; });
    r.value.mutate([](int&) {});
    r.value.setSilently(9);
    using E = std::tuple<int, int, int>;
    EXPECT_EQ(r.effects, (std::vector<E>{E{1, 5, 1}, E{5, 6, 2}, E{6, 6, 3}}));
    EXPECT_EQ(r.value(), 9);
    EXPECT_EQ(r.notified, 3);
}
