/*
 * Gives the shape and fill kinds their stored keys and display labels, and compares objects and
 * point lists exactly. It also places a circuit port on the page and works out the four mesh-fill
 * corner colours, either from stored triples or from the fill colour.
 */
#include "app/design/model/VectorObject.h"

#include <algorithm>

namespace {
using S = VectorShapeKind;
// Each entry holds the value, its stored key and its display label; a new shape kind needs an
// entry here in enum order.
constexpr EnumCase<VectorShapeKind> kShapeKinds[] = {
    {S::rectangle, "rectangle", "Rectangle", nullptr},   {S::ellipse, "ellipse", "Ellipse", nullptr},
    {S::polygon, "polygon", "Polygon", nullptr},         {S::star, "star", "Star", nullptr},
    {S::line, "line", "Line", nullptr},                  {S::freehand, "freehand", "Freehand", nullptr},
    {S::text, "text", "Text", nullptr},                  {S::dimension, "dimension", "Dimension", nullptr},
    {S::photo, "photo", "Photo", nullptr},               {S::graphPaper, "graphPaper", "Graph Paper", nullptr},
    {S::spiral, "spiral", "Spiral", nullptr},            {S::arrow, "arrow", "Arrow", nullptr},
    {S::basicShape, "basicShape", "Basic Shape", nullptr}, {S::connector, "connector", "Connector", nullptr},
    {S::extruded, "extruded", "Extruded", nullptr},      {S::circuit, "circuit", "Circuit", nullptr},
    {S::scaleBar, "scaleBar", "Scale Bar", nullptr},
};
static_assert(enumTableInOrder(kShapeKinds));
// Seventeen is the number of enumerators in VectorShapeKind, so adding a kind without updating
// both the table and this count stops the build.
static_assert(std::size(kShapeKinds) == 17);

using F = VectorFillKind;
constexpr EnumCase<VectorFillKind> kFillKinds[] = {
    {F::solid, "solid", "Solid", nullptr},
    {F::gradient, "gradient", "Gradient", nullptr},
    {F::pattern, "pattern", "Pattern", nullptr},
    {F::mesh, "mesh", "Mesh", nullptr},
};
static_assert(enumTableInOrder(kFillKinds));
}  // namespace

std::span<const EnumCase<VectorShapeKind>> EnumTraits<VectorShapeKind>::cases() { return kShapeKinds; }
std::span<const EnumCase<VectorFillKind>> EnumTraits<VectorFillKind>::cases() { return kFillKinds; }

// Point lists of different lengths are never equal. A shared list is equal to itself without a
// scan; otherwise each pair of coordinates is compared with plain ==, so any NaN coordinate makes
// two unshared lists unequal.
bool samePoints(const PagePoints& a, const PagePoints& b) {
    // Copies of one list share it.
    if (a.size() == b.size() && a.constData() == b.constData()) return true;
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const QPointF& p, const QPointF& q) { return p.x() == q.x() && p.y() == q.y(); });
}

// The id is not a parameter: the member initialiser gives every constructed object a fresh one, so
// two objects built from the same arguments still compare unequal.
VectorObject::VectorObject(VectorShapeKind kind, double x, double y, double width, double height)
    : kind(kind), x(x), y(y), width(width), height(height) {}

// nx and ny are fractions of the stored frame, so a frame at (10, 20) sized 40 × 10 puts a port
// with nx 0.5 and ny 1 at (30, 30).
QPointF VectorObject::portPagePoint(const CircuitPort& port) const {
    return {x + width * port.nx, y + height * port.ny};
}

std::array<MeshCornerColor, 4> VectorObject::meshCorners() const {
    // Only the first 12 values are read; a list of 11 or fewer is ignored entirely and the corners
    // are derived from the fill instead.
    if (meshCornerRGB.size() >= 12) {
        std::array<MeshCornerColor, 4> out;
        for (std::size_t i = 0; i < 4; ++i)
            out[i] = {meshCornerRGB[3 * i], meshCornerRGB[3 * i + 1], meshCornerRGB[3 * i + 2]};
        return out;
    }
    // The derived corners are the fill itself, then shifts toward red, green and blue, each
    // channel clamped to 0…1. For the default fill (0.9, 0.9, 0.95) this gives (0.9, 0.9, 0.95),
    // (1.0, 0.9, 0.8), (0.8, 1.0, 0.95) and (0.9, 0.75, 1.0).
    const double r = fillR, g = fillG, b = fillB;
    return {MeshCornerColor{r, g, b}, MeshCornerColor{std::min(r + 0.25, 1.0), g, std::max(b - 0.15, 0.0)},
            MeshCornerColor{std::max(r - 0.1, 0.0), std::min(g + 0.2, 1.0), b},
            MeshCornerColor{r, std::max(g - 0.15, 0.0), std::min(b + 0.2, 1.0)}};
}

// Every member of VectorObject is listed here, so a new field must be added here too or edits to
// it will not count as changes. Points use samePoints for exact comparison; the doubles use ==, so
// an object holding a NaN field is unequal even to itself.
bool operator==(const VectorObject& a, const VectorObject& b) {
    return a.id == b.id && a.kind == b.kind && a.x == b.x && a.y == b.y && a.width == b.width &&
           a.height == b.height && a.rotation == b.rotation && a.fillR == b.fillR && a.fillG == b.fillG &&
           a.fillB == b.fillB && a.fillOpacity == b.fillOpacity && a.fillKind == b.fillKind &&
           a.strokeR == b.strokeR && a.strokeG == b.strokeG && a.strokeB == b.strokeB &&
           a.strokeWidthMM == b.strokeWidthMM && a.sides == b.sides && a.text == b.text &&
           samePoints(a.points, b.points) && a.photoURL == b.photoURL && a.name == b.name && a.locked == b.locked &&
           a.circuitKind == b.circuitKind && a.ports == b.ports && a.meshCornerRGB == b.meshCornerRGB &&
           a.circuitParamsJSON == b.circuitParamsJSON && a.refDes == b.refDes &&
           a.wireFromObjectID == b.wireFromObjectID && a.wireFromPortID == b.wireFromPortID &&
           a.wireToObjectID == b.wireToObjectID && a.wireToPortID == b.wireToPortID &&
           a.clipContainerID == b.clipContainerID && a.clipShapeKind == b.clipShapeKind && a.ringStarts == b.ringStarts;
}
