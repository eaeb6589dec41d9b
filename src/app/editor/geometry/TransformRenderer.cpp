#include "app/editor/geometry/TransformRenderer.h"

#include "platform/imaging/Filters.h"

namespace TransformRenderer {

imaging::Point pixelPoint(QPointF q, const imaging::Rect& e) {
    return {e.minX() + q.x() * e.width, e.minY() + (1 - q.y()) * e.height};
}

std::optional<imaging::Image> renderTransform(const TransformEditSession& session, const imaging::Image& source) {
    if (session.kind == TransformEditKind::warp) return renderMeshWarp(session.mesh, source);
    if (session.corners.size() < 4 || source.isEmpty()) return std::nullopt;
    const imaging::Rect e = source.extent();
    const auto& c = session.corners;
    imaging::Image out = imaging::perspectiveTransform(source, pixelPoint(c[0], e), pixelPoint(c[1], e),
                                                       pixelPoint(c[2], e), pixelPoint(c[3], e));
    if (out.isEmpty()) return std::nullopt;
    return out;
}

std::optional<imaging::Image> renderMeshWarp(const std::vector<QPointF>& mesh, const imaging::Image& source) {
    if (mesh.size() < 9 || source.isEmpty()) return std::nullopt;
    const imaging::Rect e = source.extent();
    imaging::Image out = imaging::constantColor(imaging::Color(0, 0, 0, 0)).cropped(e);
    const double halfW = e.width / 2, halfH = e.height / 2;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            // Row 0 is the upper half: in pixel space, the half further from the origin.
            const imaging::Rect cell(e.minX() + col * halfW, e.minY() + (1 - row) * halfH, halfW, halfH);
            const int i = 3 * row + col;
            const imaging::Image mapped = imaging::perspectiveTransform(
                source, cell, pixelPoint(mesh[i], e), pixelPoint(mesh[i + 1], e), pixelPoint(mesh[i + 4], e),
                pixelPoint(mesh[i + 3], e));
            if (mapped.isEmpty()) continue;
            out = imaging::sourceOverCompositing(mapped, out);
        }
    }
    return imaging::crop(out, e);
}

}  // namespace TransformRenderer
