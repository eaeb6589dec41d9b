/*
 * Builds the studio's scene graph from the document's objects and the view settings, with named
 * nodes so later code can find them again. geometryFor maps each primitive's millimetre sizes onto
 * a geometry kind, and makeNode wraps that geometry in a physically based material, a position and
 * a rotation. build adds to the root, in order, two lights, the optional grid, one node per object
 * (named from its id) and the camera. refreshSelectionHighlight edits an existing scene in place:
 * it moves only the ring and leaves each gizmo on the node where it was added.
 */
#include "app/studio3d/scene/StudioScene.h"

#include <algorithm>
#include <cmath>

using namespace scene3d;

namespace {
// Degrees to radians: 35° × kDeg ≈ 0.611 rad.
constexpr double kDeg = M_PI / 180.0;
const Color kSystemRed{1.0, 0.231, 0.188, 1};
const Color kSystemGreen{0.204, 0.78, 0.349, 1};
const Color kSystemBlue{0.0, 0.478, 1.0, 1};
const Color kSystemYellow{1.0, 0.8, 0.0, 1};

// Replaces NaN or infinity with the fallback, so a broken field never reaches a material or the
// camera.
double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// Constant lighting keeps the segment's colour the same whatever the lights do.
std::shared_ptr<Node> lineSegment(const Vec3& from, const Vec3& to, const Color& color) {
    auto g = Geometry::lines({from, to}, {0, 1});
    Material m;
    m.diffuse = color;
    m.lightingModel = LightingModel::constant;
    m.doubleSided = true;
    g->materials = {m};
    auto n = Node::make();
    n->geometry = std::move(g);
    return n;
}

// Three lines of `length` from the node's origin: x red, y green, z blue.
std::shared_ptr<Node> makeAxisGizmo(double length) {
    auto gizmo = Node::make(StudioScene::kGizmoName);
    gizmo->addChild(lineSegment({0, 0, 0}, {length, 0, 0}, kSystemRed));
    gizmo->addChild(lineSegment({0, 0, 0}, {0, length, 0}, kSystemGreen));
    gizmo->addChild(lineSegment({0, 0, 0}, {0, 0, length}, kSystemBlue));
    return gizmo;
}

// A translucent sphere, not a ring: its radius is 0.55 × the largest dimension, so a 40×20×10 box
// gets radius 22.
std::shared_ptr<Node> makeSelectionRing(const Studio3DObject& o) {
    const double m = std::max({o.widthMM, o.heightMM, o.depthMM});
    auto g = std::make_shared<Geometry>();
    g->kind = GeometryKind::sphere;
    g->radius = 0.55 * m;
    Material mat;
    Color c = kSystemYellow;
    c.a = 0.18;
    mat.diffuse = c;
    mat.transparency = 0.8;
    g->materials = {mat};
    auto ring = Node::make(StudioScene::kRingName);
    ring->geometry = std::move(g);
    return ring;
}

// The 0.01 slack keeps the last line at +half despite rounding in the sum. Each step adds one line
// along z at x=v and one along x at z=v. With size 200 and step 10 that is 21 values, 84 vertices
// and 42 lines; identity indices pair consecutive vertices.
std::shared_ptr<Node> makeLinedGroundGrid(double size, double step) {
    const double half = size / 2;
    auto grid = Node::make(StudioScene::kGridName);
    std::vector<Vec3> verts;
    for (double v = -half; v <= half + 0.01; v += step) {
        verts.push_back({v, 0, -half});
        verts.push_back({v, 0, half});
        verts.push_back({-half, 0, v});
        verts.push_back({half, 0, v});
    }
    std::vector<std::uint32_t> idx(verts.size());
    for (std::uint32_t i = 0; i < idx.size(); ++i) idx[i] = i;
    auto g = Geometry::lines(std::move(verts), std::move(idx));
    Material m;
    m.diffuse = {0.42, 0.42, 0.42, 1};
    m.lightingModel = LightingModel::constant;
    m.doubleSided = true;
    g->materials = {m};
    auto lines = Node::make();
    lines->geometry = std::move(g);
    grid->addChild(lines);
    auto axes = Node::make();
    // The axes sit 0.05 above the plane, off the grid lines at x=0 and z=0 that they would
    // otherwise overlap.
    axes->addChild(lineSegment({-half, 0.05, 0}, {half, 0.05, 0}, kSystemRed));
    axes->addChild(lineSegment({0, 0.05, -half}, {0, 0.05, half}, kSystemBlue));
    grid->addChild(axes);
    return grid;
}

// Cylinder and cone take width as diameter and ignore depth. A sphere takes the larger of width
// and height. A plane takes width and depth. A torus has a pipe of height/6 but at least 1, so
// height 3 gives a pipe of 1, not 0.5.
std::shared_ptr<Geometry> geometryFor(const Studio3DObject& o) {
    auto g = std::make_shared<Geometry>();
    const double w = o.widthMM, h = o.heightMM, d = o.depthMM;
    switch (o.primitive) {
    case Studio3DPrimitive::box:
        g->kind = GeometryKind::box;
        g->width = w, g->height = h, g->length = d, g->chamferRadius = 0.2;
        break;
    case Studio3DPrimitive::cylinder:
        g->kind = GeometryKind::cylinder;
        g->radius = w / 2, g->height = h;
        break;
    case Studio3DPrimitive::sphere:
        g->kind = GeometryKind::sphere;
        g->radius = std::max(w, h) / 2;
        break;
    case Studio3DPrimitive::cone:
        g->kind = GeometryKind::cone;
        g->topRadius = 0, g->bottomRadius = w / 2, g->height = h;
        break;
    case Studio3DPrimitive::plane:
        g->kind = GeometryKind::plane;
        g->width = w, g->height = d;
        break;
    case Studio3DPrimitive::torus:
        g->kind = GeometryKind::torus;
        g->ringRadius = w / 2, g->pipeRadius = std::max(h / 6, 1.0);
        break;
    }
    return g;
}
}  // namespace

// Altitude and azimuth act as linear factors, not angles. With the defaults 180, 0.55 and 0.7 the
// camera is at (126, 99, 171.9); once |azimuth| ≥ 2.857, z stays at 0.2 × distance.
Vec3 StudioScene::cameraPosition(double D, double A, double Z) {
    return {D * Z, D * A, D * std::max(1.2 - 0.35 * std::abs(Z), 0.2)};
}

// A distance of 180 gives 99; 50 would give 27.5, raised to 40.
double StudioScene::orthographicScale(double distance) { return std::max(distance * 0.55, 40.0); }

std::shared_ptr<Node> StudioScene::makeNode(const Studio3DObject& o, bool selected, bool wireframe) {
    auto g = geometryFor(o);
    Material m;
    m.lightingModel = LightingModel::physicallyBased;
    // Cut holes draw at alpha 0.55 so they read as see-through.
    m.diffuse = {o.colorR, o.colorG, o.colorB, o.isCutHole ? 0.55 : 1.0};
    // NaN metalness becomes 0 and NaN roughness becomes 1; roughness is held within 0.05–1.
    m.metalness = std::clamp(finiteOr(o.metalness, 0), 0.0, 1.0);
    m.roughness = std::max(std::min(finiteOr(o.roughness, 1), 1.0), 0.05);
    m.fillMode = wireframe ? FillMode::lines : FillMode::fill;
    // Wireframe draws both sides so the back edges stay visible.
    m.doubleSided = wireframe;
    g->materials = {m};
    auto node = Node::make(nodeName(o.id));
    node->geometry = std::move(g);
    node->setPosition({o.xMM, o.yMM, o.zMM});
    // A plane gets an extra −90° about x added to its own X rotation.
    const double planeTilt = o.primitive == Studio3DPrimitive::plane ? -M_PI / 2 : 0;
    node->setEulerAngles({o.rotXDeg * kDeg + planeTilt, o.rotYDeg * kDeg, o.rotZDeg * kDeg});
    if (selected) {
        const double mx = std::max({o.widthMM, o.heightMM, o.depthMM});
        node->addChild(makeSelectionRing(o));
        // Gizmo length is 0.75 × the largest dimension, at least 18: a 10 mm cube gets 18, and a
        // 40 mm one gets 30.
        node->addChild(makeAxisGizmo(std::max(0.75 * mx, 18.0)));
    }
    return node;
}

std::shared_ptr<Scene> StudioScene::build(const std::vector<Studio3DObject>& objects, std::optional<QUuid> selectedID,
                                          const Settings& s, const std::optional<Mat4>& kept) {
    auto scene = std::make_shared<Scene>();
    scene->background = {kBackgroundWhite, kBackgroundWhite, kBackgroundWhite, 1};
    const auto& root = scene->rootNode();

    auto ambient = Node::make();
    ambient->light = Light{LightType::ambient, s.ambientIntensity, {1, 1, 1, 1}};
    root->addChild(ambient);
    auto key = Node::make();
    key->light = Light{LightType::directional, s.keyIntensity, {1, 1, 1, 1}};
    key->setEulerAngles({s.keyPitchDeg * kDeg, s.keyYawDeg * kDeg, 0});
    root->addChild(key);

    if (s.showGroundGrid) root->addChild(makeLinedGroundGrid(200, 10));
    for (const auto& o : objects) root->addChild(makeNode(o, selectedID && *selectedID == o.id, s.wireframeMode));

    auto cameraNode = Node::make(kCameraName);
    Camera cam;
    cam.zFar = 2000;
    cam.usesOrthographicProjection = s.orthographicCamera;
    // An unusable distance keeps the default view rather than a broken matrix.
    const double distance = std::isfinite(s.cameraDistance) ? s.cameraDistance : 180.0;
    if (s.orthographicCamera) cam.orthographicScale = orthographicScale(distance);
    cameraNode->camera = cam;
    Vec3 pos = cameraPosition(distance, finiteOr(s.cameraAltitude, 0.55), finiteOr(s.cameraAzimuth, 0.7));
    cameraNode->setPosition(pos);
    cameraNode->look({0, 10, 0});
    // A kept pose replaces both the placement and the aim, so the camera values are ignored
    // whenever it is given.
    if (kept) cameraNode->setWorldTransform(*kept);
    root->addChild(cameraNode);
    return scene;
}

void StudioScene::refreshSelectionHighlight(Scene& scene, const std::vector<Studio3DObject>& objects,
                                            std::optional<QUuid> selectedID) {
    // Every root child loses its rings. Lights, the grid and the camera have names that do not
    // decode to an id, so they are skipped afterwards.
    for (const auto& node : scene.rootNode()->children()) {
        std::vector<Node*> rings;
        for (const auto& c : node->children())
            if (c->name == kRingName) rings.push_back(c.get());
        // Rings are collected first and removed afterwards, so the loop never changes the child
        // list it is walking.
        for (Node* r : rings) node->removeChild(r);
        const auto id = idFromNodeName(node->name);
        if (!id || !selectedID || *selectedID != *id) continue;
        const auto it = std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.id == *id; });
        // An id missing from `objects` leaves no ring anywhere.
        if (it != objects.end()) node->addChild(makeSelectionRing(*it));
    }
}
