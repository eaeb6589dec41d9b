#include "app/design/export/CircuitRender.h"
#include "app/design/export/DesignObjectPainter.h"

#include "TestPaths.h"
#include "support/PointsPerMm.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using testsupport::kPt;

VectorObject part(CircuitKind kind, double x, double y, double w, double h) {
    VectorObject o(VectorShapeKind::circuit, x, y, w, h);
    o.circuitKind = kind;
    o.ports = defaultPorts(kind, 8);
    o.fillOpacity = 1;
    return o;
}

// A bitmap of the page at scale 1 with y up, so pixel (x, H − 1 − y) is page point (x, y).
QImage draw(const std::vector<VectorObject>& objects, int w = 200, int h = 120) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(0, h);
    p.scale(1, -1);
    for (const VectorObject& o : objects) DesignObjectPainter::drawVectorObject(p, o);
    return image;
}

QColor pageAt(const QImage& image, double x, double y) { return image.pixelColor(int(x), image.height() - 1 - int(y)); }

}  // namespace

TEST(DesignObjectPainter, LineWidthsAndPortDots) {
    VectorObject o(VectorShapeKind::rectangle, 0, 0, 10, 10);
    o.strokeWidthMM = 0.1;
    EXPECT_DOUBLE_EQ(DesignObjectPainter::lineWidth(o), 0.8);
    o.strokeWidthMM = 1;
    EXPECT_DOUBLE_EQ(DesignObjectPainter::lineWidth(o), kPt);
    EXPECT_EQ(DesignObjectPainter::portDotRadius(CircuitKind::junction), 3.5);
    EXPECT_EQ(DesignObjectPainter::portDotRadius(CircuitKind::resistor), 2.6);
}

TEST(DesignObjectPainter, SymbolsFramesAndPortDotsLandWhereThePageHasThem) {
    VectorObject box(VectorShapeKind::rectangle, 120, 20, 60, 40);
    box.fillR = 0;
    box.fillG = 0;
    box.fillB = 1;
    box.fillOpacity = 0.35;
    box.strokeWidthMM = 1;
    VectorObject resistor = part(CircuitKind::resistor, 10, 60, 60, 24);
    resistor.strokeWidthMM = 1;
    const QImage image = draw({box, resistor});
    // Fill at 35 %: a light blue inside the rectangle, its outline black.
    const QColor inside = pageAt(image, 150, 40);
    EXPECT_NEAR(inside.red(), 166, 3);
    EXPECT_EQ(inside.blue(), 255);
    EXPECT_LT(pageAt(image, 150, 20).red(), 100);
    // The green port dot at the resistor's left pin (nx 0, ny 0.5).
    const QColor dot = pageAt(image, 10, 72);
    EXPECT_GT(dot.green(), 200);
    EXPECT_LT(dot.red(), 120);
    // The zigzag's second leg runs through (25, 72); inside the body beside it nothing is drawn.
    EXPECT_LT(pageAt(image, 25, 72).red(), 100);
    EXPECT_EQ(pageAt(image, 35, 68), QColor(Qt::white));
}

TEST(DesignObjectPainter, AWireIsAPolylineWithoutDots) {
    VectorObject wire = part(CircuitKind::wire, 0, 0, 1, 1);
    wire.points = {QPointF(10, 10), QPointF(100, 10), QPointF(100, 80)};
    wire.strokeWidthMM = 1;
    const QImage image = draw({wire});
    EXPECT_LT(pageAt(image, 50, 10).red(), 100);
    EXPECT_LT(pageAt(image, 100, 50).red(), 100);
    // The ports of the wire part are not drawn at its frame.
    EXPECT_EQ(pageAt(image, 0, 0.5), QColor(Qt::white));
}

TEST(CircuitRender, ThePageAtTwoPixelsAPointWithEveryPart) {
    VectorDocument doc;  // 300 × 200 mm
    double x = 20;
    for (CircuitKind kind : allCases<CircuitKind>()) {
        const QSizeF mm = defaultSizeMM(kind);
        VectorObject o = part(kind, x, 300, std::max(mm.width() * kPt, 20.0), std::max(mm.height() * kPt, 20.0));
        if (kind == CircuitKind::wire) o.points = {QPointF(x, 280), QPointF(x + 30, 280)};
        doc.objects.push_back(o);
        x += std::max(mm.width() * kPt, 20.0) + 12;
    }
    const std::optional<QImage> image = CircuitRender::renderPage(doc, 2);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(1700, 1133));
    image->save(TestPaths::buildDir() + QStringLiteral("/circuit-render.png"));
    // The faint background: white at 4 %.
    EXPECT_EQ(image->pixelColor(5, 5).alpha(), 10);
    EXPECT_FALSE(CircuitRender::renderPage(doc, 100).has_value());  // past the bitmap caps
    VectorDocument empty;
    empty.pageWidthMM = 0.1;
    empty.pageHeightMM = 0.1;
    EXPECT_EQ(CircuitRender::renderPage(empty, 2)->size(), QSize(1, 1));
}
