/*
 * Builds one indexed triangle mesh from the 3D document for the mesh writers. For each usable
 * object that is not a cut hole, shellOf picks a generator (box, frustum, sphere, torus or slab)
 * that makes points and index triples in the object's own frame with y up. place then applies the
 * transform of the studio's node for that object, turns y up into z up and narrows to float.
 * TriangleMesh::append joins the shells by shifting their indices. Curved shapes take their side
 * count from roundSegments, and when the first pass yields no triangles a second pass puts a box
 * at each object with finite values.
 */
#include "app/formats/ops/TriangleMesh.h"

#include "app/studio3d/scene/StudioScene.h"

#include <algorithm>
#include <cmath>

using scene3d::Mat4;
using scene3d::Vec3;

// Every index of the other mesh is moved by this mesh's vertex count at the start: with 8 vertices
// here, {0, 2, 1} becomes {8, 10, 9}.
void TriangleMesh::append(const TriangleMesh& other) {
    const auto base = std::uint32_t(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    triangles.reserve(triangles.size() + other.triangles.size());
    for (const auto& t : other.triangles) triangles.push_back({t[0] + base, t[1] + base, t[2] + base});
}

// Each call adds three new vertices, so a loose triangle never shares a corner with its
// neighbours.
void TriangleMesh::addTriangle(const Triangle& t) {
    const auto base = std::uint32_t(vertices.size());
    vertices.insert(vertices.end(), {t.a, t.b, t.c});
    triangles.push_back({base, base + 1, base + 2});
}

namespace MeshBuilder {

namespace {

// Upper bound on the sides of any circle, however large its radius.
constexpr int kMaxSegments = 1024;
// Thickness of the slab that stands in for a flat plane.
constexpr double kPlaneThicknessMM = 0.5;

// A shell in the object's own frame (double precision) before it is placed.
struct Shell {
    std::vector<Vec3> points;
    std::vector<std::array<std::uint32_t, 3>> triangles;

    // Returns the new point's index, which the generators keep to build their triangles.
    std::uint32_t add(const Vec3& p) {
        points.push_back(p);
        return std::uint32_t(points.size() - 1);
    }
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { triangles.push_back({a, b, c}); }
};

// Each angle once: the ring closes on its own first corner, by index.
std::vector<double> angles(int n) {
    // n angles starting at 0 with no repeat of 2π: n = 4 gives 0, π/2, π and 3π/2.
    std::vector<double> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out[std::size_t(i)] = 2.0 * M_PI * double(i) / double(n);
    return out;
}

// Centred on the origin, with w along x, h along y and d along z.
Shell box(double w, double h, double d) {
    Shell s;
    const double x = w / 2, y = h / 2, z = d / 2;
    for (const Vec3& p : {Vec3{-x, -y, -z}, Vec3{x, -y, -z}, Vec3{x, y, -z}, Vec3{-x, y, -z}, Vec3{-x, -y, z},
                          Vec3{x, -y, z}, Vec3{x, y, z}, Vec3{-x, y, z}})
        s.add(p);
    // Faces z0, z1, y0, y1, x0, x1, two triangles each, outward.
    static constexpr std::uint32_t kFaces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 5, 4}, {0, 1, 5},
                                                    {3, 6, 2}, {3, 7, 6}, {0, 7, 3}, {0, 4, 7}, {1, 6, 5}, {1, 2, 6}};
    for (const auto& f : kFaces) s.tri(f[0], f[1], f[2]);
    return s;
}

// About y, from radius r0 at −h/2 to r1 at +h/2; a zero top radius is one apex corner.
Shell frustum(double r0, double r1, double h) {
    Shell s;
    // The count comes from the larger radius so both rings have the same n and line up index for
    // index.
    const int n = roundSegments(std::max(r0, r1));
    const std::vector<double> a = angles(n);
    const double y0 = -h / 2, y1 = h / 2;
    // Points are stored as the bottom centre, n bottom ring corners, the top centre, then n top
    // ring corners only without an apex.
    const std::uint32_t bottom = s.add({0, y0, 0});
    const std::uint32_t b0 = std::uint32_t(s.points.size());
    for (double t : a) s.add({r0 * std::cos(t), y0, r0 * std::sin(t)});
    // Any top radius that is not positive (zero, negative or NaN) makes the top centre an apex.
    const bool apex = !(r1 > 0);
    const std::uint32_t top = s.add({0, y1, 0});
    const std::uint32_t t0 = std::uint32_t(s.points.size());
    if (!apex)
        for (double t : a) s.add({r1 * std::cos(t), y1, r1 * std::sin(t)});
    // Angles run from +x towards +z, which seen from above (+y) is clockwise.
    for (int i = 0; i < n; ++i) {
        // k wraps to 0 after the last corner, which closes the ring.
        const std::uint32_t j = std::uint32_t(i), k = std::uint32_t((i + 1) % n);
        // Bottom cap: a fan from the bottom centre.
        s.tri(bottom, b0 + j, b0 + k);
        if (apex) {
            // Cone side: one triangle from each bottom edge up to the apex.
            s.tri(b0 + j, top, b0 + k);
            continue;
        }
        // The side quad between the rings, split into two triangles; the third triangle after it
        // fans the top cap.
        s.tri(b0 + j, t0 + k, b0 + k);
        s.tri(b0 + j, t0 + j, t0 + k);
        s.tri(top, t0 + k, t0 + j);
    }
    return s;
}

Shell sphere(double r) {
    Shell s;
    const int n = roundSegments(r);
    // n is a multiple of 4, so rings is even; for n = 12 there are 6 bands, 5 rings of 12 corners
    // and two poles, 62 points in all.
    const int rings = n / 2;  // even, so the equator is a ring of corners
    const std::vector<double> a = angles(n);
    const std::uint32_t north = s.add({0, r, 0});
    const std::uint32_t first = std::uint32_t(s.points.size());
    for (int j = 1; j < rings; ++j) {
        // phi runs down from the north pole, so ring 1 is the one nearest +y.
        const double phi = M_PI * double(j) / double(rings);
        const double rr = r * std::sin(phi), y = r * std::cos(phi);
        for (double t : a) s.add({rr * std::cos(t), y, rr * std::sin(t)});
    }
    const std::uint32_t south = s.add({0, -r, 0});
    // Maps a ring counted from 1 and a corner index that wraps at n to the point's index.
    auto at = [&](int ring, int i) { return first + std::uint32_t((ring - 1) * n + (i % n)); };
    for (int i = 0; i < n; ++i) {
        // North cap fan; the loop below fills the bands, and the last call fans the south cap.
        s.tri(north, at(1, i + 1), at(1, i));
        for (int j = 1; j + 1 < rings; ++j) {  // ring j above ring j + 1
            s.tri(at(j + 1, i), at(j, i + 1), at(j + 1, i + 1));
            s.tri(at(j + 1, i), at(j, i), at(j, i + 1));
        }
        s.tri(south, at(rings - 1, i), at(rings - 1, i + 1));
    }
    return s;
}

Shell torus(double ring, double pipe) {
    Shell s;
    // The outer circle takes its sides from ring + pipe and the tube from pipe; the n × m grid has
    // no poles and wraps on both indices.
    const int n = roundSegments(ring + pipe), m = roundSegments(pipe);
    const std::vector<double> major = angles(n), minor = angles(m);
    for (double u : major)
        for (double v : minor) {
            // rr is the distance from the y axis for this point of the tube's circle.
            const double rr = ring + pipe * std::cos(v);
            s.add({rr * std::cos(u), pipe * std::sin(v), rr * std::sin(u)});
        }
    auto at = [&](int i, int j) { return std::uint32_t((i % n) * m + (j % m)); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            s.tri(at(i, j), at(i + 1, j + 1), at(i + 1, j));
            s.tri(at(i, j), at(i, j + 1), at(i + 1, j + 1));
        }
    return s;
}

// The drawn plane lies in the node's x–y plane facing +z; the slab grows from it along +z.
Shell planeSlab(double w, double d) {
    // Built as a box w wide (x), d tall (y) and 0.5 mm thick (z); the shift makes it span z from 0
    // to 0.5.
    Shell s = box(w, d, kPlaneThicknessMM);
    for (Vec3& p : s.points) p.z += kPlaneThicknessMM / 2;
    return s;
}

Shell shellOf(const Studio3DObject& o) {
    const double w = o.widthMM, h = o.heightMM, d = o.depthMM;
    switch (o.primitive) {
    case Studio3DPrimitive::box: return box(w, h, d);
    case Studio3DPrimitive::cylinder: return frustum(w / 2, w / 2, h);
    // The sphere's diameter is the larger of width and height; depth is not used.
    case Studio3DPrimitive::sphere: return sphere(std::max(w, h) / 2);
    case Studio3DPrimitive::cone: return frustum(w / 2, 0, h);
    case Studio3DPrimitive::plane: return planeSlab(w, d);
    // The ring radius is half the width, reaching the centre of the tube; the tube radius is a
    // sixth of the height, but at least 1 mm.
    case Studio3DPrimitive::torus: return torus(w / 2, std::max(h / 6, 1.0));
    }
    // An enum value with no case gives an empty shell, which adds nothing.
    return {};
}

// Any NaN or infinite value among the nine numbers leaves the object out of both passes.
bool usable(const Studio3DObject& o) {
    for (double v : {o.xMM, o.yMM, o.zMM, o.widthMM, o.heightMM, o.depthMM, o.rotXDeg, o.rotYDeg, o.rotZDeg})
        if (!std::isfinite(v)) return false;
    return true;
}

// Placed as the studio places its node, then turned from y up to z up.
TriangleMesh place(const Shell& s, const Mat4& transform) {
    TriangleMesh out;
    out.vertices.reserve(s.points.size());
    for (const Vec3& local : s.points) {
        const Vec3 p = transform.transformPoint(local);
        // (x, y, z) becomes (x, −z, y), a proper rotation about x, so the triangles keep their
        // winding and their normals still point out.
        out.vertices.push_back(MeshPoint{float(p.x), float(-p.z), float(p.y)});
    }
    out.triangles = s.triangles;
    return out;
}

}  // namespace

int roundSegments(double radiusMM) {
    // Solving r(1 − cos(π/n)) ≤ tolerance, the gap between a circle and its chords, gives n ≥ π /
    // acos(1 − tolerance / r).
    const double ratio = kChordToleranceMM / radiusMM;
    if (!(ratio < 1)) return 12;  // also a zero or unusable radius
    // For r = 10: ratio 0.005, acos(0.995) ≈ 0.1, π / 0.1 ≈ 31.4, which rounds up to 32.
    const double n = std::ceil(M_PI / std::acos(1 - ratio));
    if (!(n < kMaxSegments)) return kMaxSegments;
    // (n + 3) / 4 × 4 rounds up to a multiple of 4: 30 becomes 32, while 32 stays 32.
    return std::max(12, (int(n) + 3) / 4 * 4);
}

TriangleMesh mesh(const Studio3DDocument& document) {
    TriangleMesh out;
    for (const Studio3DObject& o : document.objects) {
        if (o.isCutHole || !usable(o)) continue;
        // The transform comes from the node the studio builds for the object, so the file matches
        // what the studio draws.
        out.append(place(shellOf(o), StudioScene::makeNode(o, false, false)->transform()));
    }
    // The fallback runs only when the first pass made no triangles, for example when every usable
    // object is a cut hole.
    if (!out.empty()) return out;
    for (const Studio3DObject& o : document.objects) {
        if (!usable(o)) continue;
        // Sizes are raised to at least 1 × 0.5 × 1 mm, and only the position is applied, with no
        // rotation.
        const Shell s = box(std::max(o.widthMM, 1.0), std::max(o.heightMM, 0.5), std::max(o.depthMM, 1.0));
        out.append(place(s, Mat4::translation({o.xMM, o.yMM, o.zMM})));
    }
    return out;
}

MeshPoint normal(const Triangle& t) {
    const float ux = t.b.x - t.a.x, uy = t.b.y - t.a.y, uz = t.b.z - t.a.z;
    const float vx = t.c.x - t.a.x, vy = t.c.y - t.a.y, vz = t.c.z - t.a.z;
    const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // The negated test also catches a NaN length.
    if (!(len > 1e-8f)) return {0, 0, 1};
    return {nx / len, ny / len, nz / len};
}

}  // namespace MeshBuilder
