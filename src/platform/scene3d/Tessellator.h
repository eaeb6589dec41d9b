#pragma once
// The one tessellation of the primitive geometries, shared by the renderer,
// the ray picker and the USD writer, so what is drawn, picked and exported agree.

#include "platform/scene3d/SceneGraph.h"

#include <cstdint>
#include <vector>

namespace scene3d {

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> triangles;  // three indices a triangle, counter-clockwise seen from outside
};

// Local-space triangles of a primitive geometry; empty for lines.
Mesh tessellate(const Geometry& geometry);

}  // namespace scene3d
