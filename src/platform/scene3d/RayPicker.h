#pragma once
// Picking by CPU ray casting: a ray from the point of view through a view
// point, tested against the tessellated primitives of every visible node and,
// for line geometry, against the drawn lines with a tolerance in pixels.

#include "platform/scene3d/SceneGraph.h"

#include <QPointF>
#include <QSizeF>

namespace scene3d {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

struct HitResult {
    std::shared_ptr<Node> node;
    double distance = 0;  // along the ray, scene units
};

struct HitTestOptions {
    bool closestOnly = true;
    bool ignoreHidden = true;
    double linePixelTolerance = 4;
};

// The view matrix and projection a point of view gives; a node without a camera uses a default one.
Mat4 viewMatrix(const Node& pointOfView);
Mat4 projectionMatrix(const Node& pointOfView, double aspect);

// `point` in view coordinates: pixels from the top-left corner.
Ray rayThroughViewPoint(const Node& pointOfView, QSizeF viewSize, QPointF point);

// Hits nearest first; with closestOnly at most one.
std::vector<HitResult> hitTest(const Scene& scene, const Node& pointOfView, QSizeF viewSize, QPointF point,
                               const HitTestOptions& options = {});

}  // namespace scene3d
