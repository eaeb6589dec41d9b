/*
 * Pins the defaults and value semantics of the vector document model. A new document is a 300 ×
 * 200 mm page in millimetres, and a VectorObject built from a kind and a frame fills in every
 * other field. Object equality compares all 33 fields exactly, and the order of the objects array
 * is the drawing order. Two derived values are also checked: port positions on the page and the
 * four mesh corner colours.
 */
#include "app/design/model/VectorDocument.h"

#include <gtest/gtest.h>

#include <functional>

TEST(VectorDocument, ANewDocumentIsTheLaserBedInMillimetres) {
    const VectorDocument d;
    EXPECT_EQ(d.pageWidthMM, 300);
    EXPECT_EQ(d.pageHeightMM, 200);
    EXPECT_EQ(d.unit, DesignUnit::millimeters);
    EXPECT_TRUE(d.objects.empty());
    EXPECT_TRUE(d.guidelines.empty());
    EXPECT_EQ(d.gridSpacingMM, 5);
    EXPECT_TRUE(d.snapToGrid && d.showRulers && d.showGrid);
    // Millimetres become points at 72 per 25.4, so the 300 mm width is about 850.39 pt and the 200
    // mm height about 566.93 pt.
    EXPECT_EQ(d.pageSizePoints().width(), 300 * 72 / 25.4);
    EXPECT_EQ(d.pageSizePoints().height(), 200 * 72 / 25.4);
}

TEST(VectorObject, KindAndFrameAloneCarryEveryDefault) {
    const VectorObject o(VectorShapeKind::rectangle, 1, 2, 3, 4);
    // The constructor must assign a fresh non-null id. The last check confirms that two identical
    // constructions still differ by id.
    EXPECT_FALSE(o.id.isNull());
    EXPECT_EQ(o.kind, VectorShapeKind::rectangle);
    EXPECT_EQ(o.frame(), QRectF(1, 2, 3, 4));
    EXPECT_EQ(o.rotation, 0);
    EXPECT_EQ(o.fillR, 0.9);
    EXPECT_EQ(o.fillG, 0.9);
    EXPECT_EQ(o.fillB, 0.95);
    EXPECT_EQ(o.fillOpacity, 1.0);
    EXPECT_EQ(o.fillKind, VectorFillKind::solid);
    // Summing the three stroke channels checks that all are zero, a black outline.
    EXPECT_EQ(o.strokeR + o.strokeG + o.strokeB, 0);
    EXPECT_EQ(o.strokeWidthMM, 0.1);
    EXPECT_EQ(o.sides, 6);
    EXPECT_TRUE(o.text.isEmpty());
    EXPECT_TRUE(o.points.isEmpty());
    EXPECT_FALSE(o.photoURL);
    EXPECT_EQ(o.name, "Object");
    EXPECT_FALSE(o.locked);
    EXPECT_FALSE(o.circuitKind);
    EXPECT_TRUE(o.ports.empty());
    EXPECT_TRUE(o.meshCornerRGB.empty());
    EXPECT_TRUE(o.circuitParamsJSON.isEmpty());
    EXPECT_TRUE(o.refDes.isEmpty());
    // Every optional wire and clip reference starts without a value.
    EXPECT_FALSE(o.wireFromObjectID || o.wireFromPortID || o.wireToObjectID || o.wireToPortID);
    EXPECT_FALSE(o.clipContainerID || o.clipShapeKind);
    EXPECT_NE(o.id, VectorObject(VectorShapeKind::rectangle, 1, 2, 3, 4).id) << "every object gets its own id";
}

TEST(VectorObject, EqualityLooksAtEveryField) {
    const VectorObject base(VectorShapeKind::circuit, 10, 20, 40, 10);
    using Edit = std::function<void(VectorObject&)>;
    const Edit edits[] = {
        [](VectorObject& o) { o.id = QUuid::createUuid(); },
        [](VectorObject& o) { o.kind = VectorShapeKind::ellipse; },
        [](VectorObject& o) { o.x += 1; },
        [](VectorObject& o) { o.y += 1; },
        [](VectorObject& o) { o.width += 1; },
        [](VectorObject& o) { o.height += 1; },
        [](VectorObject& o) { o.rotation = 5; },
        [](VectorObject& o) { o.fillR = 0; },
        [](VectorObject& o) { o.fillG = 0; },
        [](VectorObject& o) { o.fillB = 0; },
        [](VectorObject& o) { o.fillOpacity = 0; },
        [](VectorObject& o) { o.fillKind = VectorFillKind::mesh; },
        [](VectorObject& o) { o.strokeR = 1; },
        [](VectorObject& o) { o.strokeG = 1; },
        [](VectorObject& o) { o.strokeB = 1; },
        [](VectorObject& o) { o.strokeWidthMM = 0.2; },
        [](VectorObject& o) { o.sides = 7; },
        [](VectorObject& o) { o.text = "a"; },
        [](VectorObject& o) { o.points = {QPointF(0, 0)}; },
        [](VectorObject& o) { o.photoURL = QUrl("file:///a.png"); },
        [](VectorObject& o) { o.name = "Other"; },
        [](VectorObject& o) { o.locked = true; },
        [](VectorObject& o) { o.circuitKind = CircuitKind::led; },
        [](VectorObject& o) { o.ports = defaultPorts(CircuitKind::led, 2); },
        [](VectorObject& o) { o.meshCornerRGB = {1}; },
        [](VectorObject& o) { o.circuitParamsJSON = "{}"; },
        [](VectorObject& o) { o.refDes = "R1"; },
        [](VectorObject& o) { o.wireFromObjectID = QUuid::createUuid(); },
        [](VectorObject& o) { o.wireFromPortID = QUuid::createUuid(); },
        [](VectorObject& o) { o.wireToObjectID = QUuid::createUuid(); },
        [](VectorObject& o) { o.wireToPortID = QUuid::createUuid(); },
        [](VectorObject& o) { o.clipContainerID = QUuid::createUuid(); },
        [](VectorObject& o) { o.clipShapeKind = "ellipse"; },
    };
    // Fixes the edit list at 33 entries, so no edit can be dropped without this failing to
    // compile.
    static_assert(std::size(edits) == 33);
    EXPECT_EQ(base, base);
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        VectorObject changed = base;
        edits[i](changed);
        EXPECT_NE(changed, base) << "field " << i + 1;
    }
    VectorObject tiny = base;
    tiny.points = {QPointF(0, 0)};
    VectorObject tinier = tiny;
    tinier.points = {QPointF(1e-13, 0)};
    // A shift of 1e-13 in a single point must still count as a change.
    EXPECT_NE(tiny, tinier) << "points compare exactly, not within a tolerance";
}

TEST(VectorObject, PortPagePointIgnoresRotation) {
    VectorObject o(VectorShapeKind::circuit, 10, 20, 40, 10);
    o.rotation = 90;
    // nx and ny are fractions of the frame. On the frame (10, 20, 40, 10), nx 0 and ny 0.5 give
    // (10 + 0·40, 20 + 0.5·10) = (10, 25), and the 90° rotation is not applied.
    EXPECT_EQ(o.portPagePoint(CircuitPort{QUuid::createUuid(), 0, 0.5, {}}), QPointF(10, 25));
    EXPECT_EQ(o.portPagePoint(CircuitPort{QUuid::createUuid(), 1, 0.5, {}}), QPointF(50, 25));
}

TEST(VectorObject, MeshCornersFromTheFillOrTheFirstTwelveStoredValues) {
    VectorObject o(VectorShapeKind::rectangle, 0, 0, 10, 10);
    const auto near = [](const MeshCornerColor& c, double r, double g, double b) {
        return std::abs(c.r - r) < 1e-12 && std::abs(c.g - g) < 1e-12 && std::abs(c.b - b) < 1e-12;
    };
    // With no stored values, the corners derive from the fill colour (0.9, 0.9, 0.95). The first
    // corner is that colour and the other three are the fixed variants asserted below.
    auto derived = o.meshCorners();
    EXPECT_TRUE(near(derived[0], 0.9, 0.9, 0.95));
    EXPECT_TRUE(near(derived[1], 1, 0.9, 0.8));
    EXPECT_TRUE(near(derived[2], 0.8, 1, 0.95));
    EXPECT_TRUE(near(derived[3], 0.9, 0.75, 1));

    o.meshCornerRGB = std::vector<double>(11, 0.5);
    // Fewer than twelve stored values are treated as none, so the corners are the derived ones
    // again.
    EXPECT_EQ(o.meshCorners(), derived) << "11 values count as none";

    o.meshCornerRGB = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 0.0, 0.5, 9, 9, 9};
    const auto stored = o.meshCorners();
    EXPECT_EQ(stored[0], (MeshCornerColor{0.1, 0.2, 0.3}));
    // Twelve values form four RGB triples. Values 10–12 (1.0, 0.0, 0.5) make the fourth corner,
    // and the trailing 9s are ignored.
    EXPECT_EQ(stored[3], (MeshCornerColor{1.0, 0.0, 0.5})) << "only the first 12 of 15 values are read";
}

TEST(VectorDocument, DrawingOrderIsTheObjectOrderAndEqualityComparesObjects) {
    VectorDocument d;
    d.objects = {VectorObject(VectorShapeKind::rectangle, 0, 0, 1, 1), VectorObject(VectorShapeKind::ellipse, 0, 0, 1, 1)};
    VectorDocument moved = d;
    // A reverse-iterator rotate by one moves the last element to the front, turning [rectangle,
    // ellipse] into [ellipse, rectangle].
    std::rotate(moved.objects.rbegin(), moved.objects.rbegin() + 1, moved.objects.rend());
    EXPECT_EQ(moved.objects.front().kind, VectorShapeKind::ellipse) << "the last object sent to the back";
    EXPECT_NE(moved, d);
    // indexOf gives the position of an id (1 after the move) and -1 for an id not in the document.
    EXPECT_EQ(moved.indexOf(d.objects[0].id), 1);
    EXPECT_EQ(moved.indexOf(QUuid::createUuid()), -1);
    VectorDocument edited = d;
    edited.objects[1].locked = true;
    // Changing one field of one object makes the documents unequal, so document equality reaches
    // into every object.
    EXPECT_NE(edited, d);
}
