#include "app/formats/ops/MeshWriters.h"
#include "app/formats/ops/TriangleMesh.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/studio3d/scene/StudioScene.h"
#include "platform/scene3d/Tessellator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

struct Box {
    std::array<double, 3> lo{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::max()};
    std::array<double, 3> hi{-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max()};
    void add(double x, double y, double z) {
        const double v[3] = {x, y, z};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], v[i]);
            hi[i] = std::max(hi[i], v[i]);
        }
    }
};

// On the printer's axes: the studio's y (up) is the file's z, its z the file's −y.
void addNode(const scene3d::Node& node, Box& box) {
    if (node.geometry && !node.hidden) {
        const scene3d::Mat4 world = node.worldTransform();
        for (const scene3d::Vec3& p : scene3d::tessellate(*node.geometry).positions) {
            const scene3d::Vec3 w = world.transformPoint(p);
            box.add(w.x, -w.z, w.y);
        }
    }
    for (const auto& child : node.children()) addNode(*child, box);
}

Box stlBounds(const QByteArray& stl) {
    Box file;
    quint32 count = 0;
    std::memcpy(&count, stl.constData() + 80, 4);
    if (stl.size() != 84 + qsizetype(count) * 50) return file;
    for (quint32 t = 0; t < count; ++t)
        for (int v = 0; v < 3; ++v) {
            float xyz[3];
            std::memcpy(xyz, stl.constData() + 84 + t * 50 + 12 + v * 12, 12);
            file.add(xyz[0], xyz[1], xyz[2]);
        }
    return file;
}

}  // namespace

// The tray the 3D studio shows and the STL the formats hub writes of it take
// the same room: a printed tray is the size it looked.
TEST(MeshBounds, TheDefaultTraysStlAndSceneAgree) {
    Studio3DViewModel studio;
    studio.buildBatteryTray();
    Box scene;
    for (const Studio3DObject& o : studio.document->objects) {
        if (o.isCutHole) continue;  // pockets lie inside the body and are not printed
        addNode(*StudioScene::makeNode(o, false, false), scene);
    }

    const Box file = stlBounds(MeshWriters::stlBytes(MeshBuilder::mesh(studio.document.get())));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(file.lo[i], scene.lo[i], 0.05) << "axis " << i;
        EXPECT_NEAR(file.hi[i], scene.hi[i], 0.05) << "axis " << i;
    }
    EXPECT_NEAR(file.lo[2], 0, 1e-6) << "the tray's floor lies on the bed";
}

// Each kind the studio draws, upright and turned, takes the same room in the
// file as on screen (the drawing's own facets differ by up to its chords).
TEST(MeshBounds, EveryKindUprightAndTurnedMatchesItsDrawing) {
    for (Studio3DPrimitive kind : allCases<Studio3DPrimitive>())
        for (const double turn : {0.0, 30.0}) {
            SCOPED_TRACE(rawValue(kind).toStdString() + " turned " + std::to_string(turn));
            Studio3DObject o;
            o.primitive = kind;
            o.xMM = 10, o.yMM = 15, o.zMM = -5;
            o.widthMM = 30, o.heightMM = 24, o.depthMM = 36;
            o.rotXDeg = turn, o.rotYDeg = turn / 2, o.rotZDeg = turn / 3;
            Box scene;
            addNode(*StudioScene::makeNode(o, false, false), scene);
            Studio3DDocument doc;
            doc.objects = {o};
            const Box file = stlBounds(MeshWriters::stlBytes(MeshBuilder::mesh(doc)));
            const double slab = kind == Studio3DPrimitive::plane ? 0.5 : 0;  // the printed plane's thickness
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(file.lo[i], scene.lo[i], 0.2 + slab) << "axis " << i;
                EXPECT_NEAR(file.hi[i], scene.hi[i], 0.2 + slab) << "axis " << i;
            }
        }
}
