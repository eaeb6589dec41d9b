/*
 * Turns primitive geometries into indexed triangle meshes in local space, centred at the origin.
 * Each builder appends positions and normals in step, so one index addresses both. Triangle
 * indices then refer to those vertices in counter-clockwise order seen from outside. Round shapes
 * duplicate their seam vertices so that the first and last columns can each carry their own
 * attributes.
 */
#include "platform/scene3d/Tessellator.h"

#include <algorithm>
#include <cmath>

namespace scene3d {
namespace {

// Segments around each round shape; the sphere uses half as many rings.
constexpr int kRadial = 48;

void quad(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& n) {
    // New vertices start at the current count, so their indices follow any that already exist.
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (const Vec3& p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    // Splits a–b–c–d into the triangles a–b–c and a–c–d, keeping the quad's winding.
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

Mesh box(double w, double h, double l) {
    Mesh m;
    const double x = w / 2, y = h / 2, z = l / 2;
    // Each face gets its own four vertices so its normal stays flat: 24 vertices and 36 indices in
    // all.
    quad(m, {-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}, {0, 0, 1});
    quad(m, {x, -y, -z}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {0, 0, -1});
    quad(m, {x, -y, z}, {x, -y, -z}, {x, y, -z}, {x, y, z}, {1, 0, 0});
    quad(m, {-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-1, 0, 0});
    quad(m, {-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z}, {0, 1, 0});
    quad(m, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}, {0, -1, 0});
    return m;
}

// A frustum about y from radius r0 at −h/2 to r1 at +h/2, with caps where the radius is not 0.
Mesh frustum(double r0, double r1, double h) {
    Mesh m;
    const double y0 = -h / 2, y1 = h / 2;
    // The radial normal is tilted by the slope of the side. For example, r0 = 0.5, r1 = 0 and h =
    // 1 give a y component of 0.5 before normalising.
    const double slope = h != 0 ? (r0 - r1) / h : 0;
    // Runs to kRadial inclusive, so 49 vertex pairs are made, and the last pair repeats the first
    // angle as the seam.
    for (int i = 0; i <= kRadial; ++i) {
        const double a = 2 * M_PI * i / kRadial;
        const double s = std::sin(a), c = std::cos(a);
        const Vec3 n = Vec3{s, slope, c}.normalized();
        m.positions.push_back({r0 * s, y0, r0 * c});
        m.normals.push_back(n);
        m.positions.push_back({r1 * s, y1, r1 * c});
        m.normals.push_back(n);
    }
    for (std::uint32_t i = 0; i < kRadial; ++i) {
        const std::uint32_t a = 2 * i, b = a + 1, c2 = a + 2, d = a + 3;
        // Each side quad uses the bottom and top vertices of two neighbouring columns.
        m.triangles.insert(m.triangles.end(), {a, c2, d, a, d, b});
    }
    auto cap = [&](double r, double y, double ny) {
        // A zero radius, such as a cone's apex, gets no cap.
        if (r <= 0) return;
        const auto centre = static_cast<std::uint32_t>(m.positions.size());
        m.positions.push_back({0, y, 0});
        m.normals.push_back({0, ny, 0});
        for (int i = 0; i <= kRadial; ++i) {
            const double a = 2 * M_PI * i / kRadial;
            m.positions.push_back({r * std::sin(a), y, r * std::cos(a)});
            m.normals.push_back({0, ny, 0});
        }
        for (std::uint32_t i = 0; i < kRadial; ++i) {
            const std::uint32_t p = centre + 1 + i, q = p + 1;
            // The winding is flipped for the bottom cap so it faces −y from outside.
            if (ny > 0) m.triangles.insert(m.triangles.end(), {centre, p, q});
            else m.triangles.insert(m.triangles.end(), {centre, q, p});
        }
    };
    cap(r0, y0, -1);
    cap(r1, y1, 1);
    return m;
}

Mesh sphere(double r) {
    Mesh m;
    // 24 rings from the +y pole (t = 0) to the −y pole (t = π). The pole rows collapse to one
    // point repeated 49 times.
    const int rings = kRadial / 2;
    for (int i = 0; i <= rings; ++i) {
        const double t = M_PI * i / rings;
        for (int j = 0; j <= kRadial; ++j) {
            const double p = 2 * M_PI * j / kRadial;
            const Vec3 n{std::sin(t) * std::sin(p), std::cos(t), std::sin(t) * std::cos(p)};
            m.positions.push_back(n * r);
            m.normals.push_back(n);
        }
    }
    // Each ring has kRadial + 1 = 49 vertices, so b is the same column on the next ring.
    const std::uint32_t row = kRadial + 1;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(rings); ++i)
        for (std::uint32_t j = 0; j < kRadial; ++j) {
            const std::uint32_t a = i * row + j, b = a + row;
            m.triangles.insert(m.triangles.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    return m;
}

Mesh torus(double ring, double pipe) {
    Mesh m;
    // 16 segments around the pipe; the ring itself uses kRadial segments.
    const int minor = 16;
    for (int i = 0; i <= kRadial; ++i) {
        const double u = 2 * M_PI * i / kRadial;
        const Vec3 dir{std::sin(u), 0, std::cos(u)};
        for (int j = 0; j <= minor; ++j) {
            const double v = 2 * M_PI * j / minor;
            // The normal points away from the pipe's centre line, which lies on the ring at ring
            // radius along dir.
            const Vec3 n = dir * std::cos(v) + Vec3{0, std::sin(v), 0};
            m.positions.push_back(dir * ring + n * pipe);
            m.normals.push_back(n);
        }
    }
    const std::uint32_t row = minor + 1;
    for (std::uint32_t i = 0; i < kRadial; ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(minor); ++j) {
            const std::uint32_t a = i * row + j, b = a + row;
            m.triangles.insert(m.triangles.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    return m;
}

Mesh plane(double w, double h) {
    Mesh m;
    const double x = w / 2, y = h / 2;
    // A single quad in the xy-plane facing +z.
    quad(m, {-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}, {0, 0, 1});
    return m;
}

}  // namespace

Mesh tessellate(const Geometry& g) {
    switch (g.kind) {
    case GeometryKind::box: return box(g.width, g.height, g.length);
    case GeometryKind::cylinder: return frustum(g.radius, g.radius, g.height);
    case GeometryKind::sphere: return sphere(g.radius);
    case GeometryKind::cone: return frustum(g.bottomRadius, g.topRadius, g.height);
    case GeometryKind::plane: return plane(g.width, g.height);
    case GeometryKind::torus: return torus(g.ringRadius, g.pipeRadius);
    case GeometryKind::lines: break;
    }
    // Lines geometry, and any kind not handled above, yields an empty mesh.
    return {};
}

}  // namespace scene3d
