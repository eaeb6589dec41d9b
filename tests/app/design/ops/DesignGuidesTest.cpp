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

// A drag keeps what it found between pointer moves; the guides of every step
// are still those of the page as it is, whatever else changed in between: a
// wire rubber-banded after a moving part, an object edited by name, an object
// edited without.
TEST(DesignDynamicGuides, EveryDragStepFindsWhatAFreshLookFinds) {
    auto junction = [](double x, double y) {
        VectorObject o(VectorShapeKind::circuit, x, y, 10, 10);
        o.circuitKind = CircuitKind::junction;
        o.ports = DesignViewModel::defaultPorts(CircuitKind::junction, 2);
        return o;
    };
    DesignViewModel d;
    d.setSnapToGrid(false);
    // A (moving) wired to B; M's top 1 pt above the wire's bottom, N's right
    // 1 pt short of R's left. Fillers (later in the walk) put other lines all
    // around.
    const VectorObject a = junction(95, 95), b = junction(295, 195);
    const VectorObject m = rect(-400, 91, 50, 10), n = rect(349, -700, 50, 10), r = rect(400, -1000, 30, 10);
    add(d, {a, b, m, n, r});
    d.commitWire({{100, 100}, {300, 200}}, WirePortPick{a.id, a.ports[0].id}, WirePortPick{b.id, b.ports[0].id});
    const QUuid wire = d.document().objects.back().id;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> quarter(0, 2400);
    std::vector<VectorObject> fillers;
    for (int i = 0; i < 300; ++i) fillers.push_back(rect(quarter(rng) * 0.25, 3000 + i * 20, quarter(rng) * 0.05, 5));
    add(d, fillers);
    d.selection().selectedIDs = QSet<QUuid>{a.id, m.id, n.id};
    const int rAt = d.document().indexOf(r.id), wireAt = d.document().indexOf(wire);
    const QPointF start(100, 100);
    d.beginMoveSession(start);
    for (int step = 0; step <= 24; ++step) {
        // R goes far (past many fillers' lines) and comes back a little on.
        const double rMove = step % 3 == 1 ? 150 : step % 3 == 2 ? -149.25 : 0;
        if (rMove != 0) d.page().mutateObjects({r.id}, [&](VectorDocument& doc) { doc.objects[size_t(rAt)].x += rMove; });
        if (step == 12) d.page().document.mutate([&](VectorDocument& doc) { doc.objects[size_t(rAt)].x -= 0.5; });
        d.updatePickMove(start + QPointF(0.25 * step, 0.25 * (step % 5)));

        const VectorObject& movedA = d.document().objects[0];
        EXPECT_EQ(d.document().objects[size_t(wireAt)].points.front(), movedA.portPagePoint(movedA.ports[0])) << step;
        DesignViewModel fresh;
        add(fresh, d.document().objects);
        fresh.selection().selectedIDs = d.selectedIDs();
        fresh.rubberBandConnectedWires();
        EXPECT_EQ(fresh.document().objects[size_t(wireAt)].frame(), d.document().objects[size_t(wireAt)].frame()) << step;
        fresh.refreshDynamicGuides();
        const std::vector<DynamicGuide> expected = fresh.selection().dynamicGuides();
        EXPECT_EQ(d.selection().dynamicGuides(), expected) << "step " << step;
        // The wire's bottom makes a guide, and R's left when R is back.
        const double wireBottom = d.document().objects[size_t(wireAt)].y, rLeft = d.document().objects[size_t(rAt)].x;
        EXPECT_TRUE(std::ranges::count(expected, DynamicGuide{G::horizontal, wireBottom}) == 1) << step;
        if (step % 3 != 1) EXPECT_TRUE(std::ranges::count(expected, DynamicGuide{G::vertical, rLeft}) == 1) << step;
    }
}
