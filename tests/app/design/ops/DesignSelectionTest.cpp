/*
 * Checks how the model finds and fills its selection: hit testing with a 4 pt margin,
 * ensureSelection's fallbacks, pair selection by nearest centres, and the origins a move or
 * free-transform session records. Objects are rectangles given as x, y, width and height in page
 * points, so every centre and distance below follows from those numbers.
 */
#include "DesignOpsFixture.h"

using namespace designtest;

// a spans 100 to 150 and b spans 120 to 170 on both axes. A point hits when it lies within 4 pt of
// a frame, and where frames overlap the later object wins.
TEST(DesignSelection, HitTestGrowsTheFrameByFourPointsAndPrefersTheTopmost) {
    DesignViewModel d;
    const VectorObject a = rect(100, 100, 50, 50), b = rect(120, 120, 50, 50);
    add(d, {a, b});
    struct Case { QPointF p; std::optional<QUuid> hit; };
    const Case cases[] = {
        {{97, 125}, a.id},    // 3 pt left of a
        {{95, 125}, {}},      // 5 pt left of a
        {{125, 203}, {}},     // 33 pt above b's top edge
        {{125, 173}, b.id},   // 3 pt above b
        {{130, 130}, b.id},   // overlap: the later object
        {{110, 110}, a.id},
    };
    for (const Case& c : cases) {
        const auto hit = d.hitTest(c.p);
        EXPECT_EQ(hit ? std::optional<QUuid>(hit->id) : std::nullopt, c.hit) << c.p.x() << "," << c.p.y();
    }
    // A frame of negative size is normalised first.
    DesignViewModel n;
    // The frame from (50, 50) with size −20 covers 30 to 50 once normalised, so (40, 40) lies
    // inside.
    const VectorObject flipped = rect(50, 50, -20, -20);
    add(n, {flipped});
    ASSERT_TRUE(n.hitTest({40, 40}));
}

TEST(DesignSelection, EnsureSelectionFallsBackToTheNearestCentreThenTheOnlyObject) {
    {   // already selected: true at once, far from it
        DesignViewModel d;
        const VectorObject a = rect(0, 0, 10, 10);
        add(d, {a, rect(500, 500, 10, 10)});
        select(d, {a.id});
        EXPECT_TRUE(d.ensureSelection({900, 900}, 64));
        EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{a.id});
    }
    {   // within 64 pt: nearest centre; exact tie → topmost
        DesignViewModel d;
        const VectorObject left = rect(0, 0, 20, 20), right = rect(60, 0, 20, 20);
        add(d, {left, right});
        // The centres are (10, 10) and (70, 10). From (35, 10) they lie 25 and 35 away, so left
        // wins. From (40, 10) both lie 30 away, and the later right one wins.
        ASSERT_TRUE(d.ensureSelection({35, 10}, 64));
        EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{left.id});
        d.selection().selectedIDs = {};
        ASSERT_TRUE(d.ensureSelection({40, 10}, 64));
        EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{right.id});
        // Selecting also fills the fields: x = 60 pt is 60 × 25.4 / 72 ≈ 21.17 mm.
        EXPECT_DOUBLE_EQ(d.props().propX(), 60 * 25.4 / 72);
    }
    {   // one object far away: selected; two far away: nothing
        DesignViewModel one;
        const VectorObject a = rect(0, 0, 10, 10);
        add(one, {a});
        // A lone object is selected however far the point is, while two far objects leave nothing
        // selected and the call returns false.
        EXPECT_TRUE(one.ensureSelection({700, 700}, 64));
        EXPECT_EQ(one.selectedIDs(), QSet<QUuid>{a.id});
        DesignViewModel two;
        add(two, {rect(0, 0, 10, 10), rect(20, 0, 10, 10)});
        EXPECT_FALSE(two.ensureSelection({700, 700}, 64));
        EXPECT_TRUE(two.selectedIDs().isEmpty());
    }
}

TEST(DesignSelection, PairSelectionTakesTheTwoNearestCentres) {
    DesignViewModel d;
    const VectorObject a = rect(0, 0, 10, 10), b = rect(100, 0, 10, 10), c = rect(130, 0, 10, 10);
    add(d, {a, b, c});
    select(d, {a.id});
    // The centres sit at x = 5, 105 and 135. From 120 the distances are 115, 15 and 15, so b and c
    // replace the single selection of a.
    d.ensurePairSelection({120, 5});
    EXPECT_EQ(d.selectedIDs(), (QSet<QUuid>{b.id, c.id}));
    // More than one selected already: nothing changes.
    select(d, {a.id, c.id});
    d.ensurePairSelection({105, 5});
    EXPECT_EQ(d.selectedIDs(), (QSet<QUuid>{a.id, c.id}));
}

TEST(DesignSelection, SelectedObjectOfAGoneIdIsAbsentAndSessionsRecordOrigins) {
    DesignViewModel d;
    const VectorObject frameOnly = rect(5, 6, 10, 10);
    const VectorObject withPoints = path({{0, 0}, {10, 0}, {10, 10}});
    add(d, {frameOnly, withPoints});
    select(d, {QUuid::createUuid()});
    // An id that is not in the document yields no selected object.
    EXPECT_FALSE(d.selectedObject());
    select(d, {frameOnly.id, withPoints.id});
    d.beginMoveSession({1, 2});
    const DesignDragSession& s = d.selection().drag;
    EXPECT_EQ(s.moveStart, QPointF(1, 2));
    // Every selected object gets a frame origin, but only the object with points gets point
    // origins.
    EXPECT_EQ(s.moveOrigins.size(), 2);
    EXPECT_EQ(s.moveOrigins.value(frameOnly.id), QPointF(5, 6));
    EXPECT_EQ(s.movePointOrigins.size(), 1);
    EXPECT_TRUE(s.movePointOrigins.contains(withPoints.id));
    d.beginFreeTransformSession({3, 4});
    EXPECT_EQ(s.freeTransformBases.size(), 2);
    EXPECT_EQ(s.freeTransformBases.value(frameOnly.id).w, 10);
    // Free-transform bases hold each object's frame, here with width 10, and the session starts in
    // move mode.
    EXPECT_EQ(s.freeTransformMode, FreeTransformMode::move);
}
