#pragma once
// Indexed triangle meshes of the 3D scene for the mesh files, in millimetres
// on the printer's axes: z up with the studio's ground (y = 0) on the bed.
// Each object is its own closed shell: every corner is computed once and
// shared by index, so every edge belongs to exactly two triangles of it.
// Triangles wind counter-clockwise seen from outside, so
// cross(b − a, c − a) points out of the solid as printers expect.

#include "app/studio3d/model/Studio3DDocument.h"

#include <array>
#include <cstdint>
#include <vector>

struct MeshPoint {
    float x = 0, y = 0, z = 0;
    bool operator==(const MeshPoint&) const = default;
};

struct Triangle {
    MeshPoint a, b, c;
    bool operator==(const Triangle&) const = default;
};

struct TriangleMesh {
    std::vector<MeshPoint> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;

    std::size_t size() const { return triangles.size(); }
    bool empty() const { return triangles.empty(); }
    Triangle triangle(std::size_t i) const {
        const auto& t = triangles[i];
        return {vertices[t[0]], vertices[t[1]], vertices[t[2]]};
    }
    // Another shell after this one's (indices moved along).
    void append(const TriangleMesh& other);
    // A loose triangle with corners of its own.
    void addTriangle(const Triangle& t);
};

namespace MeshBuilder {

// Largest distance between a drawn curved surface and the file's facets (mm).
constexpr double kChordToleranceMM = 0.05;

// Sides of a circle of radius r within the tolerance: a multiple of 4 (so the
// circle's extremes are corners), at least 12.
int roundSegments(double radiusMM);

// The scene's objects in order on the printer's axes, each shell as the
// studio draws it (rotation included; a plane is a 0.5 mm slab whose
// underside is the drawn plane). Cut holes are left out unless nothing else
// is there (then every object is an upright box of at least 1 × 0.5 × 1).
TriangleMesh mesh(const Studio3DDocument& document);

// cross(b − a, c − a) normalised; (0, 0, 1) for a degenerate triangle.
MeshPoint normal(const Triangle& t);

}  // namespace MeshBuilder
