/*
 * Checks aligning the selection to an edge or centre line. With two or more objects selected, each
 * one moves to the matching edge of the union of their frames, locked objects included, and path
 * points move with their frame. With one object selected, each call centres it on the page along
 * one axis. With none selected, nothing changes, not even the status or tag.
 */
#include "DesignGestureFixture.h"

using namespace designtest;
using E = DesignViewModel::AlignEdge;

TEST(DesignAlignEdges, EdgesOfTheUnion) {
    struct Case {
        E edge;
        QRectF first, second;
    };
    // Two objects: (10, 0, 20, 30) and (50, 70, 40, 30); union 10…90 × 0…100.
    const Case cases[] = {
        {E::left, {10, 0, 20, 30}, {10, 70, 40, 30}},
        {E::right, {70, 0, 20, 30}, {50, 70, 40, 30}},
        {E::top, {10, 70, 20, 30}, {50, 70, 40, 30}},
        {E::bottom, {10, 0, 20, 30}, {50, 0, 40, 30}},
        {E::centerX, {40, 0, 20, 30}, {30, 70, 40, 30}},
        {E::centerY, {10, 35, 20, 30}, {50, 35, 40, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.edge));
        DesignViewModel d;
        // The second object is locked, yet the expected frames show it moving like any other.
        VectorObject locked = rect(50, 70, 40, 30);
        locked.locked = true;
        add(d, {rect(10, 0, 20, 30), locked});
        select(d, {at(d, 0).id, at(d, 1).id});
        d.alignSelected(c.edge);
        EXPECT_EQ(at(d, 0).frame(), c.first);
        EXPECT_EQ(at(d, 1).frame(), c.second);
        EXPECT_EQ(d.statusText(), QStringLiteral("Aligned selection"));
        EXPECT_EQ(d.lastToolAction(), QStringLiteral("align"));
    }
}

TEST(DesignAlignEdges, PathsTravelWithTheirFrame) {
    DesignViewModel d;
    add(d, {path({{15, 0}, {35, 10}}), rect(0, 50, 10, 10)});
    select(d, {at(d, 0).id, at(d, 1).id});
    d.alignSelected(E::left);
    // The union starts at x 0 and the path's frame at 15, so every point shifts by −15.
    EXPECT_TRUE(samePoints(at(d, 0).points, {{0, 0}, {20, 10}}));
}

TEST(DesignAlignEdges, OneObjectIsCentredOnThePageAndNoneDoesNothing) {
    DesignViewModel d;
    add(d, {rect(0, 0, 20, 10)});
    d.statusText = QStringLiteral("before");
    d.alignSelected(E::right);
    EXPECT_EQ(d.statusText(), QStringLiteral("before"));
    EXPECT_TRUE(d.lastToolAction().isEmpty());
    select(d, {at(d, 0).id});
    const QSizeF page = d.document().pageSizePoints();
    d.alignSelected(E::centerX);
    EXPECT_DOUBLE_EQ(at(d, 0).x, (page.width() - 20) / 2);
    EXPECT_DOUBLE_EQ(at(d, 0).y, 0);
    d.alignSelected(E::left);
    EXPECT_DOUBLE_EQ(at(d, 0).y, (page.height() - 10) / 2);
    EXPECT_EQ(d.statusText(), QStringLiteral("Aligned to page center"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("alignPage"));
}
