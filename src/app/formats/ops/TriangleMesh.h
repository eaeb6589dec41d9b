#pragma once
// Triangle soups of the 3D scene for the mesh files: boxes and 24-sided
// vertical cylinders, millimetres, scene axes (y up), no shared vertices.
// Every triangle winds counter-clockwise seen from outside, so
// cross(b − a, c − a) points out of the solid as printers expect.

#include "app/studio3d/model/Studio3DDocument.h"

#include <vector>

struct MeshPoint {
    float x = 0, y = 0, z = 0;
    bool operator==(const MeshPoint&) const = default;
};

struct Triangle {
    MeshPoint a, b, c;
    bool operator==(const Triangle&) const = default;
};

using TriangleMesh = std::vector<Triangle>;

namespace MeshBuilder {

TriangleMesh boxMesh(float cx, float cy, float cz, float w, float h, float d);
// 4 × segments triangles; height along y.
TriangleMesh cylinderMesh(float cx, float cy, float cz, float r, float h, int segments);
// The scene's objects in order, rotations ignored; cut holes are left out
// unless nothing else is there (then every object is a box of at least 1 × 0.5 × 1).
TriangleMesh mesh(const Studio3DDocument& document);

// cross(b − a, c − a) normalised; (0, 0, 1) for a degenerate triangle.
MeshPoint normal(const Triangle& t);

}  // namespace MeshBuilder
