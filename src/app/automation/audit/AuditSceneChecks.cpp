/*
 * Judges 3D views and flattened pages by what they actually show. A 24 × 18 grid of probe points
 * is hit-tested to split view positions into those over a document object and those over nothing.
 * Those positions are then looked up in a grab of the OpenGL surface, where sceneDrawnCheck
 * compares their pixels with the background colour. The remaining checks each turn one observed
 * state into a pass flag and a detail text: a camera pose against a named preset, a pick against
 * the drawn object, and a flattened design page against the expected one.
 */
#include "app/automation/audit/AuditSceneChecks.h"

#include "app/design/model/VectorDocument.h"
#include "app/studio3d/model/Studio3DDocument.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/studio3d/scene/StudioScene.h"
#include "app/studio3d/view/Studio3DViewport.h"

#include <QApplication>
#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace UIAuditRunner {

namespace {

// Walks from the hit node up through its parents. Reaching a grid, camera, gizmo or ring node ends
// the walk with none, so helper geometry never counts. Otherwise the first ancestor whose name
// yields the id of an object in the document wins.
std::optional<QUuid> objectOf(const scene3d::Node* node, const Studio3DViewModel& studio) {
    const auto& objects = studio.document->objects;
    for (const scene3d::Node* n = node; n; n = n->parent()) {
        if (n->name == StudioScene::kGridName || n->name == StudioScene::kCameraName ||
            n->name == StudioScene::kGizmoName || n->name == StudioScene::kRingName)
            return std::nullopt;
        if (const auto id = idFromNodeName(n->name);
            id && std::any_of(objects.begin(), objects.end(), [&](const auto& o) { return o.id == *id; }))
            return id;
    }
    return std::nullopt;
}

// The points of a 24 × 18 grid inside the view, edges left out.
template <class Fn>
void forEachGridPoint(const scene3d::SceneView& view, Fn fn) {
    const QSizeF size = view.viewSize();
    constexpr int columns = 24, rows = 18;
    // Row 1..17 and column 1..23 give 391 points. In an 800 × 600 view the first point is (33.3,
    // 33.3) and the last is (766.7, 566.7).
    for (int r = 1; r < rows; ++r)
        for (int c = 1; c < columns; ++c) fn(QPointF(size.width() * c / columns, size.height() * r / rows));
}

// Sums the absolute red, green and blue differences, from 0 to 765, and ignores alpha.
int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

}  // namespace

std::vector<QPointF> emptyInView(const scene3d::SceneView& view) {
    std::vector<QPointF> found;
    forEachGridPoint(view, [&](const QPointF& p) {
        if (view.hitTest(p).empty()) found.push_back(p);
    });
    return found;
}

// Only the first hit at each point is consulted. When that hit is helper geometry, the point
// yields nothing even if an object lies behind it.
std::vector<DrawnObject> objectsInView(const scene3d::SceneView& view, const Studio3DViewModel& studio) {
    std::vector<DrawnObject> found;
    forEachGridPoint(view, [&](const QPointF& p) {
        const auto hits = view.hitTest(p);
        if (hits.empty()) return;
        if (const auto id = objectOf(hits.front().node.get(), studio)) found.push_back({p, *id});
    });
    return found;
}

// Maps view coordinates to grab pixels, which may differ on high-DPI screens: a view 800 wide
// grabbed at 1600 gives sx = 2, so x = 100 reads pixel 200. A point counts as shown when its pixel
// is more than 30 away from the background, so (50,50,50) on (40,40,40) is exactly 30 and does not
// count.
std::vector<DrawnObject> shownIn(const QImage& grab, QSizeF viewSize, const std::vector<DrawnObject>& objects,
                                 QRgb background) {
    std::vector<DrawnObject> shown;
    if (grab.isNull() || viewSize.isEmpty()) return shown;
    // Converted so that pixel() reads a plain RGB value whatever format the grab came in.
    const QImage picture = grab.convertToFormat(QImage::Format_RGB32);
    const double sx = picture.width() / viewSize.width(), sy = picture.height() / viewSize.height();
    for (const DrawnObject& o : objects) {
        const QPoint at(std::clamp(int(o.point.x() * sx), 0, picture.width() - 1),
                        std::clamp(int(o.point.y() * sy), 0, picture.height() - 1));
        if (distance(picture.pixel(at), background) > 30) shown.push_back(o);
    }
    return shown;
}

std::pair<bool, QString> sceneDrawnCheck(const QImage& grab, QSizeF viewSize, const std::vector<DrawnObject>& objects,
                                         const std::vector<QPointF>& emptyPoints, QRgb background) {
    // A missing picture is reported ahead of an empty object list.
    if (grab.isNull() || viewSize.isEmpty()) return {false, QStringLiteral("the view drew no picture")};
    if (objects.empty()) return {false, QStringLiteral("no object in the view")};
    const int drawn = int(shownIn(grab, viewSize, objects, background).size());
    const int total = int(objects.size());
    // Where nothing stands the background shows: a picture of one colour is not the scene.
    std::vector<DrawnObject> empties;
    // Only the points matter for the empty positions, so they carry a null id.
    for (const QPointF& p : emptyPoints) empties.push_back({p, QUuid()});
    const int open = int(empties.size());
    const int bare = open - int(shownIn(grab, viewSize, empties, background).size());
    // Passes when at least half the object points differ from the background and at least half the
    // empty points match it. For example, 20 of 40 objects drawn and 15 of 30 empties bare passes,
    // but 14 of 30 bare fails. With no empty points the check always fails, because a picture of
    // one colour alone cannot pass.
    return {2 * drawn >= total && open > 0 && 2 * bare >= open,
            QStringLiteral("objects drawn at %1 of %2 points \u00B7 background at %3 of %4 \u00B7 %5 \u00B7 %6\u00D7%7 px")
                .arg(drawn)
                .arg(total)
                .arg(bare)
                .arg(open)
                .arg(QColor(background).name())
                .arg(grab.width())
                .arg(grab.height())};
}

// Returns the first visible viewport found among the top-level windows' descendants, or nullptr
// when none is showing.
Studio3DViewport* shownStudioViewport() {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (Studio3DViewport* v : top->findChildren<Studio3DViewport*>())
            if (v->isVisible()) return v;
    return nullptr;
}

// Returns a null image when the viewport has no QOpenGLWidget child, and sceneDrawnCheck then
// fails with "the view drew no picture".
QImage grabViewport(Studio3DViewport& viewport) {
    // The OpenGL surface, where one could be made; the panel saying there is none draws no scene.
    for (QWidget* child : viewport.findChildren<QWidget*>())
        if (child->inherits("QOpenGLWidget")) return child->grab().toImage();
    return {};
}

// Measures the camera against the fixed target (0, 10, 0). aim is the cosine between the forward
// direction and the direction to the target, and > 0.999 means within about 2.6°. For example, a
// camera at (100, 110, 100) looking at the target gives down 35.3°, side 45.0° and away 173, which
// places it as "iso". An unknown preset is never placed, so it always fails.
std::pair<bool, QString> cameraPoseCheck(const QString& preset, const scene3d::Vec3& position,
                                         const scene3d::Vec3& forward) {
    constexpr double degrees = 180 / 3.14159265358979323846;
    const scene3d::Vec3 target{0, 10, 0};
    const scene3d::Vec3 toTarget = (target - position).normalized();
    const double aim = forward.normalized().dot(toTarget);
    // The angle of the view below the horizontal: a forward of (0, −1, 0) gives 90.
    const double down = std::asin(std::clamp(-forward.normalized().y, -1.0, 1.0)) * degrees;
    const double side = std::atan2(position.x, position.z) * degrees;  // 0: in front, 90: from +x
    const double away = (position - target).length();
    bool placed = false;
    if (preset == QLatin1String("top")) placed = down >= 60;
    else if (preset == QLatin1String("front")) placed = down < 15 && std::abs(side) < 15;
    else if (preset == QLatin1String("left")) placed = down < 20 && side >= 40;
    else if (preset == QLatin1String("iso")) placed = down >= 15 && down < 45 && side >= 20 && side < 70 && away > 150;
    else if (preset == QLatin1String("detail")) placed = down < 45 && away < 150;
    // Detail reads like "looks down 35.3° from 45.0° round, 173 mm away", with ", not at the tray"
    // added when the aim test fails.
    return {aim > 0.999 && placed, QStringLiteral("looks down %1\u00B0 from %2\u00B0 round, %3 mm away%4")
                                       .arg(QString::number(down, 'f', 1), QString::number(side, 'f', 1),
                                            QString::number(away, 'f', 0),
                                            aim > 0.999 ? QString() : QStringLiteral(", not at the tray"))};
}

// Passes only when a pick happened and the selection is the target; an empty selection never
// matches. Ids are shortened to their first eight characters in upper case. The note is added when
// the selection is a fallback object that differs from the target.
std::pair<bool, QString> pickCheck(bool picked, std::optional<QUuid> selected, const QUuid& target,
                                   std::optional<QUuid> fallback) {
    const auto shortId = [](const std::optional<QUuid>& id) {
        return id ? id->toString(QUuid::WithoutBraces).left(8).toUpper() : QStringLiteral("none");
    };
    const bool hit = picked && selected == target;
    const bool onlyFallback = fallback && selected == fallback && *fallback != target;
    return {hit, QStringLiteral("drawn %1 \u00B7 selected %2%3")
                     .arg(shortId(target), shortId(selected),
                          onlyFallback ? QStringLiteral(" (the object a miss falls back on)") : QString())};
}

// Coordinates match within 1e-6 of their size, at least 1e-6 absolute, so x = 200 allows 2e-4.
// Page sizes use a flat 1e-6. An empty expected page never matches.
std::pair<bool, QString> flattenedPageCheck(const VectorDocument& expected, const VectorDocument& page) {
    const auto same = [](const VectorObject& a, const VectorObject& b) {
        const auto near = [](double x, double y) { return std::abs(x - y) <= 1e-6 * std::max(1.0, std::abs(x)); };
        return a.kind == b.kind && a.name == b.name && near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) &&
               near(a.height, b.height) && a.points.size() == b.points.size();
    };
    bool match = expected.objects.size() == page.objects.size() && !expected.objects.empty() &&
                 std::abs(expected.pageWidthMM - page.pageWidthMM) < 1e-6 &&
                 std::abs(expected.pageHeightMM - page.pageHeightMM) < 1e-6;
    // Objects are compared pairwise in order and stop at the first mismatch, so the same objects
    // in a different order fail. Point lists are compared only by their count.
    for (std::size_t i = 0; match && i < expected.objects.size(); ++i) match = same(expected.objects[i], page.objects[i]);
    // The detail gives the page's size and count first, then what the flattening makes.
    return {match, QStringLiteral("page %1\u00D7%2 mm, %3 objects \u00B7 the flattening makes %4\u00D7%5 mm, %6 objects")
                       .arg(QString::number(page.pageWidthMM, 'f', 3), QString::number(page.pageHeightMM, 'f', 3))
                       .arg(page.objects.size())
                       .arg(QString::number(expected.pageWidthMM, 'f', 3), QString::number(expected.pageHeightMM, 'f', 3))
                       .arg(expected.objects.size())};
}

}  // namespace UIAuditRunner
