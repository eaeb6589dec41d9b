#include "DesignOpsFixture.h"

using namespace designtest;

namespace {
using G = GuidelineOrientation;
std::vector<DynamicGuide> guidesFor(const std::vector<VectorObject>& objects, std::initializer_list<int> moving) {
    DesignViewModel d;
    add(d, objects);
    QSet<QUuid> ids;
    for (int i : moving) ids.insert(objects[size_t(i)].id);
    d.selection().selectedIDs = ids;
    d.refreshDynamicGuides();
    return d.selection().dynamicGuides();
}
}  // namespace

TEST(DesignDynamicGuides, EdgesAndCentresWithinTwoPointsAlign) {
    struct Case {
        const char* what;
        std::vector<VectorObject> objects;
        std::initializer_list<int> moving;
        std::vector<DynamicGuide> expected;
    };
    const Case cases[] = {
        {"right meets left", {rect(100, 0, 50, 10), rect(151, 300, 50, 10)}, {0}, {{G::vertical, 151}}},
        {"exactly 2 apart", {rect(100, 0, 50, 10), rect(152, 300, 50, 10)}, {0}, {{G::vertical, 152}}},
        {"2.01 apart", {rect(100, 0, 50, 10), rect(152.01, 300, 50, 10)}, {0}, {}},
        {"0.3 apart merge", {rect(100, 0, 10, 10), rect(101, 300, 30, 10), rect(101.3, 500, 60, 10)}, {0}, {{G::vertical, 101}}},
        {"both orientations", {rect(100, 100, 10, 10), rect(300, 100, 10, 10)}, {0},
         {{G::horizontal, 100}, {G::horizontal, 110}, {G::horizontal, 105}}},
        {"two movers, one guide", {rect(0, 0, 10, 10), rect(0, 50, 20, 10), rect(0.5, 300, 40, 10)}, {0, 1}, {{G::vertical, 0.5}}},
        {"everything selected", {rect(0, 0, 10, 10), rect(0, 0, 10, 10)}, {0, 1}, {}},
        {"nothing selected", {rect(0, 0, 10, 10), rect(0, 0, 10, 10)}, {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(guidesFor(c.objects, c.moving), c.expected) << c.what;
}

TEST(DesignDynamicGuides, ClearingTheDragSessionEmptiesThem) {
    DesignViewModel d;
    const VectorObject a = rect(0, 0, 10, 10);
    add(d, {a, rect(0, 100, 10, 10)});
    select(d, {a.id});
    d.refreshDynamicGuides();
    EXPECT_FALSE(d.selection().dynamicGuides().empty());
    d.clearDragSession();
    EXPECT_TRUE(d.selection().dynamicGuides().empty());
}
