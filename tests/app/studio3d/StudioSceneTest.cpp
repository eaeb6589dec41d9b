/*
 * Checks how StudioScene turns the view model's document and camera settings into a scene graph,
 * and how clicks pick objects in it. The tests cover camera presets and their positions,
 * orthographic scale, guarded camera transforms, the four top-level nodes and the grid, and the
 * geometry and material built for each primitive. They also cover selection ring and axis gizmo
 * sizes, and picking through a live SceneView or the fallback used without one. Two helpers find
 * the camera node by its name and build a bare object of a chosen primitive and size.
 */
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/studio3d/scene/StudioScene.h"
#include "platform/scene3d/SceneView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scene3d;

namespace {

std::shared_ptr<Node> cameraNode(const Studio3DViewModel& vm) {
    return vm.scene()->rootNode()->childNode(StudioScene::kCameraName, false);
}

Studio3DObject object(Studio3DPrimitive p, double w, double h, double d) {
    Studio3DObject o;
    o.name = QStringLiteral("O");
    o.primitive = p;
    o.widthMM = w;
    o.heightMM = h;
    o.depthMM = d;
    return o;
}

TEST(StudioScene, PresetsPlaceTheCameraAndLookAtTheCentre) {
    using P = Studio3DViewModel::CameraPreset;
    struct Case {
        P preset;
        Vec3 at;
    };
    // The expected world position of the camera for each preset. Every preset must also aim at (0,
    // 10, 0).
    const Case cases[] = {{P::iso, {126, 99, 171.9}},  {P::front, {10, 30, 236.5}}, {P::top, {3, 264, 70.95}},
                          {P::left, {200, 50, 170}},   {P::detail, {49.5, 36, 90.675}}};
    Studio3DViewModel vm;
    for (const auto& c : cases) {
        vm.applyCameraPreset(c.preset);
        const Mat4 world = cameraNode(vm)->worldTransform();
        const Vec3 p = world.translationPart();
        EXPECT_NEAR(p.x, c.at.x, 1e-9);
        EXPECT_NEAR(p.y, c.at.y, 1e-9);
        EXPECT_NEAR(p.z, c.at.z, 1e-9);
        // −z of the camera points at (0, 10, 0)
        const Vec3 forward = world.transformDirection({0, 0, -1});
        const Vec3 toTarget = (Vec3{0, 10, 0} - p).normalized();
        // Both vectors are unit length, so their dot product reaches 1 only when the camera's −z
        // points straight at the target.
        EXPECT_NEAR(forward.dot(toTarget), 1.0, 1e-9);
        // Only the top view looks down on the tray; the others see its walls.
        const double down = std::asin(-forward.y) * 180 / 3.14159265358979;
        if (c.preset == P::top) EXPECT_GT(down, 70);
        else EXPECT_LT(down, 30);
        EXPECT_EQ(vm.statusText(), QStringLiteral("Camera · ") + title(c.preset));
        EXPECT_EQ(vm.lastAction(), QStringLiteral("cameraPreset:") + rawValue(c.preset));
    }
    // With no view bound, forceBindCamera stays true. Binding a view makes that view adopt the
    // studio camera and scene, and clears the flag.
    EXPECT_TRUE(vm.forceBindCamera());  // no view yet: the next binding adopts the camera
    SceneView view;
    vm.bindLiveSceneView(&view);
    EXPECT_FALSE(vm.forceBindCamera());
    EXPECT_EQ(view.pointOfView(), cameraNode(vm));
    EXPECT_EQ(view.scene(), vm.scene());
}

TEST(StudioScene, CameraFactorsOrthographicScaleAndDegenerateDistances) {
    const Vec3 far = StudioScene::cameraPosition(100, 0.5, -3);
    EXPECT_NEAR(far.x, -300, 1e-9);
    EXPECT_NEAR(far.z, 20, 1e-9);
    EXPECT_NEAR(StudioScene::orthographicScale(180), 99, 1e-9);
    // 180 gives 99, but 70 gives 40 instead of the 38.5 that the same ratio would give, so small
    // distances meet a floor.
    EXPECT_EQ(StudioScene::orthographicScale(70), 40);
    Studio3DViewModel vm;
    vm.setOrthographic(true);
    EXPECT_EQ(vm.statusText(), QStringLiteral("Camera · Orthographic"));
    EXPECT_EQ(vm.lastAction(), QStringLiteral("ortho3d"));
    EXPECT_NEAR(cameraNode(vm)->camera->orthographicScale, 99, 1e-9);
    EXPECT_TRUE(cameraNode(vm)->camera->usesOrthographicProjection);
    EXPECT_EQ(cameraNode(vm)->camera->zFar, 2000);
    vm.setOrthographic(false);
    EXPECT_EQ(vm.statusText(), QStringLiteral("Camera · Perspective"));
    // A distance of zero or NaN must still yield a finite camera transform whose rotation keeps
    // vectors at unit length.
    for (double d : {0.0, std::numeric_limits<double>::quiet_NaN()}) {
        vm.cameraDistance = d;
        vm.rebuildScene(false);
        const Mat4 m = cameraNode(vm)->worldTransform();
        for (double v : m.m) EXPECT_TRUE(std::isfinite(v));
        EXPECT_NEAR(m.transformDirection({1, 0, 0}).length(), 1, 1e-9);
    }
}

TEST(StudioScene, TopLevelNodesAndTheGrid) {
    Studio3DViewModel vm;
    const auto& kids = vm.scene()->rootNode()->children();
    ASSERT_EQ(kids.size(), 4u);
    EXPECT_EQ(kids[0]->light->type, LightType::ambient);
    EXPECT_EQ(kids[0]->light->intensity, 400);
    EXPECT_EQ(kids[1]->light->type, LightType::directional);
    EXPECT_EQ(kids[2]->name, QStringLiteral("groundGrid"));
    EXPECT_EQ(kids[3]->name, QStringLiteral("studioCamera"));
    const auto& lines = kids[2]->children()[0]->geometry;
    EXPECT_EQ(lines->vertices.size(), 84u);
    EXPECT_EQ(lines->lineIndices.size(), 84u);
    // The grid's second child holds two nodes of its own.
    EXPECT_EQ(kids[2]->children()[1]->children().size(), 2u);
    EXPECT_NEAR(vm.scene()->background.r, 0.12, 1e-12);
    vm.setGroundGrid(false);
    EXPECT_EQ(vm.scene()->rootNode()->children().size(), 3u);
    EXPECT_EQ(vm.lastAction(), QStringLiteral("grid3d"));
}

TEST(StudioScene, GeometryAndMaterialsFollowTheObjects) {
    struct Case {
        Studio3DObject o;
        GeometryKind kind;
        double radius;  // sphere/cylinder radius, cone bottom, torus pipe
    };
    // For a 30×50×80 object the sphere radius is 25, while the cylinder radius and cone bottom
    // radius are half the width, 15. A torus with height 3 gets pipe radius 1, and one with height
    // 12 gets pipe radius 2.
    const Case cases[] = {
        {object(Studio3DPrimitive::sphere, 30, 50, 80), GeometryKind::sphere, 25},
        {object(Studio3DPrimitive::cylinder, 30, 50, 80), GeometryKind::cylinder, 15},
        {object(Studio3DPrimitive::cone, 30, 50, 80), GeometryKind::cone, 15},
        {object(Studio3DPrimitive::torus, 40, 3, 80), GeometryKind::torus, 1},
        {object(Studio3DPrimitive::torus, 40, 12, 80), GeometryKind::torus, 2},
    };
    for (const auto& c : cases) {
        const auto n = StudioScene::makeNode(c.o, false, false);
        EXPECT_EQ(n->geometry->kind, c.kind);
        const Geometry& g = *n->geometry;
        const double r = c.kind == GeometryKind::cone ? g.bottomRadius
                         : c.kind == GeometryKind::torus ? g.pipeRadius
                                                        : g.radius;
        EXPECT_DOUBLE_EQ(r, c.radius);
    }
    auto plane = StudioScene::makeNode(object(Studio3DPrimitive::plane, 30, 50, 80), false, false);
    EXPECT_EQ(plane->geometry->width, 30);
    EXPECT_EQ(plane->geometry->height, 80);
    // The plane's local +z maps to world +y, so it lies flat and faces up.
    EXPECT_NEAR(plane->worldTransform().transformDirection({0, 0, 1}).y, 1, 1e-12);  // faces +y

    struct Mat {
        double metal, rough, metalOut, roughOut;
    };
    // Metalness is clamped to 0..1 and roughness to 0.05..1. For example, −0.5 and 0 become 0 and
    // 0.05.
    for (const Mat m : {Mat{-0.5, 0, 0, 0.05}, Mat{1.7, 2, 1, 1}}) {
        auto o = object(Studio3DPrimitive::box, 10, 10, 10);
        o.metalness = m.metal;
        o.roughness = m.rough;
        const auto node = StudioScene::makeNode(o, false, false);
        const auto& mat = node->geometry->materials[0];
        EXPECT_EQ(mat.metalness, m.metalOut);
        EXPECT_EQ(mat.roughness, m.roughOut);
    }
    auto hole = object(Studio3DPrimitive::cylinder, 10, 10, 10);
    hole.isCutHole = true;
    // A cut hole is drawn half transparent, with an alpha of 0.55.
    EXPECT_DOUBLE_EQ(StudioScene::makeNode(hole, false, false)->geometry->materials[0].diffuse.a, 0.55);
    // With the last argument true the node draws as double-sided lines, so wireframe holes stay
    // visible from inside.
    const auto wireNode = StudioScene::makeNode(hole, false, true);
    const auto& wire = wireNode->geometry->materials[0];
    EXPECT_EQ(wire.fillMode, FillMode::lines);
    EXPECT_TRUE(wire.doubleSided);
}

TEST(StudioScene, SelectionRingAndGizmoSizes) {
    struct Case {
        double w, h, d, ring, gizmo;
    };
    // A 40×20×10 box gets ring radius 22 and gizmo arm 30, and a 10 mm cube gets 5.5 and 18. The
    // arm length is read from the end vertex of the first axis.
    for (const Case c : {Case{40, 20, 10, 22, 30}, Case{10, 10, 10, 5.5, 18}}) {
        const auto n = StudioScene::makeNode(object(Studio3DPrimitive::box, c.w, c.h, c.d), true, false);
        ASSERT_EQ(n->children().size(), 2u);
        EXPECT_EQ(n->children()[0]->name, QStringLiteral("selectionRing"));
        EXPECT_NEAR(n->children()[0]->geometry->radius, c.ring, 1e-9);
        const auto& gizmo = n->children()[1];
        EXPECT_EQ(gizmo->name, QStringLiteral("axisGizmo"));
        ASSERT_EQ(gizmo->children().size(), 3u);
        EXPECT_NEAR(gizmo->children()[0]->geometry->vertices[1].x, c.gizmo, 1e-9);
    }
}

TEST(StudioScene, SelectingMovesOnlyTheRing) {
    Studio3DViewModel vm;
    vm.addPrimitive(Studio3DPrimitive::box);
    const QUuid first = *vm.selectedID();
    vm.addPrimitive(Studio3DPrimitive::sphere);
    const auto sceneBefore = vm.scene();
    vm.selectObject(first);
    // Selecting only moves the ring between existing nodes. The scene object stays the same, so no
    // rebuild happens.
    EXPECT_EQ(vm.scene(), sceneBefore);  // no rebuild
    const auto firstNode = vm.scene()->rootNode()->childNode(nodeName(first), false);
    EXPECT_TRUE(firstNode->childNode(StudioScene::kRingName, false));
    const auto secondNode = vm.scene()->rootNode()->childNode(nodeName(vm.document->objects[1].id), false);
    EXPECT_FALSE(secondNode->childNode(StudioScene::kRingName, false));
    // The gizmo stays on the earlier selection until the next rebuild.
    EXPECT_TRUE(secondNode->childNode(StudioScene::kGizmoName, false));  // until the next rebuild
    vm.selectObject(std::nullopt);
    EXPECT_FALSE(firstNode->childNode(StudioScene::kRingName, false));
}

TEST(StudioScene, PickingHitsMissesAndTheOffscreenFallback) {
    Studio3DViewModel vm;
    // With no objects and no view, every pick misses and writes the miss status and tag.
    EXPECT_FALSE(vm.pickAtScreenPoint({2, 2}));
    EXPECT_EQ(vm.statusText(), QStringLiteral("No 3D object under click"));
    EXPECT_EQ(vm.lastAction(), QStringLiteral("pick3d:miss"));

    vm.addPrimitive(Studio3DPrimitive::box);  // at (0, 15, 0), 30 mm
    vm.selectObject(std::nullopt);
    SceneView view;
    view.setViewSize({640, 480});
    vm.bindLiveSceneView(&view);
    // The rebuild comes after binding, so the view holds the current scene for hit testing.
    vm.rebuildScene(false);
    // The box's centre projects near the middle of the view.
    EXPECT_TRUE(vm.pickInView(&view, {320, 250}));
    EXPECT_EQ(vm.statusText(), QStringLiteral("Picked Box"));
    EXPECT_EQ(vm.lastAction(), QStringLiteral("pick3d"));
    // A corner of the view shows only background: a miss keeps the selection.
    EXPECT_FALSE(vm.pickInView(&view, {2, 2}));
    EXPECT_EQ(vm.lastAction(), QStringLiteral("pick3d:miss"));
    EXPECT_TRUE(vm.selectedID().has_value());

    // Without a live view a miss picks the object nearest the vertical axis.
    vm.bindLiveSceneView(nullptr);
    vm.document.mutate([](Studio3DDocument& d) {
        d.objects.clear();
        auto a = object(Studio3DPrimitive::box, 5, 5, 5);
        a.name = QStringLiteral("Far");
        a.xMM = 30, a.zMM = 40;
        auto b = object(Studio3DPrimitive::box, 5, 5, 5);
        b.name = QStringLiteral("Near");
        b.xMM = -10, b.zMM = 20;
        d.objects = {a, b};
    });
    vm.rebuildScene(false);
    // Without a view the corner click still selects something: Near lies about 22.4 mm from the
    // vertical axis, against Far's 50 mm.
    EXPECT_TRUE(vm.pickAtScreenPoint({2, 2}));
    EXPECT_EQ(vm.selectedObject()->name, QStringLiteral("Near"));
    EXPECT_EQ(vm.lastAction(), QStringLiteral("pick3d"));
    EXPECT_EQ(vm.statusText(), QStringLiteral("Selected Near"));
}

TEST(StudioScene, ClickOnTheSelectionRingIsAMiss) {
    Studio3DViewModel vm;
    vm.addPrimitive(Studio3DPrimitive::box);
    vm.setSelectedField(Studio3DViewModel::ObjectField::width, 4);
    vm.setSelectedField(Studio3DViewModel::ObjectField::height, 4);
    vm.setSelectedField(Studio3DViewModel::ObjectField::depth, 60);  // a thin rod: the ring reaches past it sideways
    SceneView view;
    vm.bindLiveSceneView(&view);
    vm.applyCameraPreset(Studio3DViewModel::CameraPreset::front);
    const QUuid before = *vm.selectedID();
    // Well beside the rod but inside the ring of radius 33 mm.
    EXPECT_FALSE(vm.pickInView(&view, {320 + 50, 270}));
    EXPECT_EQ(vm.selectedID(), before);
}

// The ring of the object just picked hangs in front of it on the same ray:
// a second click there picks through the ring.
TEST(StudioScene, ASecondClickPicksThroughTheSelectionRing) {
    Studio3DViewModel vm;
    vm.buildBatteryTray();
    SceneView view;
    view.setViewSize({640, 480});
    vm.bindLiveSceneView(&view);
    vm.rebuildScene(false);
    // After the first pick, the picked object's ring lies first along the same ray, which the
    // assertions below confirm.
    ASSERT_TRUE(vm.pickInView(&view, {320, 240}));
    const QUuid first = *vm.selectedID();
    HitTestOptions all;
    all.closestOnly = false;
    const auto hits = view.hitTest({320, 240}, all);
    ASSERT_FALSE(hits.empty());
    ASSERT_EQ(hits.front().node->name, StudioScene::kRingName);  // the case this guards
    // The second pick looks past the ring and lands on the same object again, not a miss.
    EXPECT_TRUE(vm.pickInView(&view, {320, 240}));
    EXPECT_EQ(vm.selectedID(), first);
    EXPECT_EQ(vm.lastAction(), QStringLiteral("pick3d"));
    EXPECT_TRUE(vm.statusText().startsWith(QStringLiteral("Picked ")));
}

}  // namespace

namespace {

TEST(StudioScene, AScriptedPickLandsOnTheSamePlaceOfALargerLiveView) {
    Studio3DViewModel vm;
    vm.addPrimitive(Studio3DPrimitive::box);  // in the middle of the view
    vm.selectObject(std::nullopt);
    SceneView view;
    view.setViewSize({1280, 960});
    vm.bindLiveSceneView(&view);
    vm.rebuildScene(false);
    // The middle of a 640 × 480 view is the middle of this one, not its upper-left quarter.
    EXPECT_TRUE(vm.pickAtScreenPoint({320, 250}, {640, 480}));
    EXPECT_EQ(vm.lastAction(), QStringLiteral("pick3d"));
    // A corner stays a corner.
    EXPECT_FALSE(vm.pickAtScreenPoint({2, 2}, {640, 480}));
    EXPECT_EQ(vm.lastAction(), QStringLiteral("pick3d:miss"));
}

}  // namespace
