#include "app/formats/ops/TriangleMesh.h"

#include <gtest/gtest.h>

#include <cmath>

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
    for (const Triangle& t : mesh)
        v += double(t.a.x) * (double(t.b.y) * t.c.z - double(t.b.z) * t.c.y) -
             double(t.a.y) * (double(t.b.x) * t.c.z - double(t.b.z) * t.c.x) +
             double(t.a.z) * (double(t.b.x) * t.c.y - double(t.b.y) * t.c.x);
    return v;
}

MeshPoint centroid(const Triangle& t) { return {(t.a.x + t.b.x + t.c.x) / 3, (t.a.y + t.b.y + t.c.y) / 3, (t.a.z + t.b.z + t.c.z) / 3}; }

}  // namespace

TEST(TriangleMesh, BoxAndCylinderHaveTheirCountsCornersAndOutwardNormals) {
    Studio3DDocument doc;
    doc.objects = {object(Studio3DPrimitive::box, 0, 0, 0, 10, 20, 30)};
    const TriangleMesh box = MeshBuilder::mesh(doc);
    ASSERT_EQ(box.size(), 12u);
    for (const Triangle& t : box)
        for (const MeshPoint& p : {t.a, t.b, t.c}) {
            EXPECT_EQ(std::abs(p.x), 5.f);
            EXPECT_EQ(std::abs(p.y), 10.f);
            EXPECT_EQ(std::abs(p.z), 15.f);
        }
    EXPECT_NEAR(signedVolume6(box) / 6, 6000, 1e-3);
    for (const Triangle& t : box) {  // each normal points away from the centre
        const MeshPoint n = MeshBuilder::normal(t), c = centroid(t);
        EXPECT_GT(n.x * c.x + n.y * c.y + n.z * c.z, 0);
    }

    doc.objects = {object(Studio3DPrimitive::sphere, 1, 2, 3, 20, 8, 20)};
    const TriangleMesh round = MeshBuilder::mesh(doc);
    ASSERT_EQ(round.size(), 96u);
    EXPECT_EQ(round[0].a, (MeshPoint{11, -2, 3}));
    EXPECT_GT(signedVolume6(round), 0);
    EXPECT_NEAR(signedVolume6(round) / 6, 24 * 0.5 * 100 * std::sin(2 * M_PI / 24) * 8, 1e-2);
    EXPECT_TRUE(MeshBuilder::cylinderMesh(0, 0, 0, 1, 1, 0).empty());
}

TEST(TriangleMesh, PlanesGetThicknessAndCutHolesAreLeftOutUnlessAlone) {
    struct Case {
        const char* name;
        std::vector<Studio3DObject> objects;
        size_t triangles;
        float minY, maxY, maxX;
    };
    const Case cases[] = {
        {"plane of height 0", {object(Studio3DPrimitive::plane, 0, 4, 0, 10, 0, 10)}, 12, 3.75f, 4.25f, 5},
        {"lone cut hole", {object(Studio3DPrimitive::cylinder, 0, 0, 0, 0.2, 0, 0.2, true)}, 12, -0.25f, 0.25f, 0.5f},
        {"hole beside a box",
         {object(Studio3DPrimitive::box, 0, 0, 0, 2, 2, 2), object(Studio3DPrimitive::box, 9, 0, 0, 50, 50, 50, true)},
         12, -1, 1, 1},
        {"empty scene", {}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio3DDocument doc;
        doc.objects = c.objects;
        const TriangleMesh mesh = MeshBuilder::mesh(doc);
        ASSERT_EQ(mesh.size(), c.triangles);
        if (mesh.empty()) continue;
        float minY = 1e9f, maxY = -1e9f, maxX = -1e9f;
        for (const Triangle& t : mesh)
            for (const MeshPoint& p : {t.a, t.b, t.c}) {
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
                maxX = std::max(maxX, p.x);
            }
        EXPECT_FLOAT_EQ(minY, c.minY);
        EXPECT_FLOAT_EQ(maxY, c.maxY);
        EXPECT_FLOAT_EQ(maxX, c.maxX);
    }
}

TEST(TriangleMesh, DegenerateTriangleGetsTheUpNormal) {
    const Triangle t{{1, 1, 1}, {1, 1, 1}, {2, 3, 4}};
    EXPECT_EQ(MeshBuilder::normal(t), (MeshPoint{0, 0, 1}));
}
