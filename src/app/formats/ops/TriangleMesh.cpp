#include "app/formats/ops/TriangleMesh.h"

#include <algorithm>
#include <cmath>

namespace MeshBuilder {

namespace {
constexpr float kPi = 3.1415925f;
constexpr int kRoundSegments = 24;
}  // namespace

TriangleMesh boxMesh(float cx, float cy, float cz, float w, float h, float d) {
    const float x0 = cx - w / 2, x1 = cx + w / 2, y0 = cy - h / 2, y1 = cy + h / 2, z0 = cz - d / 2, z1 = cz + d / 2;
    const MeshPoint p[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                            {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    // Faces z0, z1, y0, y1, x0, x1, two triangles each, outward.
    static constexpr int kFaces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 5, 4}, {0, 1, 5},
                                          {3, 6, 2}, {3, 7, 6}, {0, 7, 3}, {0, 4, 7}, {1, 6, 5}, {1, 2, 6}};
    TriangleMesh out;
    out.reserve(12);
    for (const auto& f : kFaces) out.push_back({p[f[0]], p[f[1]], p[f[2]]});
    return out;
}

TriangleMesh cylinderMesh(float cx, float cy, float cz, float r, float h, int segments) {
    TriangleMesh out;
    if (segments <= 0) return out;
    out.reserve(std::size_t(segments) * 4);
    const float y0 = cy - h / 2, y1 = cy + h / 2;
    const MeshPoint cB{cx, y0, cz}, cT{cx, y1, cz};
    auto rim = [&](float theta, float y) { return MeshPoint{cx + r * std::cos(theta), y, cz + r * std::sin(theta)}; };
    for (int i = 0; i < segments; ++i) {
        const float t0 = 2.0f * (float(i) / float(segments) * kPi);
        const float t1 = 2.0f * (float(i + 1) / float(segments) * kPi);
        const MeshPoint b0 = rim(t0, y0), b1 = rim(t1, y0), u0 = rim(t0, y1), u1 = rim(t1, y1);
        // Angles run from +x towards +z, which seen from above (+y) is clockwise.
        out.push_back({b0, u1, b1});
        out.push_back({b0, u0, u1});
        out.push_back({cB, b0, b1});
        out.push_back({cT, u1, u0});
    }
    return out;
}

TriangleMesh mesh(const Studio3DDocument& document) {
    TriangleMesh out;
    auto append = [&out](TriangleMesh part) { out.insert(out.end(), part.begin(), part.end()); };
    for (const Studio3DObject& o : document.objects) {
        if (o.isCutHole) continue;
        const float x = float(o.xMM), y = float(o.yMM), z = float(o.zMM);
        const float w = float(o.widthMM), h = float(o.heightMM), d = float(o.depthMM);
        switch (o.primitive) {
        case Studio3DPrimitive::cylinder:
        case Studio3DPrimitive::sphere:
        case Studio3DPrimitive::cone:
        case Studio3DPrimitive::torus: append(cylinderMesh(x, y, z, w / 2, h, kRoundSegments)); break;
        case Studio3DPrimitive::box:
        case Studio3DPrimitive::plane: append(boxMesh(x, y, z, w, std::max(h, 0.5f), d)); break;
        }
    }
    if (!out.empty()) return out;
    for (const Studio3DObject& o : document.objects)
        append(boxMesh(float(o.xMM), float(o.yMM), float(o.zMM), std::max(float(o.widthMM), 1.0f),
                       std::max(float(o.heightMM), 0.5f), std::max(float(o.depthMM), 1.0f)));
    return out;
}

MeshPoint normal(const Triangle& t) {
    const float ux = t.b.x - t.a.x, uy = t.b.y - t.a.y, uz = t.b.z - t.a.z;
    const float vx = t.c.x - t.a.x, vy = t.c.y - t.a.y, vz = t.c.z - t.a.z;
    const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(len > 1e-8f)) return {0, 0, 1};
    return {nx / len, ny / len, nz / len};
}

}  // namespace MeshBuilder
