// The artboard draws from what it kept of each object and finds objects
// through its grid: both must show and hit exactly what a full walk does.
#include "app/design/ops/DesignViewModel.h"
#include "app/design/model/DesignGeometry.h"
#include "app/design/view/ArtboardCompose.h"
#include "app/design/view/ArtboardDamage.h"
#include "app/design/view/ArtboardLayers.h"
#include "app/design/view/ArtboardObjectCache.h"
#include "app/design/view/DesignArtboard.h"
#include "DesignViewTestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEngine>
#include <QSemaphore>
#include <QThreadPool>
#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>

namespace {

void setPoints(VectorObject& o, const PagePoints& points) {
    o.points = points;
    const QRectF b = QPolygonF(points).boundingRect();
    o.x = b.x(), o.y = b.y(), o.width = std::max(b.width(), 1.0), o.height = std::max(b.height(), 1.0);
}

// Clears each rectangle of `target` and paints the cache's objects there, as the artboard repaints.
void paintRects(ArtboardObjectCache& cache, QImage& target, const std::vector<QRect>& rects) {
    QPainter p(&target);
    for (const QRect& r : rects) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(r, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        cache.paint(p, r);
    }
}

// A page of every view: turned frames, a star, a path with two rings, text,
// circuit parts and a wire between them, objects overlapping each other.
void fillPage(DesignViewModel& d) {
    using K = VectorShapeKind;
    d.newBlankPage(DesignPagePreset::laser300x200);
    VectorObject red(K::rectangle, 60, 300, 140, 90);
    red.fillR = 0.9, red.fillG = 0.15, red.fillB = 0.1;
    red.rotation = 30;
    designviewtest::add(d, red);
    VectorObject ellipse(K::ellipse, 150, 330, 120, 80);
    ellipse.fillR = 0.1, ellipse.fillG = 0.4, ellipse.fillB = 0.9, ellipse.fillOpacity = 0.6;
    designviewtest::add(d, ellipse);
    VectorObject star(K::star, 320, 280, 110, 110);
    setPoints(star, DesignGeometry::regularPolygonPoints(375, 335, 55, 55, 5, true));
    star.fillR = 0.95, star.fillG = 0.8, star.fillB = 0.1;
    star.strokeWidthMM = 1;
    designviewtest::add(d, star);
    VectorObject rings(K::polygon, 0, 0, 1, 1);
    setPoints(rings, {{500, 100}, {640, 100}, {640, 220}, {500, 220}, {500, 100},
                      {530, 130}, {610, 130}, {610, 190}, {530, 190}, {530, 130}});
    rings.ringStarts = {5};
    rings.fillG = 0.6;
    designviewtest::add(d, rings);
    VectorObject text(K::text, 80, 120, 200, 40);
    text.text = QStringLiteral("Cut line");
    text.rotation = -20;
    designviewtest::add(d, text);
    VectorObject r1(K::circuit, 600, 400, 51, 23);
    r1.circuitKind = CircuitKind::resistor;
    r1.ports = defaultPorts(CircuitKind::resistor, 2);
    r1.refDes = QStringLiteral("R1");
    designviewtest::add(d, r1);
    VectorObject v1(K::circuit, 700, 330, 40, 40);
    v1.circuitKind = CircuitKind::voltageSource;
    v1.ports = defaultPorts(CircuitKind::voltageSource, 2);
    v1.refDes = QStringLiteral("V1");
    designviewtest::add(d, v1);
    VectorObject wire(K::circuit, 0, 0, 1, 1);
    wire.circuitKind = CircuitKind::wire;
    setPoints(wire, {{651, 411}, {720, 411}, {720, 370}});
    wire.strokeWidthMM = 0.5;
    designviewtest::add(d, wire);
    VectorObject arrow(K::arrow, 0, 0, 1, 1);
    setPoints(arrow, {{300, 60}, {450, 90}});
    arrow.strokeWidthMM = 0.8;
    designviewtest::add(d, arrow);
    d.selection().selectedIDs = QSet<QUuid>{star.id, text.id};
    d.setSnapToGrid(false);
}

// Largest difference of any channel, and how many pixels differ by more than `tolerance`.
std::pair<int, int> compare(const QImage& a, const QImage& b, int tolerance) {
    int worst = 0, over = 0;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            worst = std::max(worst, d);
            if (d > tolerance) ++over;
        }
    return {worst, over};
}

QImage shot(DesignArtboard& board) {
    QImage out(board.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor(40, 40, 44));
    board.render(&out);
    return out;
}

// The board under test beside one that draws every object afresh.
struct CachedAndFull {
    DesignArtboard cached, full;
    explicit CachedAndFull(DesignViewModel& d) : cached(d, nullptr), full(d, nullptr) {
        cached.resize(1000, 700);
        full.resize(1000, 700);
        full.setCaching(false);
    }
};

// What changed since the last sync, as the artboard repaints it.
void repaintChanges(ArtboardObjectCache& cache, QImage& target, const VectorDocument& page,
                    const ArtboardObjectCache::View& view) {
    const QRegion damage = cache.sync(page, [](const VectorObject&) { return ArtboardObjectLook{}; }, view);
    const std::vector<QRect> rects(damage.begin(), damage.end());
    cache.prepare(rects);
    paintRects(cache, target, rects);
    cache.settle();
}

// Test objects draw as their frame, filled.
QRectF squareBounds(const VectorObject& o, const ArtboardObjectLook&) { return QRectF(o.x, o.y, o.width, o.height); }
// Each in a half-clear hue of its own.
void paintHued(QPainter& p, const VectorObject& o, const ArtboardObjectLook&) {
    p.fillRect(QRectF(o.x, o.y, o.width, o.height), QColor::fromHsv(int(qHash(o.id) % 360), 180, 220, 170));
}

// A 400 pt page of `count` 20 pt squares in rows of `perRow`, 30 pt apart,
// in one colour; its pictures kept to `pictureBytes` whatever the area. The
// painter counts the objects `counts` picks (all by default) in `draws`.
struct SquaresPage {
    int draws = 0;
    std::function<bool(const VectorObject&)> counts = [](const VectorObject&) { return true; };
    QColor colour;
    ArtboardObjectCache cache;
    VectorDocument doc;
    ArtboardObjectCache::View view;
    QImage target{400, 400, QImage::Format_ARGB32_Premultiplied};

    SquaresPage(int count, int perRow, qint64 pictureBytes, QColor colour)
        : colour(colour),
          cache(
              [this](QPainter& p, const VectorObject& o, const ArtboardObjectLook&) {
                  draws += counts(o);
                  p.fillRect(QRectF(o.x, o.y, o.width, o.height), this->colour);
              },
              squareBounds,
              pictureBytes, 0) {
        for (int i = 0; i < count; ++i)
            doc.objects.push_back(VectorObject(VectorShapeKind::rectangle, 30.0 * (i % perRow), 30.0 * (i / perRow), 20, 20));
        view.pageW = 400, view.pageH = 400, view.area = QSize(400, 400);
    }
    QRegion sync() {
        return cache.sync(doc, [](const VectorObject&) { return ArtboardObjectLook{}; }, view);
    }
    // What changed, as the artboard repaints it.
    void repaint(const QRegion& damage) {
        paintRects(cache, target, std::vector<QRect>(damage.begin(), damage.end()));
        cache.settle();
    }
};

}  // namespace

// One board keeps its pictures through a run of edits; after each, what it
// shows must match a board that draws every object afresh. Kept pictures are
// composed over the page, so edges may round differently by a few levels.
// Repaints into an image the layers compose into write straight into its
// pixels and leave the board's own backing behind; a repaint into any other
// image, which goes through that backing, still shows the page as it is now.
TEST(ArtboardCache, ARepaintThroughTheBackingAfterOnesStraightIntoAnImageShowsThePageAsItIs) {
    DesignViewModel d;
    fillPage(d);
    CachedAndFull boards(d);
    DesignArtboard &cached = boards.cached, &full = boards.full;
    const auto throughBacking = [&] {
        QImage other(cached.size(), QImage::Format_RGB888);
        other.fill(QColor(40, 40, 44));
        cached.render(&other);
        return other;
    };
    const QImage first = throughBacking();
    QImage screen = shot(cached);
    for (int step = 1; step <= 3; ++step) {
        d.page().document.mutate([](VectorDocument& doc) { doc.objects[1].x += 25; });
        const QRegion changed = cached.syncPage();
        cached.render(&screen, changed.boundingRect().topLeft(), changed);
    }
    const QImage now = throughBacking();
    const auto [worst, over] = compare(now, shot(full), 6);
    EXPECT_EQ(over, 0) << "worst difference " << worst;
    EXPECT_GT(compare(first, now, 6).second, 0) << "the page moved";
}

TEST(ArtboardCache, EachEditRedrawsItsObjectAndTheRestStaysAsAFullDrawShowsIt) {
    DesignViewModel d;
    fillPage(d);
    CachedAndFull boards(d);
    DesignArtboard &cached = boards.cached, &full = boards.full;
    shot(cached);  // keeps every object's picture

    const VectorDocument original = d.document();
    const auto edit = [&](std::function<void(VectorDocument&)> f) { d.page().document.mutate(f); };
    const struct {
        const char* what;
        std::function<void()> apply;
    } steps[] = {
        {"move the ellipse", [&] { edit([](VectorDocument& doc) { doc.objects[1].x += 37.5; }); }},
        {"move the star's points", [&] {
             edit([](VectorDocument& doc) {
                 for (QPointF& p : doc.objects[2].points) p += QPointF(-12.25, 20);
                 doc.objects[2].x -= 12.25, doc.objects[2].y += 20;
             });
         }},
        {"recolour the rings", [&] { edit([](VectorDocument& doc) { doc.objects[3].fillR = 0.2; }); }},
        {"turn the rectangle", [&] { edit([](VectorDocument& doc) { doc.objects[0].rotation = 75; }); }},
        {"retype the text", [&] { edit([](VectorDocument& doc) { doc.objects[4].text = QStringLiteral("Engrave"); }); }},
        {"bring the rectangle to the front", [&] {
             edit([](VectorDocument& doc) {
                 std::rotate(doc.objects.begin(), doc.objects.begin() + 1, doc.objects.end());
             });
         }},
        {"select the wire alone", [&] { d.selection().selectedIDs = QSet<QUuid>{d.document().objects[6].id}; }},
        {"free transform shows knobs", [&] {
             d.selection().selectedIDs = QSet<QUuid>{d.document().objects.back().id};
             d.selectTool(DraxelToolboxTool::freeTransform);
         }},
        {"delete the star", [&] { edit([](VectorDocument& doc) { doc.objects.erase(doc.objects.begin() + 1); }); }},
        {"put the page back, as an undo would", [&] { d.page().document = original; }},
        {"and forward again", [&] {
             edit([](VectorDocument& doc) {
                 doc.objects[1].x += 37.5;
                 doc.objects.pop_back();
             });
         }},
        {"drag the ring with its guides", [&] {
             d.selectTool(DraxelToolboxTool::pick);
             d.selection().selectedIDs = QSet<QUuid>{original.objects[3].id};  // the rings
             d.beginDrag(QPointF(501, 150));
             d.updateDrag(QPointF(460, 120));
             d.updateDrag(QPointF(428.8, 122));  // its left edge near the star's right
             EXPECT_EQ(d.lastToolAction(), QStringLiteral("move")) << d.statusText().toStdString();
             EXPECT_FALSE(d.selection().dynamicGuides().empty());
         }},
        {"drop it", [&] { d.endDrag(QPointF(428.8, 122)); }},
        {"drag the star by whole pixels, selected, as a pointer does", [&] {
             d.selection().selectedIDs = QSet<QUuid>{original.objects[2].id};
             const double s = cached.geometry().scale;
             d.beginDrag(QPointF(375, 335));
             shot(cached);
             d.updateDrag(QPointF(375 + 3 / s, 335 - 2 / s));
             shot(cached);
             d.updateDrag(QPointF(375 + 7 / s, 335 + 1 / s));
             EXPECT_EQ(d.lastToolAction(), QStringLiteral("move")) << d.statusText().toStdString();
         }},
        {"drop the star", [&] { d.endDrag(QPointF(375 + 7 / cached.geometry().scale, 335)); }},
        {"pan by a pixel", [&] { d.page().artboardPan = QSizeF(1, 0); }},
        {"zoom in", [&] { d.page().artboardZoom = 1.7; }},
        {"a guideline", [&] {
             Guideline g;
             g.orientation = GuidelineOrientation::vertical;
             g.positionMM = 80;
             edit([&](VectorDocument& doc) { doc.guidelines.push_back(g); });
         }},
        {"a finer grid", [&] { edit([](VectorDocument& doc) { doc.gridSpacingMM = 2.5; }); }},
        {"hide the grid", [&] { d.toggleGrid(); }},
    };
    for (const auto& step : steps) {
        step.apply();
        const QImage a = shot(cached), b = shot(full);
        if (QString::fromLatin1(step.what).startsWith(QLatin1String("drag"))) a.save(designviewtest::shotPath("artboard-cached-drag.png"));
        const auto [worst, over] = compare(a, b, 6);
        EXPECT_EQ(over, 0) << step.what << ": worst difference " << worst;
        if (over > 0) {
            a.save(designviewtest::shotPath(QStringLiteral("artboard-cached-%1.png").arg(QString::fromLatin1(step.what).replace(' ', '-'))));
            b.save(designviewtest::shotPath(QStringLiteral("artboard-full-%1.png").arg(QString::fromLatin1(step.what).replace(' ', '-'))));
        }
    }
    shot(cached).save(designviewtest::shotPath("artboard-cached.png"));
}

// A drag of objects that lie between others in the stack, overlapping them:
// from the second step the tiles they cross are put together from kept
// layers of the others, and every step still shows what a full draw does,
// to and fro, onwards, and after the drop.
TEST(ArtboardCache, ADragBetweenOthersInTheStackDrawsAsAFullDrawDoes) {
    DesignViewModel d;
    fillPage(d);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> ux(40, 760), uy(40, 500), side(20, 140), tint(0, 1);
    for (int i = 0; i < 120; ++i) {
        VectorObject o(i % 3 ? VectorShapeKind::rectangle : VectorShapeKind::ellipse, ux(rng), uy(rng), side(rng), side(rng));
        o.fillR = tint(rng), o.fillG = tint(rng), o.fillOpacity = 0.55;
        designviewtest::add(d, o);
    }
    const auto& objects = d.document().objects;
    // Three of them low, in the middle and high in the stack.
    const QSet<QUuid> dragged{objects[15].id, objects[70].id, objects[120].id};
    CachedAndFull boards(d);
    DesignArtboard &cached = boards.cached, &full = boards.full;
    d.selectTool(DraxelToolboxTool::pick);
    d.selection().selectedIDs = dragged;
    shot(cached);
    // Where the middle one is the topmost hit, so the press drags all three.
    const VectorObject middle = objects[70];
    std::optional<QPointF> press;
    for (double fy = 0.1; fy < 1 && !press; fy += 0.1)
        for (double fx = 0.1; fx < 1 && !press; fx += 0.1) {
            const QPointF at(middle.x + fx * middle.width, middle.y + fy * middle.height);
            if (const auto hit = d.hitTest(at); hit && hit->id == middle.id) press = at;
        }
    ASSERT_TRUE(press);
    const double s = cached.geometry().scale;
    d.beginDrag(*press);
    const QPointF steps[] = {{3, 0}, {0, 0}, {3, 0}, {0, 0}, {7.5, -4}, {30, -22}, {31, -22}, {64, 10}, {90.25, 41}};
    int step = 0;
    for (const QPointF& by : steps) {
        d.updateDrag(*press + QPointF(by.x() / s, by.y() / s));
        const QImage a = shot(cached), b = shot(full);
        if (step >= 2) {
            EXPECT_TRUE(cached.composesDragTiles()) << "step " << step;
        }
        const auto [worst, over] = compare(a, b, 6);
        EXPECT_EQ(over, 0) << "step " << step << ": worst difference " << worst;
        if (over > 0) {
            a.save(designviewtest::shotPath(QStringLiteral("artboard-drag-tiles-%1.png").arg(step)));
            b.save(designviewtest::shotPath(QStringLiteral("artboard-drag-full-%1.png").arg(step)));
        }
        ++step;
    }
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("move")) << d.statusText().toStdString();
    shot(cached).save(designviewtest::shotPath("artboard-drag-tiles.png"));
    d.endDrag(*press + QPointF(90.25 / s, 41 / s));
    shot(cached);
    EXPECT_FALSE(cached.composesDragTiles()) << "the drop lets go of the tiles";
    d.selection().selectedIDs = dragged;
    d.beginDrag(*press + QPointF(90.25 / s, 41 / s));
    for (const double dx : {1.0, 2.0, 3.0}) {
        d.updateDrag(*press + QPointF((90.25 + dx) / s, 41 / s));
        shot(cached);
    }
    EXPECT_TRUE(cached.composesDragTiles());
    // A change to another object ends the tiles.
    d.page().document.mutate([](VectorDocument& doc) { doc.objects[40].fillB = 0.1; });
    const auto [worst, over] = compare(shot(cached), shot(full), 6);
    EXPECT_EQ(over, 0) << "after the drop and an edit: worst difference " << worst;
    EXPECT_FALSE(cached.composesDragTiles());
}

// A pointer's drag goes onwards a pixel at a time: the moving objects keep
// entering and leaving tiles, between others in the stack, and each tile's
// layers of the still objects are split and joined as they do.
TEST(ArtboardCache, ADragOnwardsAcrossTilesDrawsAsAFullDrawDoes) {
    DesignViewModel d;
    d.newBlankPage(DesignPagePreset::laser300x200);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> ux(20, 300), uy(300, 540), side(8, 60), tint(0, 1);
    for (int i = 0; i < 260; ++i) {
        VectorObject o(i % 2 ? VectorShapeKind::rectangle : VectorShapeKind::ellipse, ux(rng), uy(rng), side(rng), side(rng));
        o.fillR = tint(rng), o.fillG = tint(rng), o.fillB = tint(rng), o.fillOpacity = 0.6;
        designviewtest::add(d, o);
    }
    const auto& objects = d.document().objects;
    const QSet<QUuid> dragged{objects[30].id, objects[130].id, objects[131].id, objects[250].id};
    CachedAndFull boards(d);
    DesignArtboard &cached = boards.cached, &full = boards.full;
    // Every missing layer drawn on worker threads, as a crowded page's are.
    cached.setParallelLayersFrom(1);
    d.selectTool(DraxelToolboxTool::pick);
    d.setSnapToGrid(false);
    d.selection().selectedIDs = dragged;
    shot(cached);
    const VectorObject top = objects[250];
    const QPointF press(top.x + top.width / 2, top.y + top.height / 2);
    ASSERT_TRUE(d.hitTest(press) && d.hitTest(press)->id == top.id);
    const double s = cached.geometry().scale;
    d.beginDrag(press);
    int over = 0, worst = 0, first = -1;
    // Onwards past two tiles' width, then back over the same ground.
    for (int step = 1; step <= 180; ++step) {
        const double px = step <= 140 ? step : 280 - step;
        d.updateDrag(press + QPointF(px / s, -0.4 * px / s));
        const QImage drawn = shot(cached);
        // A wrong tile would stay wrong until its objects move on.
        if (step % 3) continue;
        const auto [w, o] = compare(drawn, shot(full), 6);
        if (o > 0 && first < 0) first = step;
        over += o, worst = std::max(worst, w);
    }
    EXPECT_TRUE(cached.composesDragTiles());
    EXPECT_EQ(over, 0) << "first wrong at step " << first << ", worst difference " << worst;
    d.endDrag(press);
}

// An object dragged out of a tile joins the runs of still objects below and
// above it there again: their kept layers serve side by side, so the step
// draws no layer, and the tiles still show what a full draw does.
TEST(ArtboardCache, AnObjectLeavingATileDrawsNoLayerForTheRunsItJoins) {
    VectorDocument doc;
    // Still squares over the whole area, half of them below the moving one and half above.
    for (int i = 0; i < 40; ++i) {
        if (i == 20) doc.objects.push_back(VectorObject(VectorShapeKind::rectangle, 40, 20, 10, 10));
        doc.objects.push_back(VectorObject(VectorShapeKind::rectangle, 25.0 * (i % 10) - 5, 50.0 * (i / 10 % 2) - 5, 40, 60));
    }
    const size_t moving = 20;
    ArtboardObjectCache::View view;
    view.pageW = 260, view.pageH = 120, view.area = QSize(260, 120);
    ArtboardObjectCache cache(paintHued, squareBounds);
    QImage target(260, 120, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    repaintChanges(cache, target, doc, view);
    int leavingSteps = 0;
    for (int step = 1; step <= 150; ++step) {
        doc.objects[moving].x += 1;
        const int before = cache.layersMade();
        repaintChanges(cache, target, doc, view);
        if (step < 3) continue;
        ASSERT_TRUE(cache.composesDragTiles());
        // Steps whose right edge stays well inside its column of tiles enter no tile.
        const int right = int(doc.objects[moving].x + doc.objects[moving].width);
        if (right % 64 < 4 || right % 64 > 60) continue;
        const int left = int(doc.objects[moving].x);
        leavingSteps += left % 64 < 3;
        EXPECT_EQ(cache.layersMade() - before, 0) << "step " << step << ", left edge at " << left;
    }
    EXPECT_GE(leavingSteps, 4) << "the drag left tiles";
    ArtboardObjectCache fresh(paintHued, squareBounds);
    QImage freshShot(260, 120, QImage::Format_ARGB32_Premultiplied);
    freshShot.fill(Qt::transparent);
    repaintChanges(fresh, freshShot, doc, view);
    const auto [worst, over] = compare(target, freshShot, 6);
    EXPECT_EQ(over, 0) << "worst difference " << worst;
}

// The repaint handed to the window: every changed pixel inside it, in
// rectangles that do not overlap (a region must not), few per band of rows.
TEST(ArtboardCache, TheCoarseRepaintHoldsEveryChangeInFewRectanglesThatDoNotOverlap) {
    const QSize area(2560, 1440);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> x(-40, 2600), y(-40, 1480), side(1, 90);
    std::vector<QRect> guidesAndBoxes;
    // Page-long guides that came and went, boxes of moved objects, and some off the area or empty.
    for (int i = 0; i < 800; ++i) guidesAndBoxes.emplace_back(x(rng), 100, 5, 1200);
    for (int i = 0; i < 40; ++i) guidesAndBoxes.emplace_back(200, y(rng), 2000, 5);
    for (int i = 0; i < 900; ++i) guidesAndBoxes.emplace_back(x(rng), y(rng), side(rng), side(rng));
    guidesAndBoxes.emplace_back(-300, -300, 100, 100);
    guidesAndBoxes.push_back(QRect());
    const std::vector<QRect> few{{10, 10, 30, 20}, {35, 15, 30, 20}, {900, 700, 4, 600}};
    for (const std::vector<QRect>* rects : std::initializer_list<const std::vector<QRect>*>{&guidesAndBoxes, &few}) {
        const QRegion repaint = ArtboardDamage::coarse(*rects, area);
        const QRect all(QPoint(0, 0), area);
        for (const QRect& r : *rects)
            EXPECT_TRUE((QRegion(r & all) - repaint).isEmpty()) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_TRUE((repaint - QRegion(all)).isEmpty());
        qint64 summed = 0, joined = 0;
        QRegion rebuilt;
        for (const QRect& r : repaint) summed += qint64(r.width()) * r.height(), rebuilt += r;
        for (const QRect& r : rebuilt) joined += qint64(r.width()) * r.height();
        EXPECT_EQ(summed, joined) << "rectangles overlap";
        if (rects == &few) EXPECT_EQ(repaint, QRegion(few[0]) + few[1] + few[2]) << "a few stay as they are";
        else EXPECT_LE(repaint.rectCount(), 45 * 8);
    }
}

// A drag step names the objects it moved and the wires it rerouted, so the
// artboard compares those alone; any other change of the page names none.
TEST(ArtboardCache, ADragStepNamesWhatItMovedAndTheCacheComparesOnlyThose) {
    DesignViewModel d;
    fillPage(d);
    const auto& objects = d.document().objects;
    // The wire between the resistor and the source follows the resistor.
    d.page().document.mutate([](VectorDocument& doc) {
        VectorObject& wire = doc.objects[7];
        wire.wireFromObjectID = doc.objects[5].id, wire.wireFromPortID = doc.objects[5].ports[0].id;
        wire.wireToObjectID = doc.objects[6].id, wire.wireToPortID = doc.objects[6].ports[0].id;
    });
    d.selectTool(DraxelToolboxTool::pick);
    d.selection().selectedIDs = QSet<QUuid>{objects[5].id};
    const quint64 before = d.page().revision();
    d.beginDrag(QPointF(625, 411));
    d.updateDrag(QPointF(640, 400));
    ASSERT_EQ(d.lastToolAction(), QStringLiteral("move")) << d.statusText().toStdString();
    const QSet<QUuid>* named = d.page().changedSince(before);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(*named, (QSet<QUuid>{objects[5].id, objects[7].id}));
    const quint64 moved = d.page().revision();
    EXPECT_GT(moved, before);
    d.page().document.mutate([](VectorDocument& doc) { doc.objects[0].fillG = 0.7; });
    EXPECT_EQ(d.page().changedSince(before), nullptr);
    EXPECT_EQ(d.page().changedSince(moved), nullptr);
    EXPECT_NE(d.page().changedSince(d.page().revision()), nullptr);
    EXPECT_TRUE(d.page().changedSince(d.page().revision())->isEmpty());
    d.endDrag(QPointF(640, 400));

    // The cache told which objects may have changed compares those and the clipped photos.
    ArtboardObjectCache cache([](QPainter& p, const VectorObject& o, const ArtboardObjectLook&) {
        p.fillRect(QRectF(o.x, 400 - o.y - o.height, o.width, o.height), Qt::red);
    }, [](const VectorObject& o, const ArtboardObjectLook&) { return QRectF(o.x, 400 - o.y - o.height, o.width, o.height); });
    VectorDocument doc;
    for (int i = 0; i < 50; ++i) doc.objects.push_back(VectorObject(VectorShapeKind::rectangle, 5.0 * i, 10, 20, 20));
    doc.objects[30].kind = VectorShapeKind::photo;
    ArtboardObjectCache::View view;
    view.pageW = 400, view.pageH = 400, view.area = QSize(400, 400);
    const auto look = [](const VectorObject&) { return ArtboardObjectLook{}; };
    cache.sync(doc, look, view);
    EXPECT_EQ(cache.lastCompared(), 0);  // a new view: everything placed afresh
    doc.objects[3].x += 10;
    const QSet<QUuid> touched{doc.objects[3].id};
    const QRegion damage = cache.sync(doc, look, view, &touched);
    EXPECT_EQ(cache.lastCompared(), 2);
    EXPECT_TRUE(damage.contains(QPoint(int(doc.objects[3].x + 15), 380)));
    doc.objects[4].x += 10;
    cache.sync(doc, look, view);
    EXPECT_EQ(cache.lastCompared(), 50);
}

// A move repaints the area the object left and the area it reached, not the page.
TEST(ArtboardCache, AMoveRepaintsOnlyWhereTheObjectWasAndIs) {
    DesignViewModel d;
    fillPage(d);
    DesignArtboard board(d, nullptr);
    board.resize(1000, 700);
    shot(board);
    EXPECT_TRUE(board.syncPage().isEmpty());
    const ArtboardGeometry g = board.geometry();
    const QPointF before = g.pageToArea(QPointF(210, 370));  // the ellipse's centre
    d.page().document.mutate([](VectorDocument& doc) { doc.objects[1].x += 100; });
    const QRegion damage = board.syncPage();
    EXPECT_TRUE(damage.contains(before.toPoint()));
    EXPECT_TRUE(damage.contains(g.pageToArea(QPointF(310, 370)).toPoint()));
    EXPECT_FALSE(damage.contains(g.pageToArea(QPointF(700, 100)).toPoint()));
    EXPECT_LT(damage.boundingRect().width() * damage.boundingRect().height(), 1000 * 700 / 4);
}

// The grid answers as the walk over every object does, turned frames, rings,
// wires and parts included, before and after objects move.
TEST(ArtboardCache, HitsThroughTheIndexEqualTheWalk) {
    DesignViewModel d;
    fillPage(d);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> ux(20, 800), uy(20, 540), side(5, 160), turn(-180, 180);
    for (int i = 0; i < 150; ++i) {
        VectorObject o(i % 2 ? VectorShapeKind::rectangle : VectorShapeKind::text, ux(rng), uy(rng), side(rng), side(rng));
        o.rotation = i % 3 ? turn(rng) : 0;
        designviewtest::add(d, o);
    }
    DesignArtboard board(d, nullptr);
    board.resize(1000, 700);
    int hits = 0;
    auto sweep = [&](const char* when) {
        for (int y = 0; y < 700; y += 6)
            for (int x = 0; x < 1000; x += 6) {
                const QPointF at(x + 0.5, y + 0.25);
                const auto indexed = board.objectAt(at), walked = board.objectAtByWalk(at);
                ASSERT_EQ(indexed, walked) << when << " at " << x << ", " << y;
                hits += walked.has_value();
            }
    };
    sweep("first");
    d.page().document.mutate([](VectorDocument& doc) {
        doc.objects[0].rotation = -50;
        for (QPointF& p : doc.objects[3].points) p += QPointF(-200, 150);
        doc.objects[3].x -= 200, doc.objects[3].y += 150;
        doc.objects.erase(doc.objects.begin() + 20);
    });
    sweep("after edits");
    EXPECT_GT(hits, 1000);
}

// A moved object taller than a row of tiles is drawn once per repaint and
// copied into each row, not drawn again in every row it crosses. (Steps of
// 1.3 pixels never come to whole pixels from an earlier place.)
TEST(ArtboardCache, AChangedObjectIsDrawnOnceAcrossRowsOfTiles) {
    int draws = 0;
    ArtboardObjectCache cache(
        [&](QPainter& p, const VectorObject& o, const ArtboardObjectLook&) {
            ++draws;
            p.fillRect(QRectF(o.x, o.y, o.width, o.height), Qt::red);
        },
        squareBounds);
    VectorDocument doc;
    doc.objects.push_back(VectorObject(VectorShapeKind::rectangle, 10, 10, 40, 300));  // five rows of 64
    ArtboardObjectCache::View view;
    view.pageW = 400, view.pageH = 400, view.area = QSize(400, 400);
    const auto look = [](const VectorObject&) { return ArtboardObjectLook{}; };
    QImage target(400, 400, QImage::Format_ARGB32_Premultiplied);
    const auto repaint = [&] {
        target.fill(Qt::transparent);
        QPainter p(&target);
        for (int y = 0; y < 400; y += 64) cache.paint(p, QRect(0, y, 400, 64));
        cache.settle();
    };
    cache.sync(doc, look, view);
    repaint();
    for (int step = 1; step <= 3; ++step) {
        doc.objects[0].x += 1.3;
        cache.sync(doc, look, view);
        draws = 0;
        repaint();
        EXPECT_EQ(draws, 1) << "step " << step;
        EXPECT_EQ(target.pixelColor(int(doc.objects[0].x) + 20, 200), QColor(Qt::red));
        EXPECT_EQ(target.pixelColor(int(doc.objects[0].x) - 2, 200).alpha(), 0);
    }
}

// Pictures are kept up to a budget. When it is full, a dragged object still
// gets a picture, in place of ones drawn longest ago, and later steps show
// it from that picture instead of drawing it afresh every time.
TEST(ArtboardCache, AFullPictureBudgetMakesRoomForWhatIsDrawnNow) {
    // Forty of the pictures, whatever the area.
    SquaresPage page(100, 12, 40 * 22 * 22 * 4, QColor(200, 30, 30, 160));
    VectorDocument& doc = page.doc;
    const QUuid dragged = doc.objects.back().id;
    page.counts = [&](const VectorObject& o) { return o.id == dragged; };
    page.repaint(page.sync());
    for (int step = 1; step <= 6; ++step) {
        doc.objects.back().x += 1;
        const QRegion damage = page.sync();
        page.draws = 0;
        page.repaint(damage);
        if (step > 1) {
            EXPECT_EQ(page.draws, 0) << "step " << step;
        }
        EXPECT_EQ(page.target.pixelColor(int(doc.objects.back().x) + 10, int(doc.objects.back().y) + 10).alpha(), 160)
            << "step " << step;
    }
}

// A page just past the pictures' room: a moved object's new picture pushes
// out a few of the pictures drawn longest ago, not a quarter of the page's,
// so the objects of the second row keep theirs and are not drawn again.
TEST(ArtboardCache, AMoveOnAPageJustPastThePicturesRoomPushesOutFewOthers) {
    // About eighty of the pictures, whatever the area.
    SquaresPage page(104, 13, 100 * 20 * 20 * 4, QColor(200, 80, 80, 180));
    page.repaint(page.sync());
    ASSERT_LT(page.cache.picturesMade(), int(page.doc.objects.size())) << "the room holds only some";
    ASSERT_GT(page.cache.picturesMade(), 30) << "the room holds the first two rows";
    page.doc.objects[60].x += 0.5;
    page.repaint(page.sync());
    // The second row of thirteen, drawn just after the first when the page was.
    page.sync();
    page.draws = 0;
    page.repaint(QRegion(0, 28, 400, 24));
    EXPECT_EQ(page.draws, 0);
}

// A drag across a wide, crowded area at pixel ratio 2 needs more tile layers
// than a fixed cap once held: the layers it keeps stay within a budget that
// grows with the area, and each later step draws only the few layers it
// lacks, never all of them again. With a budget that holds almost none, the
// runs no layer fits are drawn straight and the picture is the same.
TEST(ArtboardCache, ALongDragKeepsItsTileLayersWithinTheAreasBudget) {
    // Small objects all over, and large moving ones spread through the stack among them.
    VectorDocument doc;
    std::vector<size_t> moving;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> ux(-20, 1580), uy(-20, 980), mx(-100, 1400), my(-100, 800);
    for (int i = 0; i < 3000; ++i) {
        doc.objects.push_back(VectorObject(VectorShapeKind::rectangle, ux(rng), uy(rng), 40, 40));
        if (i % 37 == 18) {
            moving.push_back(doc.objects.size());
            doc.objects.push_back(VectorObject(VectorShapeKind::rectangle, mx(rng), my(rng), 240, 240));
        }
    }
    ArtboardObjectCache::View view;
    view.pageW = 1600, view.pageH = 1000, view.area = QSize(1600, 1000), view.dpr = 2;
    const auto newTarget = [] {
        QImage target(3200, 2000, QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(2);
        target.fill(Qt::transparent);
        return target;
    };
    // What changed, as the artboard repaints it.
    const auto repaint = [&](ArtboardObjectCache& cache, QImage& target, const VectorDocument& page) {
        repaintChanges(cache, target, page, view);
    };
    // The drag, onwards by a pixel a step; returns the last step's picture.
    const auto drag = [&](ArtboardObjectCache& cache, bool roomy) {
        VectorDocument page = doc;
        QImage target = newTarget();
        repaint(cache, target, page);
        int firstLayers = -1;
        for (int step = 1; step <= 8; ++step) {
            for (size_t i : moving) page.objects[i].x += 1;
            const int before = cache.layersMade();
            repaint(cache, target, page);
            const int made = cache.layersMade() - before;
            EXPECT_LE(cache.tileBytes(), cache.tileBudget()) << "step " << step;
            if (step < 2 || !roomy) continue;
            EXPECT_TRUE(cache.composesDragTiles());
            if (firstLayers < 0) {
                firstLayers = made;
                // More than the 64 MB that once held a drag's layers at any size.
                EXPECT_GT(qint64(made) * 128 * 128 * 4, ArtboardObjectCache::kMinTileBytes);
            } else {
                EXPECT_LT(made, firstLayers / 8) << "step " << step;
            }
        }
        return target;
    };
    QImage roomyShot, tightShot;
    {
        ArtboardObjectCache roomy(paintHued, squareBounds);
        roomyShot = drag(roomy, true);
    }
    {
        ArtboardObjectCache tight(paintHued, squareBounds);
        tight.setTileBudget(256 * 1024, 0);  // four layers
        tightShot = drag(tight, false);
    }
    // Both as one full draw of the moved page shows it.
    VectorDocument moved = doc;
    for (size_t i : moving) moved.objects[i].x += 8;
    ArtboardObjectCache fresh(paintHued, squareBounds);
    QImage freshShot = newTarget();
    repaint(fresh, freshShot, moved);
    EXPECT_EQ(compare(roomyShot, freshShot, 6).second, 0);
    EXPECT_EQ(compare(tightShot, freshShot, 6).second, 0);
}

// A crowded page whose pictures do not all fit the room: the first repaint
// fills it and draws the rest straight. A drag across it then draws the
// objects that lack a picture straight into the tiles' layers instead of
// making pictures for them, which would push out the pictures of others
// that the next tiles need; the picture stays what a full draw shows.
TEST(ArtboardCache, ADragOverAPageWhosePicturesDoNotFitMakesNoneForTheStillOnes) {
    VectorDocument doc;
    std::vector<size_t> moving;
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> ux(0, 620), uy(0, 380);
    for (int i = 0; i < 1500; ++i) {
        doc.objects.push_back(VectorObject(VectorShapeKind::rectangle, std::floor(ux(rng)), std::floor(uy(rng)), 12, 12));
        if (i % 250 == 100) {
            moving.push_back(doc.objects.size());
            doc.objects.push_back(VectorObject(VectorShapeKind::rectangle, std::floor(ux(rng)) - 40, std::floor(uy(rng)), 30, 30));
        }
    }
    ArtboardObjectCache::View view;
    view.pageW = 640, view.pageH = 400, view.area = QSize(640, 400);
    const auto repaint = [&](ArtboardObjectCache& cache, QImage& target, const VectorDocument& page) {
        repaintChanges(cache, target, page, view);
    };
    // Room for about two thirds of the pictures.
    ArtboardObjectCache cache(paintHued, squareBounds, 1000 * 13 * 13 * 4, 0);
    VectorDocument page = doc;
    QImage target(640, 400, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    repaint(cache, target, page);
    ASSERT_LT(cache.picturesMade(), int(doc.objects.size()));
    // Onwards by a pixel a step, across several tiles; the first step is a
    // plain repaint, the drag's tiles come from the second.
    int beforeTiles = 0;
    for (int step = 1; step <= 90; ++step) {
        for (size_t i : moving) page.objects[i].x += 1;
        repaint(cache, target, page);
        if (step == 1) beforeTiles = cache.picturesMade();
        else EXPECT_TRUE(cache.composesDragTiles()) << "step " << step;
    }
    // The moving ones move by whole pixels and are shown from their own pictures.
    EXPECT_EQ(cache.picturesMade() - beforeTiles, 0);
    ArtboardObjectCache fresh(paintHued, squareBounds);
    QImage freshShot(640, 400, QImage::Format_ARGB32_Premultiplied);
    freshShot.fill(Qt::transparent);
    repaint(fresh, freshShot, page);
    EXPECT_EQ(compare(target, freshShot, 6).second, 0);
}

// A moved object whose move comes to whole pixels on screen is shown from a
// picture it already has: a drag with the pointer draws it once, and a drag
// to and fro draws each of its places once. Anything else that changes is drawn.
TEST(ArtboardCache, AnObjectMovedByWholePixelsIsShownFromItsPicture) {
    int draws = 0;
    ArtboardObjectCache cache(
        [&](QPainter& p, const VectorObject& o, const ArtboardObjectLook& look) {
            ++draws;
            QPolygonF v;
            for (const QPointF& q : o.points) v << QPointF(q.x(), 400 - q.y());
            p.setBrush(look.selected ? Qt::blue : Qt::red);
            p.setPen(Qt::NoPen);
            p.drawPolygon(v);
        },
        [](const VectorObject& o, const ArtboardObjectLook&) {
            return QRectF(o.x, 400 - o.y - o.height, o.width, o.height);
        });
    VectorDocument doc;
    VectorObject o(VectorShapeKind::polygon, 20.25, 30.5, 50, 40);
    o.points = {{20.25, 30.5}, {70.25, 30.5}, {70.25, 70.5}, {20.25, 70.5}};
    doc.objects.push_back(o);
    ArtboardObjectCache::View view;
    view.scale = 0.8, view.pageW = 400, view.pageH = 400, view.area = QSize(400, 400);
    bool selected = false;
    const auto look = [&](const VectorObject&) { return ArtboardObjectLook{selected, false, {}}; };
    QImage target(400, 400, QImage::Format_ARGB32_Premultiplied);
    const auto repaint = [&] {
        target.fill(Qt::transparent);
        QPainter p(&target);
        cache.paint(p, QRect(0, 0, 400, 400));
        cache.settle();
    };
    const auto moveBy = [&](double dx, double dy) {
        VectorObject& m = doc.objects[0];
        m.x += dx, m.y += dy;
        for (QPointF& q : m.points) q += QPointF(dx, dy);
        cache.sync(doc, look, view);
        draws = 0;
        repaint();
    };
    // Shown where a fresh drawing shows it.
    const auto onScreen = [&](QColor c) {
        const VectorObject& m = doc.objects[0];
        const QPointF centre(view.scale * (m.x + 25), view.scale * (400 - m.y - 20));
        return target.pixelColor(centre.toPoint()) == c &&
               target.pixelColor(QPoint(int(view.scale * m.x) - 2, int(centre.y()))).alpha() == 0;
    };
    cache.sync(doc, look, view);
    repaint();
    const struct {
        const char* what;
        double dx, dy;
        int draws;
    } steps[] = {
        {"three pixels right", 3 / 0.8, 0, 0},
        {"two pixels down and one left", -1 / 0.8, -2 / 0.8, 0},
        {"half a pixel", 0.5 / 0.8, 0, 1},
        {"back by half a pixel", -0.5 / 0.8, 0, 0},
        {"on by half a pixel again", 0.5 / 0.8, 0, 0},
        {"a pixel and a half", 1.5 / 0.8, 0, 0},
    };
    for (const auto& step : steps) {
        moveBy(step.dx, step.dy);
        EXPECT_EQ(draws, step.draws) << step.what;
        EXPECT_TRUE(onScreen(Qt::red)) << step.what;
    }
    // A changed look is drawn, even where the object moved by whole pixels.
    selected = true;
    moveBy(1 / 0.8, 0);
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(onScreen(Qt::blue));
    // So is a changed shape.
    doc.objects[0].points[2] += QPointF(4, 0);
    moveBy(2 / 0.8, 0);
    EXPECT_EQ(draws, 1);
}

// The dynamic guides laid down per pixel over rows of damage show what the
// one dashed path of every guide shows when stroked: where lines lie apart,
// overlap within a pixel, cross, and start or end at the page's edges; and
// drawing them row by row or over one rectangle gives the same picture.
TEST(ArtboardCache, GuidesLaidDownPerPixelLookAsTheDashedPathDoes) {
    using O = GuidelineOrientation;
    const std::vector<DynamicGuide> few{{O::vertical, 100.3}, {O::vertical, 100.9}, {O::vertical, 0},
                                        {O::vertical, 222.45}, {O::horizontal, 50.7}, {O::horizontal, 200},
                                        {O::horizontal, 51.1}, {O::vertical, 400}, {O::horizontal, -30}};
    // A crowded drag's: vertical guides over most columns, some within a pixel of others.
    const std::vector<DynamicGuide> many = [&] {
        std::vector<DynamicGuide> all = few;
        for (double x = 1.3; x < 300; x += 2.35) all.push_back({O::vertical, x});
        for (double y = 7.9; y < 200; y += 23.1) all.push_back({O::horizontal, y});
        return all;
    }();
    for (const double scale : {2.5, 1.035, 0.61})
        for (const std::vector<DynamicGuide>* set : {&few, &many}) {
            const std::vector<DynamicGuide>& guides = *set;
            ArtboardGeometry g;
            g.pageW = 300, g.pageH = 200, g.scale = scale, g.ox = 30.3, g.oy = 40.6;
            QImage reference(900, 640, QImage::Format_ARGB32_Premultiplied);
            reference.fill(Qt::white);
            {
                QPainter p(&reference);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.translate(g.ox, g.oy);
                p.scale(g.scale, g.scale);
                ArtboardLayers::paintDynamicGuides(p, ArtboardLayers::dynamicGuidesPath(QSizeF(g.pageW, g.pageH), guides));
            }
            std::vector<QRect> rows;
            for (int y = 0; y < 640; y += 64) rows.push_back(QRect(0, y, 900, 64));
            QImage byRows(900, 640, QImage::Format_ARGB32_Premultiplied), whole = byRows;
            byRows.fill(Qt::white), whole.fill(Qt::white);
            ArtboardLayers::GuideRaster raster;
            raster.paint(byRows, g, guides, rows);
            raster.paint(whole, g, guides, {QRect(0, 0, 900, 640)});
            EXPECT_EQ(byRows, whole) << scale;
            const auto [worst, over] = compare(whole, reference, 8);
            EXPECT_EQ(over, 0) << "scale " << scale << ", " << guides.size() << " guides: worst difference " << worst;
            if (over > 0) {
                whole.save(designviewtest::shotPath(QStringLiteral("guides-per-pixel-%1.png").arg(scale)));
                reference.save(designviewtest::shotPath(QStringLiteral("guides-path-%1.png").arg(scale)));
            }
            // A guide shows where it lies, in the first dash from the page's top
            // (at small scales the dashes fall on whole pixels).
            if (scale < 1 || set != &few) continue;
            EXPECT_NE(whole.pixelColor(int(g.ox + g.scale * 222.45), int(g.oy + g.scale * 2)), QColor(Qt::white)) << scale;
            EXPECT_EQ(whole.pixelColor(int(g.ox + g.scale * 222.45), int(g.oy + g.scale * 6.5)), QColor(Qt::white)) << scale;
        }
    // Nothing outside the rectangles asked for.
    ArtboardGeometry g;
    g.pageW = 300, g.pageH = 200, g.scale = 2, g.ox = 10, g.oy = 10;
    QImage part(700, 500, QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::white);
    ArtboardLayers::GuideRaster().paint(part, g, {{O::vertical, 100}}, {QRect(0, 0, 700, 100)});
    EXPECT_NE(part.pixelColor(210, 12), QColor(Qt::white));
    EXPECT_EQ(part.pixelColor(210, 100 + 12 * 2), QColor(Qt::white));
}

// A row of the backing put together at once (eight pixels at a time where
// the processor can) equals the painter laying the page, the guides' pen at
// each pixel's cover and the objects over one another: every cover level,
// clear, opaque and half-clear objects, and rows whose length leaves a tail.
TEST(ArtboardCache, ARowPutTogetherAtOnceEqualsThePainterLayingItsLayers) {
    std::mt19937 rng(5);
    const auto premultiplied = [&](int alpha) {
        const auto channel = [&] { return std::uniform_int_distribution<int>(0, alpha)(rng); };
        return qRgba(channel(), channel(), channel(), alpha);
    };
    for (const int n : {1, 7, 8, 9, 31, 256, 301}) {
        QImage page(n, 1, QImage::Format_ARGB32_Premultiplied), ink = page, objects = page;
        std::vector<uchar> cover(static_cast<size_t>(n), 0);
        for (int x = 0; x < n; ++x) {
            page.setPixel(x, 0, premultiplied(x % 3 ? 255 : int(rng() % 256)));
            cover[size_t(x)] = uchar(n == 256 ? x : (x % 4 == 0 ? 0 : int(rng() % 256)));
            ink.setPixel(x, 0, ArtboardLayers::premultipliedByteMul(ArtboardLayers::kGuideInk, cover[size_t(x)]));
            const int kind = int(rng() % 4);
            objects.setPixel(x, 0, kind == 0 ? 0u : premultiplied(kind == 1 ? 255 : int(rng() % 256)));
        }
        for (const bool guided : {false, true}) {
            QImage painted = page;
            {
                QPainter p(&painted);
                if (guided) p.drawImage(0, 0, ink);
                p.drawImage(0, 0, objects);
            }
            QImage composed(n, 1, QImage::Format_ARGB32_Premultiplied);
            ArtboardCompose::composeRow(reinterpret_cast<uint*>(composed.bits()),
                                        reinterpret_cast<const uint*>(page.constBits()),
                                        reinterpret_cast<const uint*>(objects.constBits()), guided ? cover.data() : nullptr, n);
            for (int x = 0; x < n; ++x)
                ASSERT_EQ(composed.pixel(x, 0), painted.pixel(x, 0)) << "row of " << n << ", pixel " << x << ", guided " << guided;
            if (guided) continue;
            QImage laid = page;
            ArtboardCompose::overRow(reinterpret_cast<uint*>(laid.bits()), reinterpret_cast<const uint*>(objects.constBits()), n);
            EXPECT_EQ(laid, painted) << "one image over another, row of " << n;
        }
    }
}

// A picture is cut to the pixels its object draws, on whole logical pixels
// so that it still lands on whole device pixels; the pixels kept are the
// picture's own.
TEST(ArtboardCache, APictureIsCutToWhatItDrawsOnWholeLogicalPixels) {
    struct Case {
        int ratio;
        QSize size;        // device pixels
        QRect drawn;       // device pixels; empty: nothing
        QPoint at;         // logical pixels
        QSize cut;         // device pixels
    } cases[] = {
        {2, {40, 40}, {5, 7, 1, 1}, {2, 3}, {2, 2}},
        {2, {40, 40}, {6, 8, 9, 3}, {3, 4}, {10, 4}},
        {1, {40, 20}, {3, 4, 10, 5}, {3, 4}, {10, 5}},
        {3, {60, 30}, {31, 2, 1, 26}, {10, 0}, {3, 30}},
        {2, {40, 40}, {}, {0, 0}, {2, 2}},                // nothing drawn: one clear logical pixel
        {2, {40, 40}, {0, 0, 38, 38}, {0, 0}, {40, 40}},  // most of it: kept whole
        {0, {30, 30}, {5, 5, 2, 2}, {0, 0}, {30, 30}},    // a ratio that is not whole: kept whole
    };
    for (const Case& c : cases) {
        QImage picture(c.size, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(std::max(c.ratio, 1));
        picture.fill(Qt::transparent);
        for (int y = c.drawn.top(); y <= c.drawn.bottom(); ++y)
            for (int x = c.drawn.left(); x <= c.drawn.right(); ++x) picture.setPixel(x, y, qRgba(x * 5, y * 5, 40, 255));
        QPoint at(-1, -1);
        const QImage cut = ArtboardCompose::cutToDrawn(picture, c.ratio, &at);
        const std::string what = "ratio " + std::to_string(c.ratio) + " drawn at " + std::to_string(c.drawn.x());
        EXPECT_EQ(at, c.at) << what;
        EXPECT_EQ(cut.size(), c.cut) << what;
        EXPECT_EQ(cut.devicePixelRatio(), picture.devicePixelRatio()) << what;
        const QPoint offset = at * std::max(c.ratio, 1);
        int wrong = 0;
        for (int y = 0; y < cut.height(); ++y)
            for (int x = 0; x < cut.width(); ++x) wrong += cut.pixel(x, y) != picture.pixel(offset + QPoint(x, y));
        EXPECT_EQ(wrong, 0) << what;
    }
}

// Objects whose extents (hit areas, loose strokes) are far larger than what
// they draw: cut to their drawing, the pictures of a crowded page fit a room
// their extents would overflow, and a second repaint draws none again.
TEST(ArtboardCache, PicturesHoldOnlyWhatTheirObjectsDrawSoACrowdedPageFitsItsRoom) {
    int draws = 0;
    ArtboardObjectCache cache(
        [&](QPainter& p, const VectorObject& o, const ArtboardObjectLook&) {
            ++draws;
            p.fillRect(QRectF(o.x + 8, o.y + 8, 4, 4), Qt::darkBlue);
        },
        squareBounds, qint64(50) * 20 * 20 * 4 * 4, 0);  // half the page's extents at ratio 2
    VectorDocument doc;
    for (int i = 0; i < 100; ++i)
        doc.objects.push_back(VectorObject(VectorShapeKind::rectangle, 30.0 * (i % 10), 30.0 * (i / 10), 20, 20));
    ArtboardObjectCache::View view;
    view.pageW = 400, view.pageH = 400, view.area = QSize(400, 400), view.dpr = 2;
    QImage target(800, 800, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2);
    repaintChanges(cache, target, doc, view);
    EXPECT_EQ(cache.picturesMade(), 100);
    draws = 0;
    paintRects(cache, target, {QRect(0, 0, 400, 400)});
    EXPECT_EQ(draws, 0);
}

// Pictures laid by hand over part of a layer, placed partly outside it or
// the part, leave what the painter leaves: inside the part the picture over
// what was there (or in place of it), outside the part nothing touched.
TEST(ArtboardCache, PicturesLaidByHandInAPartLookAsThePainterLaysThem) {
    std::mt19937 rng(9);
    QImage picture(37, 29, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int a = (x + y) % 3 == 0 ? 0 : (x % 5 == 0 ? 255 : int(rng() % 256));
            picture.setPixel(x, y, qRgba(int(rng() % (a + 1)), int(rng() % (a + 1)), int(rng() % (a + 1)), a));
        }
    QImage under(64, 48, QImage::Format_ARGB32_Premultiplied);
    under.fill(QColor(30, 120, 200, 180));
    const QRect part(8, 6, 40, 30);
    for (const QPoint at : {QPoint(20, 10), QPoint(-9, -7), QPoint(40, 30), QPoint(100, 0)}) {
        for (const bool inPlace : {false, true}) {
            QImage painted = under;
            {
                QPainter p(&painted);
                p.setClipRect(part);
                if (inPlace) {
                    p.setCompositionMode(QPainter::CompositionMode_Source);
                    p.fillRect(part, Qt::transparent);
                    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                }
                p.drawImage(at, picture);
            }
            QImage laid = under;
            (inPlace ? ArtboardCompose::drawInPlace : ArtboardCompose::drawOver)(ArtboardCompose::pixelsOf(laid), at, picture, part);
            EXPECT_EQ(laid, painted) << "at " << at.x() << "," << at.y() << (inPlace ? " in place" : " over");
        }
    }
}

// As a window repaints: only the area each change returns is drawn over
// what the screen kept. A drag among hundreds of objects brings and takes
// dozens of page-long guides at every step, so the area comes as a few
// wide rectangles; the picture kept must stay what a full draw shows.
TEST(ArtboardCache, RepaintingOnlyWhatADragChangedKeepsTheFullPicture) {
    DesignViewModel d;
    d.newBlankPage(DesignPagePreset::laser300x200);
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> ux(20, 800), uy(20, 540), side(8, 50), tint(0, 1);
    for (int i = 0; i < 400; ++i) {
        VectorObject o(i % 2 ? VectorShapeKind::rectangle : VectorShapeKind::ellipse, ux(rng), uy(rng), side(rng), side(rng));
        o.fillR = tint(rng), o.fillG = tint(rng), o.fillB = tint(rng), o.fillOpacity = 0.7;
        designviewtest::add(d, o);
    }
    const auto& objects = d.document().objects;
    QSet<QUuid> dragged;
    for (int i = 10; i < 400; i += 33) dragged.insert(objects[size_t(i)].id);
    CachedAndFull boards(d);
    DesignArtboard &cached = boards.cached, &full = boards.full;
    d.selectTool(DraxelToolboxTool::pick);
    d.setSnapToGrid(false);
    d.selection().selectedIDs = dragged;
    QImage screen(cached.size(), QImage::Format_ARGB32_Premultiplied);
    screen.fill(QColor(40, 40, 44));
    cached.render(&screen);
    const VectorObject top = objects[373];
    const QPointF press(top.x + top.width / 2, top.y + top.height / 2);
    ASSERT_TRUE(d.hitTest(press) && d.hitTest(press)->id == top.id);
    const double s = cached.geometry().scale;
    d.beginDrag(press);
    size_t mostGuides = 0;
    int over = 0, worst = 0, first = -1;
    for (int step = 1; step <= 40; ++step) {
        d.updateDrag(press + QPointF(step * 1.5 / s, -0.5 * step / s));
        mostGuides = std::max(mostGuides, d.selection().dynamicGuides().size());
        const QRegion changed = cached.syncPage();
        cached.render(&screen, changed.boundingRect().topLeft(), changed);
        if (step % 4) continue;
        const auto [w, o] = compare(screen, shot(full), 6);
        if (o > 0 && first < 0) {
            first = step;
            screen.save(designviewtest::shotPath("artboard-repainted-where-changed.png"));
        }
        over += o, worst = std::max(worst, w);
    }
    d.endDrag(press);
    EXPECT_GT(mostGuides, 20u) << "a crowded drag";
    EXPECT_EQ(over, 0) << "first wrong at step " << first << ", worst difference " << worst;
}

// A repaint of many objects puts their pictures together in rows of tiles on
// several threads: what it shows is what painting run by run shows, to the
// bit, in stacking order across rows, at either pixel ratio and for the whole
// area or scattered parts, photos included (their pictures are made on the
// calling thread). Without room for the pictures it leaves the layer alone.
TEST(ArtboardCache, ARepaintOfManyObjectsInRowsEqualsPaintingRunByRun) {
    const auto paintRect = [](QPainter& p, const VectorObject& o, const ArtboardObjectLook&) {
        p.fillRect(QRectF(o.x, o.y, o.width, o.height), QColor::fromHsv(int(qHash(o.id) % 360), 200, 210, 150));
    };
    VectorDocument doc;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> ux(-30, 590), uy(-30, 390), side(8, 150);
    for (int i = 0; i < 400; ++i) {
        VectorObject o(i % 50 == 7 ? VectorShapeKind::photo : VectorShapeKind::rectangle, ux(rng), uy(rng), side(rng),
                       side(rng));
        doc.objects.push_back(o);
    }
    const auto look = [](const VectorObject&) { return ArtboardObjectLook{}; };
    const struct {
        const char* what;
        qreal dpr;
        QRegion damage;
        qint64 pictureBytes;
        bool inRows;
    } cases[] = {
        {"whole area", 1, QRegion(0, 0, 600, 400), ArtboardObjectCache::kPictureBytes, true},
        {"whole area at ratio 2", 2, QRegion(0, 0, 600, 400), ArtboardObjectCache::kPictureBytes, true},
        {"scattered parts", 1, QRegion(10, 5, 300, 100) + QRegion(250, 190, 330, 170) + QRegion(0, 330, 90, 70),
         ArtboardObjectCache::kPictureBytes, true},
        {"no room for pictures", 1, QRegion(0, 0, 600, 400), 0, false},
    };
    for (const auto& c : cases) {
        ArtboardObjectCache::View view;
        view.pageW = 600, view.pageH = 400, view.area = QSize(600, 400), view.dpr = c.dpr;
        const auto newLayer = [&] {
            QImage layer(QSize(600, 400) * c.dpr, QImage::Format_ARGB32_Premultiplied);
            layer.setDevicePixelRatio(c.dpr);
            layer.fill(QColor(9, 9, 9, 9));
            return layer;
        };
        const std::vector<QRect> runs = ArtboardDamage::runs(c.damage, view.area);

        ArtboardObjectCache rows(paintRect, squareBounds, c.pictureBytes, 0);
        rows.sync(doc, look, view);
        rows.prepare(runs);
        QImage inRows = newLayer();
        const QImage untouched = inRows;
        EXPECT_EQ(rows.paintInBands(inRows, runs), c.inRows) << c.what;
        if (!c.inRows) {
            EXPECT_EQ(inRows, untouched) << c.what;
            continue;
        }

        ArtboardObjectCache byRun(paintRect, squareBounds);
        byRun.sync(doc, look, view);
        byRun.prepare(runs);
        QImage expected = newLayer();
        {
            QPainter p(&expected);
            for (const QRect& r : runs) {
                p.save();
                p.setClipRect(r);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.fillRect(r, Qt::transparent);
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                byRun.paint(p, r);
                p.restore();
            }
        }
        EXPECT_EQ(inRows, expected) << c.what;
        // And the objects are there: over the damage the layer is not what it held before.
        EXPECT_NE(inRows.pixelColor(QPoint(300, 300) * c.dpr), untouched.pixelColor(0, 0)) << c.what;
    }
}

// Pictures are drawn on the threads of Qt's shared pool when it takes them
// up; a pool busy with long work does not hold a repaint up: the pictures
// are drawn all the same, before that work ends.
TEST(ArtboardCache, PicturesDoNotWaitForABusyPool) {
    const auto paintRect = [](QPainter& p, const VectorObject& o, const ArtboardObjectLook&) {
        p.fillRect(QRectF(o.x, o.y, o.width, o.height), Qt::darkCyan);
    };
    VectorDocument doc;
    for (int i = 0; i < 200; ++i)
        doc.objects.push_back(VectorObject(VectorShapeKind::rectangle, 25.0 * (i % 20), 30.0 * (i / 20), 20, 20));
    ArtboardObjectCache::View view;
    view.pageW = 600, view.pageH = 400, view.area = QSize(600, 400);
    const auto look = [](const VectorObject&) { return ArtboardObjectLook{}; };
    const std::vector<QRect> runs = ArtboardDamage::runs(QRegion(0, 0, 600, 400), view.area);

    for (const bool busy : {false, true}) {
        QThreadPool* pool = QThreadPool::globalInstance();
        QSemaphore release, holding;
        std::atomic<int> ended{0};
        const int threads = busy ? pool->maxThreadCount() : 0;
        for (int t = 0; t < threads; ++t)
            pool->start([&] {
                holding.release();
                release.tryAcquire(1, 20000);
                ++ended;
            });
        ASSERT_TRUE(holding.tryAcquire(threads, 30000));
        ArtboardObjectCache cache(paintRect, squareBounds);
        cache.sync(doc, look, view);
        cache.prepare(runs);
        EXPECT_EQ(cache.picturesMade(), 200) << (busy ? "busy pool" : "idle pool");
        EXPECT_EQ(ended.load(), 0) << "the repaint waited for the pool's work";
        release.release(threads);
        pool->waitForDone(60000);
    }
}

// The first repaint of a crowded page, its pictures drawn on several threads
// and put together in rows, shows what a full draw does.
TEST(ArtboardCache, TheFirstRepaintOfACrowdedPageDrawsAsAFullDrawDoes) {
    DesignViewModel d;
    fillPage(d);
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> ux(20, 800), uy(20, 540), side(5, 120), step(-6, 6);
    for (int i = 0; i < 240; ++i) {
        if (i % 3 == 0) {
            VectorObject path(i % 2 ? VectorShapeKind::polygon : VectorShapeKind::freehand, 0, 0, 1, 1);
            PagePoints points;
            QPointF at(ux(rng), uy(rng));
            for (int k = 0; k < 20; ++k, at += QPointF(step(rng), step(rng))) points << at;
            setPoints(path, points);
            path.strokeWidthMM = 0.2 + 0.1 * (i % 4);
            path.fillB = 0.8, path.fillOpacity = 0.5;
            designviewtest::add(d, path);
            continue;
        }
        VectorObject o(i % 2 ? VectorShapeKind::rectangle : VectorShapeKind::text, ux(rng), uy(rng), side(rng), side(rng));
        o.fillR = 0.2 + 0.003 * i, o.fillOpacity = 0.7;
        designviewtest::add(d, o);
    }
    d.selection().selectedIDs = QSet<QUuid>{d.document().objects[20].id, d.document().objects[40].id};
    CachedAndFull boards(d);
    const QImage a = shot(boards.cached), b = shot(boards.full);
    const auto [worst, over] = compare(a, b, 6);
    EXPECT_EQ(over, 0) << "worst difference " << worst;
    if (over > 0) a.save(designviewtest::shotPath("artboard-first-crowded.png"));
}
