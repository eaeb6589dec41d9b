// A combined outline (two islands of a union) after every point edit, as the
// laser readers see it: each ring its own closed subpath, never one joined path.
#include "../ops/DesignGestureFixture.h"
#include "LaserReaderTools.h"

#include "app/design/export/LaserExportManager.h"
#include "app/design/ops/DesignObjectEdits.h"
#include "platform/system/Folders.h"

#include <QDir>

#include <cmath>
#include <functional>

using namespace designtest;
using namespace lasertest;
using Format = LaserExportManager::Format;
using T = DraxelToolboxTool;

namespace {

constexpr double kMM = 25.4 / 72;
// One 100 pt square in mm².
constexpr double kSquare = 100 * kMM * 100 * kMM;

// Two separate 100 pt squares, (0, 0) and (200, 0), united into one object of two rings.
VectorObject unionOfTwoSquares(DesignViewModel& d) {
    snapOff(d);
    const VectorObject a = rect(0, 0, 100, 100), b = rect(200, 0, 100, 100);
    add(d, {a, b});
    select(d, {a.id, b.id});
    d.booleanUnionSelection();
    return last(d);
}

QString written(const DesignViewModel& d, Format format) {
    const QString path = QDir(Folders::temporaryRoot()).filePath(QStringLiteral("combined.") +
                                                                 LaserExportManager::fileExtension(format));
    LaserExportManager::exportDocument(d.document(), format, path);
    return path;
}

struct Edit {
    const char* name;
    std::function<void(DesignViewModel&, const VectorObject&)> apply;
    int closed, open;
    double area;  // closed rings together, in squares; < 0: only that each is a real area
};

// The corner where the first ring starts, pulled 50 pt further out along its diagonal.
void dragFirstCorner(DesignViewModel& d, const VectorObject& u) {
    const QPointF corner = u.points.front();
    const QPointF centre = corner.x() < 150 ? QPointF(50, 50) : QPointF(250, 50);
    const QPointF out(corner.x() < centre.x() ? -50 : 50, corner.y() < centre.y() ? -50 : 50);
    d.selectTool(T::shapeNode);
    drag(d, corner, corner + out);
}

const Edit kEdits[] = {
    {"smooth", [](DesignViewModel& d, const VectorObject&) { d.applySmooth(); }, 2, 0, 2 * 4.0 / 9},
    {"roughen", [](DesignViewModel& d, const VectorObject&) { d.applyRoughen(); }, 2, 0, -1},
    {"twirl", [](DesignViewModel& d, const VectorObject&) { d.applyPointWarp({50, 50}, T::twirl); }, 2, 0, -1},
    {"attract", [](DesignViewModel& d, const VectorObject&) { d.applyPointWarp({50, 50}, T::attract); }, 2, 0, -1},
    {"repel", [](DesignViewModel& d, const VectorObject&) { d.applyPointWarp({50, 50}, T::repel); }, 2, 0, -1},
    // The top of each square keeps 78 % of its width: two trapezoids.
    {"perspective", [](DesignViewModel& d, const VectorObject&) { d.applyPerspectiveSelection(0.22); }, 2, 0, 2 * 0.89},
    // The knife opens the ring it cuts into two runs; the other ring stays whole.
    {"knife", [](DesignViewModel& d, const VectorObject&) { d.applyKnife({50, 0}); }, 1, 2, 1},
    // A corner erased leaves a closed triangle.
    {"eraser", [](DesignViewModel& d, const VectorObject& u) { d.applyEraser(u.points.front()); }, 2, 0, 1.5},
    {"segment delete", [](DesignViewModel& d, const VectorObject& u) { d.applyVirtualSegmentDelete(u.points.front()); }, 2, 0, 1.5},
    {"node insert", [](DesignViewModel& d, const VectorObject& u) { d.insertPathNode(u.id, {50, 0}); }, 2, 0, 2},
    {"node drag", [](DesignViewModel& d, const VectorObject& u) { dragFirstCorner(d, u); }, 2, 0, 2.5},
    {"free-transform rotate",
     [](DesignViewModel& d, const VectorObject&) {
         // Knob 18 pt above the top middle; a quarter turn about the centre (150, 50).
         d.selectTool(T::freeTransform);
         drag(d, {150, 118}, {82, 50});
     },
     2, 0, 2},
    {"blend",
     [](DesignViewModel& d, const VectorObject& u) {
         VectorObject copy = u;
         copy.id = QUuid::createUuid();
         for (QPointF& p : copy.points) p += QPointF(0, 300);
         copy.y += 300;
         add(d, {copy});
         select(d, {u.id, copy.id});
         d.applyBlend();
     },
     20, 0, 20},
};

}  // namespace

TEST(LaserCombinedOutlines, EveryPointEditKeepsEachRingItsOwnClosedSubpath) {
    const QString py = tool("python3");
    if (py.isEmpty()) GTEST_SKIP() << "python3 not installed";
    const bool ezdxf = hasEzdxf();
    for (const Edit& e : kEdits) {
        SCOPED_TRACE(e.name);
        DesignViewModel d;
        const VectorObject u = unionOfTwoSquares(d);
        ASSERT_EQ(u.ringStarts.size(), 1u);
        e.apply(d, u);
        for (const VectorObject& o : d.document().objects)
            for (const PagePoints& ring : DesignEdits::rings(o))
                if (ring.size() >= 4 && e.open == 0) EXPECT_EQ(ring.front(), ring.back()) << "a ring left open";

        const ToolRun svg = run(py, {QStringLiteral("-c"), QString::fromLatin1(kSvgSubpaths), written(d, Format::svg)});
        ASSERT_EQ(svg.exitCode, 0) << svg.err.toStdString();
        std::vector<std::pair<const char*, Subpaths>> readers{{"svg", readSubpaths(svg.out)}};
        if (ezdxf) {
            const ToolRun dxf =
                run(py, {QStringLiteral("-c"), QString::fromLatin1(kDxfPolylines), written(d, Format::dxf)});
            ASSERT_EQ(dxf.exitCode, 0) << dxf.err.toStdString();
            readers.emplace_back("dxf", readSubpaths(dxf.out));
        }
        for (const auto& [reader, s] : readers) {
            SCOPED_TRACE(reader);
            EXPECT_EQ(s.closed, e.closed);
            EXPECT_EQ(s.open, e.open);
            if (e.area >= 0) EXPECT_NEAR(s.closedArea, e.area * kSquare, 0.002 * e.area * kSquare);
            // No joining segment: every ring encloses most of a square, none a sliver.
            for (double a : s.areas) EXPECT_GT(a, 0.3 * kSquare);
        }
    }
}

// Operands enter the boolean as drawn: a bar turned a quarter is upright.
TEST(LaserCombinedOutlines, ATurnedBarUnitesAsDrawn) {
    const QString py = tool("python3");
    if (py.isEmpty()) GTEST_SKIP() << "python3 not installed";
    constexpr double kPt = 72 / 25.4;
    struct Case { VectorShapeKind kind; double area; };
    // 100 × 20 mm; an ellipse is a 32-gon: 16 sin(2π/32) · 50 · 10.
    const Case cases[] = {{VectorShapeKind::rectangle, 2000},
                          {VectorShapeKind::ellipse, 16 * std::sin(2 * M_PI / 32) * 50 * 10}};
    for (const Case& c : cases) {
        DesignViewModel d;
        VectorObject lying = rect(100 * kPt, 100 * kPt, 100 * kPt, 20 * kPt, c.kind);
        lying.rotation = -90;
        // The same bar drawn upright about the same centre (150, 110) mm.
        const VectorObject upright = rect(140 * kPt, 60 * kPt, 20 * kPt, 100 * kPt, c.kind);
        add(d, {lying, upright});
        select(d, {lying.id, upright.id});
        d.booleanUnionSelection();
        ASSERT_EQ(d.lastToolAction(), "booleanUnion");
        const ToolRun svg = run(py, {QStringLiteral("-c"), QString::fromLatin1(kSvgSubpaths), written(d, Format::svg)});
        ASSERT_EQ(svg.exitCode, 0) << svg.err.toStdString();
        const Subpaths s = readSubpaths(svg.out);
        EXPECT_EQ(s.closed, 1);
        EXPECT_NEAR(s.closedArea, c.area, 0.5) << rawValue(c.kind).toStdString();
    }
}
