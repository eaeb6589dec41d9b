// The design toolbox sweep of the demonstration: every gesture goes through
// the same begin/update/end calls the artboard makes, every command through
// the model's own selection commands.
#include "app/automation/delivery/DeliveryDesignSteps.h"

#include "app/automation/art/DemoArtFactory.h"
#include "app/automation/audit/AuditPhases.h"
#include "app/design/ops/DesignViewModel.h"

#include <algorithm>
#include <QUrl>

#include <cmath>
#include <cstring>
#include <exception>

namespace DeliveryDemoRunner {

// Finds a label by its text, not its pointer, scanning `labels` and returning the entry at the
// same index in `values`; the two arrays run in parallel. A label not in the table ends the
// process instead of returning anything.
bool& DraxelChecks::operator[](const char* label) {
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (std::strcmp(labels[i], label) == 0) return values[i];
    std::terminate();  // a label outside the table is a programming error
}

// Fails on the first false value. Twirl and artistic can only fail the sweep through
// noPlaceholder, which needs both of them.
bool DraxelChecks::passed() const {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Twirl and artistic media count through noPlaceholder.
        if (std::strcmp(labels[i], "twirl") == 0 || std::strcmp(labels[i], "artistic") == 0) continue;
        if (!values[i]) return false;
    }
    return true;
}

// A pass prints one fixed summary line. A fail prints every label with its value, including twirl
// and artistic, so the false ones can be read off.
QString DraxelChecks::line() const {
    if (passed())
        return QStringLiteral("   Draxel smoke OK (+freeTransform/connector/diff/intersect/bezier/perspective/textOnPath/"
                              "envelope/mirror/vessara/mesh/cropTrim)");
    QString text = QStringLiteral("   DRAXEL FAIL");
    for (std::size_t i = 0; i < labels.size(); ++i)
        text += QLatin1Char(' ') + QString::fromLatin1(labels[i]) +
                (values[i] ? QStringLiteral("=true") : QStringLiteral("=false"));
    return text;
}

namespace {

using Tool = DraxelToolboxTool;
using Kind = VectorShapeKind;

// Sends the first point to beginDrag and every later point to updateDrag, then ends at the last
// point, which therefore gets both an update and the end. A two-point path gives begin(a),
// update(b), end(b). A single point acts like click. The path must hold at least one point.
void drag(DesignViewModel& d, std::initializer_list<QPointF> path) {
    const QPointF* p = path.begin();
    d.beginDrag(*p);
    for (++p; p != path.end(); ++p) d.updateDrag(*p);
    d.endDrag(*(path.end() - 1));
}

// A press and release at one point with no update between, a zero-length gesture.
void click(DesignViewModel& d, QPointF p) {
    d.beginDrag(p);
    d.endDrag(p);
}

// Scans the objects in document order; an empty id or an unknown one gives nullptr.
const VectorObject* byID(const DesignViewModel& d, const std::optional<QUuid>& id) {
    if (!id) return nullptr;
    for (const VectorObject& o : d.document().objects)
        if (o.id == *id) return &o;
    return nullptr;
}

// Copies the object's points so that a later edit can be compared with them. An empty or unknown
// id gives nullopt, and every before/after check below then fails.
std::optional<PagePoints> pointsOf(const DesignViewModel& d, const std::optional<QUuid>& id) {
    if (const VectorObject* o = byID(d, id)) return o->points;
    return std::nullopt;
}

bool any(const DesignViewModel& d, const std::function<bool(const VectorObject&)>& test) {
    for (const VectorObject& o : d.document().objects)
        if (test(o)) return true;
    return false;
}

bool anyNamed(const DesignViewModel& d, const QString& name) {
    return any(d, [&](const VectorObject& o) { return o.name == name; });
}

// Callers take the last object in the list as the one a gesture has just drawn.
std::optional<QUuid> lastID(const DesignViewModel& d) {
    if (d.document().objects.empty()) return std::nullopt;
    return d.document().objects.back().id;
}

// Empty ids are dropped, so passing only nullopt clears the selection. The property is written
// only when the set actually differs.
void select(DesignViewModel& d, std::initializer_list<std::optional<QUuid>> ids) {
    QSet<QUuid> set;
    for (const auto& id : ids)
        if (id) set.insert(*id);
    if (set != d.selectedIDs()) d.selection().selectedIDs = set;
}

QString action(const DesignViewModel& d) { return d.lastToolAction.get(); }

// The last two rectangles among the objects added since `countBefore`.
std::vector<QUuid> lastTwoNewRectangles(const DesignViewModel& d, std::size_t countBefore) {
    const auto& objects = d.document().objects;
    std::vector<QUuid> ids;
    // Clamping `from` keeps the scan inside the list if it has shrunk. With three new rectangles,
    // only the last two ids are kept.
    const std::size_t from = std::min(countBefore, objects.size());
    for (std::size_t i = from; i < objects.size(); ++i)
        if (objects[i].kind == Kind::rectangle) ids.push_back(objects[i].id);
    if (ids.size() > 2) ids.erase(ids.begin(), ids.end() - 2);
    return ids;
}

}  // namespace

// Runs every step at once on one page, and many steps read what earlier ones left. The polygon
// from step 4 is later roughened and twirled, and step 6 aligns whatever the first two objects are
// by then. A check whose step is skipped (for instance, union with fewer than two shapes) is never
// assigned here.
void draxelCapabilities(DeliveryRun& run, DeliveryRun::Next next) {
    run.snap(QStringLiteral("12g-design-grid"));
    run.note(QStringLiteral("12g2. Draxel Design capabilities smoke"));
    DesignViewModel& d = run.app.design;
    DraxelChecks c;

    // 1. Page and unit.
    d.newBlankPage(DesignPagePreset::laser300x200);
    d.page().document.mutate([](VectorDocument& doc) { doc.unit = DesignUnit::inches; });
    c["unit"] = d.document().unit == DesignUnit::inches;

    // 2. Dimension.
    d.selectTool(Tool::horizontalDimension);
    drag(d, {{40, 40}, {140, 40}});
    c["dim"] = any(d, [](const VectorObject& o) { return o.kind == Kind::dimension; });

    // 3. Guideline.
    d.addGuideline(GuidelineOrientation::vertical, 50.0);
    c["guide"] = !d.document().guidelines.empty();

    // 4. Polygon.
    d.selectTool(Tool::polygon);
    // The side count is set before the drag, so the polygon is drawn with six sides.
    d.props().polygonSides = 6;
    drag(d, {{60, 60}, {160, 160}});
    c["poly"] = any(d, [](const VectorObject& o) { return o.kind == Kind::polygon && o.points.size() > 2; });

    // 5. Rectangle.
    d.selectTool(Tool::rectangle);
    // No check of its own: the rectangle gives the union and perspective steps a closed shape to
    // work on.
    drag(d, {{200, 80}, {260, 140}});

    // 6. Align the first two objects.
    // Judged by the objects' left edges: apart before, together after.
    bool aligned = false;
    if (d.document().objects.size() >= 2) {
        const QUuid a = d.document().objects[0].id, b = d.document().objects[1].id;
        // An id that is not found gives NaN. Every comparison with NaN is false, so both apart and
        // aligned then fail.
        const auto leftOf = [&d](const QUuid& id) {
            for (const VectorObject& o : d.document().objects)
                if (o.id == id) return o.frame().left();
            return std::nan("");
        };
        const bool apart = std::abs(leftOf(a) - leftOf(b)) > 0.5;
        select(d, {a, b});
        d.alignSelected(DesignViewModel::AlignEdge::left);
        aligned = apart && std::abs(leftOf(a) - leftOf(b)) < 0.01;
    }
    c["align"] = aligned;

    // 7. Calipers, read live before the release.
    d.selectTool(Tool::calipers);
    // The label is read between update and release, which proves it updates live during the drag.
    d.beginDrag(QPointF(20, 20));
    d.updateDrag(QPointF(80, 50));
    c["live"] = !d.measureLabel.get().isEmpty();
    d.endDrag(QPointF(80, 50));
    // Passes either through an object named Calipers or through the last action.
    c["cal"] = anyNamed(d, QStringLiteral("Calipers")) || action(d) == QLatin1String("calipers");

    // 8. Roughen the first polygon.
    std::optional<QUuid> polygon;
    // Takes the first polygon in document order; steps 8 and 10 both work on it.
    for (const VectorObject& o : d.document().objects)
        if (o.kind == Kind::polygon) {
            polygon = o.id;
            break;
        }
    if (polygon) select(d, {polygon});
    {
        // With no polygon, `before` is nullopt and the roughen check fails.
        const auto before = pointsOf(d, polygon);
        d.selectTool(Tool::roughen);
        click(d, QPointF(100, 100));
        const auto after = pointsOf(d, polygon);
        c["rough"] = action(d) == QLatin1String("roughen") && before && after && *before != *after;
    }

    // 9. Table.
    d.selectTool(Tool::table);
    drag(d, {{40, 160}, {160, 220}});
    // A table counts only as an object named Table with more than seven points.
    c["table"] = action(d) == QLatin1String("table") &&
                 any(d, [](const VectorObject& o) { return o.name == QLatin1String("Table") && o.points.size() > 7; });

    // 10. Twirl the same polygon.
    if (polygon) select(d, {polygon});
    {
        const auto before = pointsOf(d, polygon);
        d.selectTool(Tool::twirl);
        click(d, QPointF(110, 110));
        const auto after = pointsOf(d, polygon);
        c["twirl"] = action(d) == QLatin1String("twirl") && before && after && *before != *after &&
                     !action(d).startsWith(QLatin1String("placeholder:"));
    }

    // 11. Artistic media.
    {
        const std::size_t n = d.document().objects.size();
        d.selectTool(Tool::artisticMedia);
        drag(d, {{30, 30}, {50, 55}, {70, 40}});
        // The freehand test accepts any freehand object with a stroke width of 1.0 or more, not
        // only the one just drawn. The object count must also have grown.
        c["artistic"] = action(d) == QLatin1String("draw:artisticMedia") && d.document().objects.size() > n &&
                        any(d, [](const VectorObject& o) { return o.kind == Kind::freehand && o.strokeWidthMM >= 1.0; }) &&
                        !action(d).startsWith(QLatin1String("placeholder:"));
        c["noPlaceholder"] = c["twirl"] && c["artistic"] && !action(d).startsWith(QLatin1String("placeholder:"));
    }

    // 12. Union of the first two closed shapes.
    {
        // Closed shapes are gathered in document order, and the first two are unioned.
        std::vector<QUuid> shapes;
        for (const VectorObject& o : d.document().objects)
            if (o.kind == Kind::rectangle || o.kind == Kind::ellipse || o.kind == Kind::polygon) shapes.push_back(o.id);
        if (shapes.size() >= 2) {
            select(d, {shapes[0], shapes[1]});
            d.booleanUnionSelection();
            c["union"] = action(d) == QLatin1String("booleanUnion") && anyNamed(d, QStringLiteral("Union"));
        }
    }

    // 13. Free transform of a new rectangle, dragged below its bottom edge.
    d.selectTool(Tool::rectangle);
    drag(d, {{340, 200}, {420, 270}});
    {
        // Keeps the last rectangle in document order, which should be the one just drawn at
        // 340,200.
        std::optional<QUuid> r;
        for (const VectorObject& o : d.document().objects)
            if (o.kind == Kind::rectangle) r = o.id;
        if (r) {
            select(d, {r});
            d.selectTool(Tool::freeTransform);
            if (const VectorObject* o = byID(d, r)) {
                // The handle point sits at the middle of the bottom edge, 18 units below it, and
                // the drag moves 40 units to the right. The step passes on a freeTransform action
                // or on a rotation above half a unit.
                const QPointF a(o->x + o->width * 0.5, o->y + o->height + 18);
                drag(d, {a, a + QPointF(40, 0)});
                const VectorObject* now = byID(d, r);
                c["freeX"] = action(d).startsWith(QLatin1String("freeTransform")) ||
                             std::abs(now ? now->rotation : 0.0) > 0.5;
            }
        }
    }

    // 14. Right-angle connector.
    d.selectTool(Tool::connectorRightAngle);
    drag(d, {{40, 40}, {120, 90}});
    // A right-angle connector needs more than two points, so a bend must be present.
    c["conn"] = action(d).contains(QLatin1String("connector")) &&
                any(d, [](const VectorObject& o) { return o.kind == Kind::connector && o.points.size() > 2; });

    // 15. Difference of two new overlapping rectangles.
    {
        // The count is taken before drawing, so lastTwoNewRectangles sees only the two rectangles
        // drawn here. They overlap where x is 230 to 280 and y is 220 to 260 in drag coordinates.
        const std::size_t n = d.document().objects.size();
        d.selectTool(Tool::rectangle);
        drag(d, {{200, 200}, {280, 260}});
        drag(d, {{230, 220}, {310, 280}});
        const std::vector<QUuid> pair = lastTwoNewRectangles(d, n);
        if (pair.size() == 2) {
            select(d, {pair[0], pair[1]});
            d.booleanDifferenceSelection();
            // Difference accepts the action or the name, whereas intersect below needs both.
            c["diff"] = action(d) == QLatin1String("booleanDifference") || anyNamed(d, QStringLiteral("Difference"));
        }
    }

    // 16. Intersection of two more.
    {
        const std::size_t n = d.document().objects.size();
        d.selectTool(Tool::rectangle);
        drag(d, {{180, 40}, {260, 110}});
        drag(d, {{210, 60}, {290, 130}});
        const std::vector<QUuid> pair = lastTwoNewRectangles(d, n);
        if (pair.size() == 2) {
            select(d, {pair[0], pair[1]});
            d.booleanIntersectSelection();
            c["intersect"] = action(d) == QLatin1String("booleanIntersect") && anyNamed(d, QStringLiteral("Intersect"));
        }
    }

    // 17. Bezier.
    d.selectTool(Tool::bezier);
    drag(d, {{20, 200}, {50, 230}, {90, 210}, {130, 250}});
    // Needs an object whose name contains "bezier" in any case and that has more than four points.
    c["bezier"] = action(d) == QLatin1String("draw:bezier") && any(d, [](const VectorObject& o) {
                      return o.name.toLower().contains(QLatin1String("bezier")) && o.points.size() > 4;
                  });

    // 18. Perspective on the first rectangle or ellipse.
    {
        // Takes the first rectangle or ellipse in document order as the perspective target.
        std::optional<QUuid> t;
        for (const VectorObject& o : d.document().objects)
            if (o.kind == Kind::rectangle || o.kind == Kind::ellipse) {
                t = o.id;
                break;
            }
        if (t) {
            select(d, {t});
            const auto before = pointsOf(d, t);
            d.applyPerspectiveSelection(0.22);
            c["persp"] = action(d) == QLatin1String("perspective") && pointListsDiffer(before, pointsOf(d, t));
        }
    }

    // 19. Text on a new path.
    {
        d.selectTool(Tool::bezier);
        drag(d, {{40, 160}, {90, 190}, {150, 170}});
        // The path's id is taken right after it is drawn, before the text object exists.
        const std::optional<QUuid> path = lastID(d);
        // The text is set before the artistic text tool is chosen.
        d.props().textContent = QStringLiteral("CURVE");
        d.selectTool(Tool::artisticText);
        // Only the press is sent. The loop below then takes the last text object in the document.
        d.beginDrag(QPointF(60, 140));
        std::optional<QUuid> text;
        for (const VectorObject& o : d.document().objects)
            if (o.kind == Kind::text) text = o.id;
        if (path && text) {
            select(d, {path, text});
            d.fitTextToPathSelection();
            int glyphs = 0;
            for (const VectorObject& o : d.document().objects)
                if (o.name == QLatin1String("TextOnPath")) ++glyphs;
            // Passes with more than three objects named TextOnPath.
            c["textPath"] = action(d) == QLatin1String("textOnPath") && glyphs > 3;
        }
    }

    // 20. Envelope on a new polygon.
    d.selectTool(Tool::polygon);
    drag(d, {{300, 300}, {380, 380}});
    if (const std::optional<QUuid> e = lastID(d)) {
        select(d, {e});
        const auto before = pointsOf(d, e);
        d.applyEnvelopeSelection(0.22);
        c["env"] = action(d) == QLatin1String("envelope") && pointListsDiffer(before, pointsOf(d, e));
    }

    // 21. Mirror a new freehand line.
    d.selectTool(Tool::freehand);
    drag(d, {{40, 360}, {80, 400}, {55, 430}});
    if (const std::optional<QUuid> m = lastID(d)) {
        select(d, {m});
        const auto before = pointsOf(d, m);
        d.mirrorSelection(true);
        c["mirror"] = action(d) == QLatin1String("mirrorH") && pointListsDiffer(before, pointsOf(d, m));
    }

    // 22. A photo clipped inside a new ellipse.
    {
        d.selectTool(Tool::ellipse);
        drag(d, {{330, 40}, {410, 110}});
        const std::optional<QUuid> container = lastID(d);
        const QString source = run.path(QStringLiteral("vessara-src.png"));
        try {
            DemoArtFactory::savePNG(DemoArtFactory::solidSwatch(QSizeF(200, 140), 0.12), source);
        } catch (const std::exception&) {
            // A missing file is the design module's to report.
        }
        const std::size_t n = d.document().objects.size();
        d.placePhoto(QUrl::fromLocalFile(source));
        // A photo counts only if placing it grew the object list.
        const std::optional<QUuid> photo = d.document().objects.size() > n ? lastID(d) : std::nullopt;
        if (container && photo) {
            select(d, {container, photo});
            d.vessaraSelection();
            c["vessara"] = action(d) == QLatin1String("vessara") &&
                           any(d, [](const VectorObject& o) { return o.name.startsWith(QLatin1String("Vessara:")); });
        }
    }

    // 23. Mesh fill on a new rectangle, one corner nudged.
    d.selectTool(Tool::rectangle);
    drag(d, {{50, 300}, {140, 380}});
    if (const std::optional<QUuid> last = lastID(d)) {
        select(d, {last});
        d.selectTool(Tool::meshFill);
        // The click at 60,310 falls inside the rectangle drawn from 50,300 to 140,380.
        click(d, QPointF(60, 310));
        d.nudgeMeshCorner(0, 0.08, -0.04, 0.06);
    }
    // Passes on a meshEdit action, or on any mesh-filled object with more than eleven
    // meshCornerRGB values.
    c["mesh"] = action(d) == QLatin1String("meshEdit") || any(d, [](const VectorObject& o) {
                    return o.fillKind == VectorFillKind::mesh && o.meshCornerRGB.size() > 11;
                });

    // 24. Crop trim.
    {
        // The trim must change the page: objects cut back or left out.
        const QString before = UIAuditRunner::designFingerprint(d.document());
        const std::size_t n = d.document().objects.size();
        d.selectTool(Tool::crop);
        drag(d, {{40, 40}, {420, 320}});
        // The page must have held objects, and the document fingerprint must change; the action
        // name alone is not enough.
        c["crop"] = action(d) == QLatin1String("cropTrim") && n > 0 &&
                    UIAuditRunner::designFingerprint(d.document()) != before;
    }

    // 25. Verdict.
    run.set(Area::draxel, c.passed());
    run.note(c.line());
    run.snap(QStringLiteral("12g2-draxel-capabilities"));
    next();
}

}  // namespace DeliveryDemoRunner
