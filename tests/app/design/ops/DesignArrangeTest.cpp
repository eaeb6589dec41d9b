/*
 * Exercises the arrange operations: centring on the page, even distribution, front/back ordering,
 * duplicating and deleting. Each case checks the resulting object order and frames. It also checks
 * the status text, and the lastToolAction tag that each operation sets or leaves alone.
 */
#include "DesignOpsFixture.h"

using namespace designtest;

namespace {
QStringList names(const DesignViewModel& d) {
    QStringList out;
    for (const VectorObject& o : d.document().objects) out << o.name;
    return out;
}
// Builds n rectangles of 5 × 5 at x 10, 20, … named "1" to "n", so the object order can be read as
// a string of names.
std::vector<VectorObject> numbered(int n) {
    std::vector<VectorObject> out;
    for (int i = 1; i <= n; ++i) {
        out.push_back(rect(i * 10, 0, 5, 5));
        out.back().name = QString::number(i);
    }
    return out;
}
}  // namespace

TEST(DesignArrange, CentringOnThePageMovesFrameAndPoints) {
    DesignViewModel d;
    const VectorObject r = rect(0, 0, 100, 50);
    const VectorObject p = path({{0, 0}, {10, 0}, {10, 10}});
    add(d, {r, p});
    select(d, {r.id, p.id});
    d.alignSelection(true, true);
    // The default page is about 850.39 × 566.93 pt and the selection's union is 100 × 50. So x =
    // (850.39 − 100) / 2 ≈ 375.20 and y = (566.93 − 50) / 2 ≈ 258.46.
    EXPECT_NEAR(at(d, 0).x, 375.20, 0.005);
    EXPECT_NEAR(at(d, 0).y, 258.46, 0.005);
    // The path's first point still sits on its frame origin, showing that the points moved with
    // the frame.
    EXPECT_EQ(at(d, 1).points.front(), QPointF(at(d, 1).x, at(d, 1).y));
    EXPECT_EQ(d.statusText(), "Aligned to page center");
    EXPECT_EQ(d.lastToolAction(), "alignPage");
    // One axis only.
    DesignViewModel h;
    const VectorObject o = rect(3, 4, 10, 10);
    add(h, {o});
    select(h, {o.id});
    // nullopt leaves an axis untouched, so y stays 4. Even false/false still sets the "alignPage"
    // tag.
    h.alignSelection(true, std::nullopt);
    EXPECT_EQ(at(h, 0).y, 4);
    h.alignSelection(false, false);
    EXPECT_EQ(h.lastToolAction(), "alignPage");
    // Empty selection: not a word.
    DesignViewModel e;
    e.alignSelection(true, true);
    EXPECT_TRUE(e.lastToolAction().isEmpty());
}

TEST(DesignArrange, DistributeSpacesEvenlyOrRefuses) {
    DesignViewModel d;
    auto objs = std::vector<VectorObject>{rect(100, 0, 20, 20), rect(0, 7, 20, 20), rect(10, 9, 20, 20)};
    add(d, objs);
    select(d, {objs[0].id, objs[1].id});
    d.distributeSelected(true);
    // Two objects are too few: the operation sets only a status and no tag.
    EXPECT_EQ(d.statusText(), "Distribute needs \u22653 selected objects");
    EXPECT_TRUE(d.lastToolAction().isEmpty());
    select(d, {objs[0].id, objs[1].id, objs[2].id});
    d.distributeSelected(true);
    // Sorted by x, the outer objects stay at 0 and 100. The span 0..120 minus 60 of widths leaves
    // two gaps of 30, so the middle object starts at 0 + 20 + 30 = 50.
    EXPECT_EQ(at(d, 1).x, 0);
    EXPECT_EQ(at(d, 2).x, 50);
    EXPECT_EQ(at(d, 0).x, 100);
    EXPECT_EQ(at(d, 2).y, 9);  // cross axis untouched
    EXPECT_EQ(d.statusText(), "Distributed horizontally");
    EXPECT_EQ(d.lastToolAction(), "distributeH");
    // Wider than the span: a negative gap, even overlap.
    DesignViewModel w;
    // All three sit at y 0 with height 5, so their summed height of 15 exceeds the vertical span
    // of 5. The gap is negative, yet the call still runs and sets its tag.
    auto wide = std::vector<VectorObject>{rect(0, 0, 50, 5), rect(10, 0, 50, 5), rect(20, 0, 50, 5)};
    add(w, wide);
    select(w, {wide[0].id, wide[1].id, wide[2].id});
    w.distributeSelected(false);
    EXPECT_EQ(w.lastToolAction(), "distributeV");
}

TEST(DesignArrange, FrontAndBackKeepBothBlocksInOrder) {
    for (bool front : {true, false}) {
        DesignViewModel d;
        auto objs = numbered(5);
        add(d, objs);
        select(d, {objs[1].id, objs[3].id});
        front ? d.bringSelectionToFront() : d.sendSelectionToBack();
        // Objects 2 and 4 move as one block that keeps its inner order: to the front gives 1 3 5 2
        // 4, to the back 2 4 1 3 5.
        EXPECT_EQ(names(d).join(' '), front ? "1 3 5 2 4" : "2 4 1 3 5");
        EXPECT_EQ(d.lastToolAction(), front ? "toFront" : "toBack");
    }
    DesignViewModel empty;
    empty.bringSelectionToFront();
    // Even with nothing selected, the status is set.
    EXPECT_EQ(empty.statusText(), "Brought to front");
}

TEST(DesignArrange, DuplicateOffsetsRenamesAndGivesCopiedPartsAFreeDesignator) {
    DesignViewModel d;
    VectorObject a = rect(10, 20, 5, 5);
    a.name = "Box copy";
    VectorObject line = path({{0, 0}, {4, 4}});
    VectorObject r1 = rect(100, 100, 20, 8), r2 = rect(200, 100, 20, 8);
    r1.circuitKind = r2.circuitKind = CircuitKind::resistor;
    r1.kind = r2.kind = VectorShapeKind::circuit;
    r1.refDes = "R1";
    r2.refDes = "R2";
    VectorObject wire = path({{0, 0}, {1, 1}});
    wire.circuitKind = CircuitKind::wire;
    wire.wireFromObjectID = r1.id;
    add(d, {a, line, r1, r2, wire});
    select(d, {a.id, line.id, r1.id, wire.id});
    d.duplicateSelection();
    ASSERT_EQ(d.document().objects.size(), 9u);
    EXPECT_EQ(d.statusText(), "Duplicated 4");
    EXPECT_EQ(d.lastToolAction(), "duplicate");
    const VectorObject& ca = at(d, 5);
    // " copy" is appended even when the name already ends in it.
    EXPECT_EQ(ca.name, "Box copy copy");
    // Copies are offset by +10 in x and −10 in y: (10, 20) becomes (20, 10), and path points (0,
    // 0)/(4, 4) become (10, −10)/(14, −6).
    EXPECT_EQ(QPointF(ca.x, ca.y), QPointF(20, 10));
    EXPECT_NE(ca.id, a.id);
    EXPECT_EQ(at(d, 6).points, (PagePoints{{10, -10}, {14, -6}}));
    // R1 and R2 are taken, so the copied resistor gets the next free designator, R3.
    EXPECT_EQ(at(d, 7).refDes, "R3");
    EXPECT_EQ(at(d, 8).wireFromObjectID, r1.id);  // references copied verbatim
    EXPECT_EQ(d.selectedIDs().size(), 4);
    // The selection moves to the four copies and drops the originals.
    EXPECT_FALSE(d.selectedIDs().contains(a.id));
    // Nothing selected.
    DesignViewModel e;
    e.duplicateSelection();
    EXPECT_EQ(e.statusText(), "Duplicated 0");
}

TEST(DesignArrange, DeleteRemovesOnlyTheSelectionAndKeepsTheTag) {
    DesignViewModel d;
    auto objs = numbered(3);
    objs[2].wireFromObjectID = objs[0].id;
    objs[0].locked = true;
    add(d, objs);
    d.lastToolAction = "before";
    select(d, {objs[0].id});
    d.deleteSelection();
    EXPECT_EQ(names(d).join(' '), "2 3");
    // The locked object is still deleted, and the other object's wire reference to it is left as
    // it was.
    EXPECT_EQ(at(d, 1).wireFromObjectID, objs[0].id);
    EXPECT_TRUE(d.selectedIDs().isEmpty());
    EXPECT_EQ(d.statusText(), "Deleted");
    // Delete leaves the previous lastToolAction in place.
    EXPECT_EQ(d.lastToolAction(), "before");
}
