/*
 * Turns an open perspective or warp session into an image by mapping its normalized points to
 * pixel coordinates and handing them to the imaging library. Both entry points send warps to
 * renderMeshWarp, which splits the source into four cells and lays them in a mosaic. For
 * perspective, renderTransform returns the transformed image on its own extent. renderFramed first
 * checks that the same mapping gives an image, then lays a single whole-source cell into the
 * source's extent.
 */
#include "app/editor/geometry/TransformRenderer.h"

#include "platform/imaging/Filters.h"

namespace TransformRenderer {

imaging::Point pixelPoint(QPointF q, const imaging::Rect& e) {
    // The y axis flips: with extent (0, 0, 400, 300), the point (0.25, 0.1) becomes (100, 270).
    return {e.minX() + q.x() * e.width, e.minY() + (1 - q.y()) * e.height};
}

std::optional<imaging::Image> renderTransform(const TransformEditSession& session, const imaging::Image& source) {
    // A warp never looks at the corners, even when fewer than four exist.
    if (session.kind == TransformEditKind::warp) return renderMeshWarp(session.mesh, source);
    if (session.corners.size() < 4 || source.isEmpty()) return std::nullopt;
    const imaging::Rect e = source.extent();
    const auto& c = session.corners;
    imaging::Image out = imaging::perspectiveTransform(source, pixelPoint(c[0], e), pixelPoint(c[1], e),
                                                       pixelPoint(c[2], e), pixelPoint(c[3], e));
    // An empty transform result means the shape could not be mapped.
    if (out.isEmpty()) return std::nullopt;
    return out;
}

std::optional<imaging::Image> renderMeshWarp(const std::vector<QPointF>& mesh, const imaging::Image& source) {
    if (mesh.size() < 9 || source.isEmpty()) return std::nullopt;
    const imaging::Rect e = source.extent();
    const double halfW = e.width / 2, halfH = e.height / 2;
    std::vector<imaging::ProjectiveCell> cells;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            // Row 0 is the upper half: in pixel space, the half further from the origin.
            const imaging::Rect cell(e.minX() + col * halfW, e.minY() + (1 - row) * halfH, halfW, halfH);
            // Mesh points i, i + 1, i + 4 and i + 3 are the cell's top-left, top-right,
            // bottom-right and bottom-left; row 1, column 0 uses 3, 4, 7 and 6.
            const std::size_t i = std::size_t(3 * row + col);
            cells.push_back({cell, pixelPoint(mesh[i], e), pixelPoint(mesh[i + 1], e), pixelPoint(mesh[i + 4], e),
                             pixelPoint(mesh[i + 3], e)});
        }
    }
    // The cells over a clear picture of the extent, later ones over earlier ones.
    const imaging::Image out = imaging::projectiveMosaic(source, cells);
    if (out.isEmpty()) return std::nullopt;
    // The mosaic can reach past the source when mesh points lie outside 0…1; cropping keeps only
    // the source's extent.
    return imaging::crop(out, e);
}

std::optional<imaging::Image> renderFramed(const TransformEditSession& session, const imaging::Image& source) {
    if (session.kind == TransformEditKind::warp) return renderMeshWarp(session.mesh, source);
    if (session.corners.size() < 4 || source.isEmpty()) return std::nullopt;
    const imaging::Rect e = source.extent();
    const auto& c = session.corners;
    const imaging::ProjectiveCell whole{e, pixelPoint(c[0], e), pixelPoint(c[1], e), pixelPoint(c[2], e),
                                        pixelPoint(c[3], e)};
    // A shape that cannot be mapped has no preview (the mosaic would show it clear).
    if (imaging::perspectiveTransform(source, whole.topLeft, whole.topRight, whole.bottomRight, whole.bottomLeft)
            .isEmpty())
        return std::nullopt;
    return imaging::projectiveMosaic(source, {whole});
}

}  // namespace TransformRenderer
