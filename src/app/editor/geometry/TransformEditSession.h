#pragma once
#include "app/core/EnumTable.h"

#include <QPointF>

#include <vector>

enum class TransformEditKind { perspective, warp };

template <>
struct EnumTraits<TransformEditKind> {
    static std::span<const EnumCase<TransformEditKind>> cases();
    static constexpr bool hasSystemImage = false;
};

// An open perspective or warp edit of the photo: where the four corners of
// the perspective quadrilateral and the nine points of the 3 × 3 warp mesh
// have been dragged. Points are normalized to the photo (0…1, origin top
// left, y down). Both lists exist whatever the kind; the kind decides which
// one is rendered.
struct TransformEditSession {
    // Every stored coordinate lies between these.
    static constexpr double kMinCoordinate = -0.05;
    static constexpr double kMaxCoordinate = 1.05;

    TransformEditKind kind = TransformEditKind::perspective;
    // Top-left, top-right, bottom-right, bottom-left.
    std::vector<QPointF> corners;
    // Rows from the top, each from the left: index 3 × row + column.
    std::vector<QPointF> mesh;

    // Corners inset by 5 % on every side, the mesh the undistorted grid.
    static TransformEditSession identity(TransformEditKind kind);

    // Replaces one point, each coordinate held in −0.05…1.05 (a coordinate
    // that is not a number becomes −0.05); an index outside the list is ignored.
    void setCorner(int at, QPointF to);
    void setMeshPoint(int at, QPointF to);

    // Kind and every coordinate equal, exactly.
    friend bool operator==(const TransformEditSession& a, const TransformEditSession& b);
};
