/*
 * Picks nodes by casting a ray on the CPU from the point of view through a pixel. The scene is
 * walked from the root's children with accumulated world transforms. Primitive geometry is
 * hit-tested against its tessellated triangles in local space. Line geometry is hit-tested in
 * screen space against a pixel tolerance. Hits are collected with their distance along the ray,
 * then sorted nearest first.
 */
#include "platform/scene3d/RayPicker.h"

#include "platform/scene3d/Tessellator.h"

#include <algorithm>
#include <limits>

namespace scene3d {
namespace {

// A node without a camera projects through a default-constructed Camera.
Camera cameraOf(const Node& pov) { return pov.camera ? *pov.camera : Camera{}; }

// Möller–Trumbore, both faces.
std::optional<double> rayTriangle(const Ray& r, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = r.direction.cross(e2);
    const double det = e1.dot(p);
    // A determinant near zero means the ray is parallel to the triangle's plane. Its sign isn't
    // checked, so either winding counts as a hit.
    if (std::abs(det) < 1e-14) return std::nullopt;
    const double inv = 1.0 / det;
    const Vec3 t = r.origin - a;
    const double u = t.dot(p) * inv;
    // u and v are barycentric coordinates. Any value outside the triangle rejects the hit.
    if (u < 0 || u > 1) return std::nullopt;
    const Vec3 q = t.cross(e1);
    const double v = r.direction.dot(q) * inv;
    if (v < 0 || u + v > 1) return std::nullopt;
    const double d = e2.dot(q) * inv;
    // Hits at or behind the ray origin are dropped.
    if (d <= 0) return std::nullopt;
    return d;
}

// Holds references to the ray, matrix and options owned by hitTest, so it must not outlive that
// call.
struct Picker {
    const Ray& ray;
    const Mat4& viewProj;
    QSizeF size;
    QPointF point;
    const HitTestOptions& options;
    std::vector<HitResult> hits;

    QPointF toScreen(const Vec3& world, bool& inFront) const {
        const Vec3 ndc = viewProj.transformPoint(world);
        inFront = ndc.z >= -1 && ndc.z <= 1;
        // Maps normalised device coordinates to pixels with y flipped, e.g. NDC (0, 0) in a
        // 640×480 view gives (320, 240).
        return {(ndc.x + 1) / 2 * size.width(), (1 - ndc.y) / 2 * size.height()};
    }

    void meshHit(const std::shared_ptr<Node>& node, const Mat4& world) {
        // Tessellated on every test, so picking uses the same triangles as drawing.
        const Mesh mesh = tessellate(*node->geometry);
        const Mat4 inv = world.inverted();
        Ray local{inv.transformPoint(ray.origin), inv.transformDirection(ray.direction)};
        const double scale = local.direction.length();
        if (scale <= 0) return;
        // The local ray is normalised so triangle distances come out in local units. Dividing by
        // `scale` turns them back into world units: if the node is scaled by 2, the local
        // direction has length 0.5, and a local distance of 3 becomes 3 / 0.5 = 6.
        local.direction = local.direction * (1.0 / scale);
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
            const auto d = rayTriangle(local, mesh.positions[mesh.triangles[i]], mesh.positions[mesh.triangles[i + 1]],
                                       mesh.positions[mesh.triangles[i + 2]]);
            if (d && *d < best) best = *d;
        }
        if (std::isfinite(best)) hits.push_back({node, best / scale});
    }

    void lineHit(const std::shared_ptr<Node>& node, const Mat4& world) {
        const Geometry& g = *node->geometry;
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i + 1 < g.lineIndices.size(); i += 2) {
            // Index pairs that point past the vertex list are skipped.
            if (g.lineIndices[i] >= g.vertices.size() || g.lineIndices[i + 1] >= g.vertices.size()) continue;
            const Vec3 a = world.transformPoint(g.vertices[g.lineIndices[i]]);
            const Vec3 b = world.transformPoint(g.vertices[g.lineIndices[i + 1]]);
            bool fa = false, fb = false;
            const QPointF sa = toScreen(a, fa), sb = toScreen(b, fb);
            // A segment counts only when both ends lie within the depth range.
            if (!fa || !fb) continue;
            const QPointF ab = sb - sa;
            const double len2 = QPointF::dotProduct(ab, ab);
            // t is where the view point projects onto the on-screen segment. A zero-length segment
            // uses its first end.
            double t = len2 > 0 ? QPointF::dotProduct(point - sa, ab) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            const QPointF closest = sa + ab * t;
            const QPointF off = point - closest;
            if (std::hypot(off.x(), off.y()) > options.linePixelTolerance) continue;
            const Vec3 p = a + (b - a) * t;
            // The world point at the same parameter gives the depth, measured as its projection
            // onto the ray direction.
            best = std::min(best, (p - ray.origin).dot(ray.direction));
        }
        if (std::isfinite(best) && best > 0) hits.push_back({node, best});
    }

    void visit(const std::shared_ptr<Node>& node, const Mat4& parentWorld) {
        // Hiding a node also skips its whole subtree.
        if (options.ignoreHidden && node->hidden) return;
        const Mat4 world = parentWorld * node->transform();
        if (node->geometry) {
            if (node->geometry->kind == GeometryKind::lines) lineHit(node, world);
            else meshHit(node, world);
        }
        for (const auto& c : node->children()) visit(c, world);
    }
};

}  // namespace

Mat4 viewMatrix(const Node& pov) { return pov.worldTransform().inverted(); }

Mat4 projectionMatrix(const Node& pov, double aspect) { return cameraOf(pov).projection(aspect); }

Ray rayThroughViewPoint(const Node& pov, QSizeF size, QPointF point) {
    const double w = std::max(1.0, size.width()), h = std::max(1.0, size.height());
    // Pixels become normalised device coordinates with y up, e.g. (0, 0) gives (−1, 1).
    const double nx = 2 * point.x() / w - 1;
    const double ny = 1 - 2 * point.y() / h;
    // Unprojecting the near and far planes through the inverse view-projection gives two world
    // points on the ray.
    const Mat4 inv = (projectionMatrix(pov, w / h) * viewMatrix(pov)).inverted();
    const Vec3 nearP = inv.transformPoint({nx, ny, -1});
    const Vec3 farP = inv.transformPoint({nx, ny, 1});
    return {nearP, (farP - nearP).normalized()};
}

std::vector<HitResult> hitTest(const Scene& scene, const Node& pov, QSizeF size, QPointF point,
                               const HitTestOptions& options) {
    // Sizes are clamped to at least 1 so the aspect ratio and pixel mapping never divide by zero.
    const double w = std::max(1.0, size.width()), h = std::max(1.0, size.height());
    const Ray ray = rayThroughViewPoint(pov, size, point);
    const Mat4 viewProj = projectionMatrix(pov, w / h) * viewMatrix(pov);
    Picker picker{ray, viewProj, QSizeF(w, h), point, options, {}};
    // The root node itself is never tested; its transform seeds each child's world transform.
    for (const auto& c : scene.rootNode()->children()) picker.visit(c, scene.rootNode()->transform());
    // The stable sort keeps traversal order among equal distances.
    std::stable_sort(picker.hits.begin(), picker.hits.end(),
                     [](const HitResult& a, const HitResult& b) { return a.distance < b.distance; });
    if (options.closestOnly && picker.hits.size() > 1) picker.hits.resize(1);
    return picker.hits;
}

}  // namespace scene3d
