#include "app/formats/ops/TriangleMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace {

Studio3DObject object(Studio3DPrimitive p, double x, double y, double z, double w, double h, double d, bool hole = false) {
    Studio3DObject o;
    o.primitive = p;
    o.xMM = x, o.yMM = y, o.zMM = z;
    o.widthMM = w, o.heightMM = h, o.depthMM = d;
    o.isCutHole = hole;
    return o;
}

// Six times the signed volume: positive when every face winds outward.
double signedVolume6(const TriangleMesh& mesh) {
    double v = 0;
    for (std::size_t i = 0; i < mesh.size(); ++i) {
        const Triangle t = mesh.triangle(i);
        v += double(t.a.x) * (double(t.b.y) * t.c.z - double(t.b.z) * t.c.y) -
             double(t.a.y) * (double(t.b.x) * t.c.z - double(t.b.z) * t.c.x) +
             double(t.a.z) * (double(t.b.x) * t.c.y - double(t.b.y) * t.c.x);
    }
    return v;
}

MeshPoint centroid(const Triangle& t) { return {(t.a.x + t.b.x + t.c.x) / 3, (t.a.y + t.b.y + t.c.y) / 3, (t.a.z + t.b.z + t.c.z) / 3}; }

// Closed and manifold: each directed edge once, its reverse once, no
// triangle with a repeated corner and no two corners at one place.
::testing::AssertionResult closedShell(const TriangleMesh& mesh) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (const auto& t : mesh.triangles) {
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) return ::testing::AssertionFailure() << "repeated corner";
        for (int k = 0; k < 3; ++k) ++edges[{t[k], t[(k + 1) % 3]}];
    }
    for (const auto& [e, n] : edges) {
        if (n != 1) return ::testing::AssertionFailure() << "edge " << e.first << "-" << e.second << " used " << n << " times";
        if (!edges.count({e.second, e.first}))
            return ::testing::AssertionFailure() << "open edge " << e.first << "-" << e.second;
    }
    std::map<std::tuple<float, float, float>, int> places;
    for (const MeshPoint& p : mesh.vertices)
        if (++places[{p.x, p.y, p.z}] > 1) return ::testing::AssertionFailure() << "two corners at one place";
    return ::testing::AssertionSuccess();
}

struct Bounds {
    MeshPoint lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};
Bounds bounds(const TriangleMesh& mesh) {
    Bounds b;
    for (const MeshPoint& p : mesh.vertices) {
        b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z)};
        b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z)};
    }
    return b;
}

}  // namespace

// Every kind as the studio draws it, on the printer's axes: z up, the
// studio's ground on the bed, each a closed outward shell within the chord
// tolerance of the drawn solid's volume.
TEST(TriangleMesh, EveryKindIsAClosedOutwardShellOfTheDrawnSizeStandingOnTheBed) {
    const double pi = M_PI;
    struct Case {
        Studio3DPrimitive kind;
        double w, h, d;
        double volume;              // of the drawn solid
        float halfX, halfY, lowZ, highZ;  // printer axes; the object sits at (0, y = 20, 0) in the studio
    };
    const Case cases[] = {
        {Studio3DPrimitive::box, 10, 20, 30, 6000, 5, 15, 10, 30},
        {Studio3DPrimitive::cylinder, 30, 30, 30, pi * 15 * 15 * 30, 15, 15, 5, 35},
        {Studio3DPrimitive::sphere, 30, 50, 80, 4.0 / 3 * pi * 25 * 25 * 25, 25, 25, -5, 45},
        {Studio3DPrimitive::cone, 30, 30, 30, pi * 15 * 15 * 30 / 3, 15, 15, 5, 35},
        {Studio3DPrimitive::plane, 30, 30, 40, 30 * 40 * 0.5, 15, 20, 20, 20.5},
        {Studio3DPrimitive::torus, 30, 30, 30, 2 * pi * pi * 15 * 5 * 5, 20, 20, 15, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.kind).toStdString());
        Studio3DDocument doc;
        doc.objects = {object(c.kind, 0, 20, 0, c.w, c.h, c.d)};
        const TriangleMesh mesh = MeshBuilder::mesh(doc);
        ASSERT_FALSE(mesh.empty());
        EXPECT_TRUE(closedShell(mesh));
        // The facets lie inside the curved surface, at most the chord tolerance away.
        EXPECT_LE(signedVolume6(mesh) / 6, c.volume * 1.0001);
        EXPECT_GT(signedVolume6(mesh) / 6, c.volume * 0.98);
        const Bounds b = bounds(mesh);
        EXPECT_NEAR(b.lo.x, -c.halfX, 1e-4);
        EXPECT_NEAR(b.hi.x, c.halfX, 1e-4);
        EXPECT_NEAR(b.lo.y, -c.halfY, 1e-4);
        EXPECT_NEAR(b.hi.y, c.halfY, 1e-4);
        EXPECT_NEAR(b.lo.z, c.lowZ, 1e-4);
        EXPECT_NEAR(b.hi.z, c.highZ, 1e-4);
        for (std::size_t i = 0; i < mesh.size(); ++i) {  // convex kinds: each normal points away from the centre
            if (c.kind == Studio3DPrimitive::torus) break;
            const Triangle t = mesh.triangle(i);
            const MeshPoint n = MeshBuilder::normal(t), m = centroid(t);
            const float cz = (c.lowZ + c.highZ) / 2;
            EXPECT_GT(n.x * m.x + n.y * m.y + n.z * (m.z - cz), 0);
        }
    }
}

// A studio object turned about its own axes is turned in the file too, and
// the segment count keeps a big circle as close to the drawing as a small one.
TEST(TriangleMesh, RotationIsAppliedAndRoundKindsFollowTheChordTolerance) {
    Studio3DDocument doc;
    Studio3DObject bar = object(Studio3DPrimitive::box, 0, 0, 0, 100, 10, 10);
    bar.rotZDeg = 90;  // stood on end in the studio: tall in the file
    doc.objects = {bar};
    const Bounds b = bounds(MeshBuilder::mesh(doc));
    EXPECT_NEAR(b.hi.z - b.lo.z, 100, 1e-3);
    EXPECT_NEAR(b.hi.x - b.lo.x, 10, 1e-3);

    for (double r : {1.0, 15.0, 150.0, 1500.0}) {
        const int n = MeshBuilder::roundSegments(r);
        EXPECT_EQ(n % 4, 0) << r;
        EXPECT_GE(n, 12);
        EXPECT_LE(r * (1 - std::cos(M_PI / n)), MeshBuilder::kChordToleranceMM) << r;
    }
    EXPECT_EQ(MeshBuilder::roundSegments(0), 12);
    EXPECT_EQ(MeshBuilder::roundSegments(std::nan("")), 12);
}

TEST(TriangleMesh, CutHolesAreLeftOutUnlessAloneAndEveryObjectIsItsOwnShell) {
    struct Case {
        const char* name;
        std::vector<Studio3DObject> objects;
        size_t triangles;
        float minZ, maxZ, maxX;
    };
    const Case cases[] = {
        {"lone cut hole", {object(Studio3DPrimitive::cylinder, 0, 0, 0, 0.2, 0, 0.2, true)}, 12, -0.25f, 0.25f, 0.5f},
        {"hole beside a box",
         {object(Studio3DPrimitive::box, 0, 0, 0, 2, 2, 2), object(Studio3DPrimitive::box, 9, 0, 0, 50, 50, 50, true)},
         12, -1, 1, 1},
        {"two touching boxes",
         {object(Studio3DPrimitive::box, 0, 1, 0, 2, 2, 2), object(Studio3DPrimitive::box, 2, 1, 0, 2, 2, 2)},
         24, 0, 2, 3},
        {"empty scene", {}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio3DDocument doc;
        doc.objects = c.objects;
        const TriangleMesh mesh = MeshBuilder::mesh(doc);
        ASSERT_EQ(mesh.size(), c.triangles);
        if (mesh.empty()) continue;
        const Bounds b = bounds(mesh);
        EXPECT_FLOAT_EQ(b.lo.z, c.minZ);
        EXPECT_FLOAT_EQ(b.hi.z, c.maxZ);
        EXPECT_FLOAT_EQ(b.hi.x, c.maxX);
        EXPECT_EQ(mesh.vertices.size(), 8 * c.triangles / 12) << "no corner is shared between shells";
    }
}

TEST(TriangleMesh, DegenerateTriangleGetsTheUpNormal) {
    const Triangle t{{1, 1, 1}, {1, 1, 1}, {2, 3, 4}};
    EXPECT_EQ(MeshBuilder::normal(t), (MeshPoint{0, 0, 1}));
}
