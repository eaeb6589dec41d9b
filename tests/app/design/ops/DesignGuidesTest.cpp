#include "DesignOpsFixture.h"

#include <cmath>
#include <limits>
#include <random>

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

// The guides found through sorted lines are those of the walk over every
// pair of a moving and a staying object, in the same order: pages dense
// with edges on a quarter-point lattice, so reaches and merges tie exactly.
TEST(DesignDynamicGuides, SortedLinesFindWhatTheWalkOverEveryPairFinds) {
    auto walk = [](const std::vector<VectorObject>& objects, const QSet<QUuid>& moving) {
        std::vector<DynamicGuide> kept;
        auto offer = [&](double a, double b, G o) {
            if (!(std::abs(a - b) <= 2)) return;
            for (const DynamicGuide& g : kept)
                if (g.orientation == o && std::abs(g.position - b) < 0.5) return;
            kept.push_back({o, b});
        };
        for (const VectorObject& m : objects) {
            if (!moving.contains(m.id)) continue;
            for (const VectorObject& s : objects) {
                if (moving.contains(s.id)) continue;
                const double al = m.x, ar = m.x + m.width, ac = m.x + m.width / 2, ab = m.y, at = m.y + m.height,
                             am = m.y + m.height / 2;
                const double bl = s.x, br = s.x + s.width, bc = s.x + s.width / 2, bb = s.y, bt = s.y + s.height,
                             bm = s.y + s.height / 2;
                offer(al, bl, G::vertical), offer(al, br, G::vertical), offer(ar, bl, G::vertical);
                offer(ar, br, G::vertical), offer(ac, bc, G::vertical);
                offer(ab, bb, G::horizontal), offer(ab, bt, G::horizontal), offer(at, bb, G::horizontal);
                offer(at, bt, G::horizontal), offer(am, bm, G::horizontal);
            }
        }
        return kept;
    };
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> quarter(0, 400), size(0, 120);
    for (int page = 0; page < 20; ++page) {
        std::vector<VectorObject> objects;
        QSet<QUuid> moving;
        for (int i = 0; i < 150; ++i) {
            objects.push_back(rect(quarter(rng) * 0.25, quarter(rng) * 0.25, size(rng) * 0.25, size(rng) * 0.25));
            if (i % 9 == 0) moving.insert(objects.back().id);
        }
        if (page == 0) objects[3].x = std::numeric_limits<double>::infinity();
        if (page == 1) objects[4].width = std::numeric_limits<double>::quiet_NaN();
        DesignViewModel d;
        add(d, objects);
        d.selection().selectedIDs = moving;
        d.refreshDynamicGuides();
        const std::vector<DynamicGuide> expected = walk(objects, moving);
        EXPECT_EQ(d.selection().dynamicGuides(), expected) << "page " << page;
        EXPECT_FALSE(expected.empty());
        // Again with one staying object moved: what was kept must not be reused.
        objects[1].x += 3.25;
        if (moving.contains(objects[1].id)) continue;
        d.page().document.mutate([&](VectorDocument& doc) { doc.objects[1].x += 3.25; });
        d.refreshDynamicGuides();
        EXPECT_EQ(d.selection().dynamicGuides(), walk(objects, moving)) << "page " << page << " after a change";
    }
}
