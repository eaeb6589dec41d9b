/*
 * Tests placing photos on the page, clipping a photo into a container shape and extracting it
 * again, and nudging mesh-fill corner colours. Placement goes through DesignViewModel::placePhoto
 * and through DesignPhotoPick::placeFromFile. A refused file, whether a named pipe or one that
 * does not decode as a picture, leaves the page empty, the tool action blank and a "Can't place"
 * status. The clip tests look objects up by document index, so they rely on clipping and
 * extracting keeping document order.
 */
#include "DesignOpsFixture.h"
#include "app/design/ops/DesignPhotoPick.h"


#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace designtest;

namespace {
// Makes a 50 by 50 photo at the origin pointing at a local file; the clip tests never need that
// file to exist.
VectorObject photoObject(const QString& file) {
    VectorObject p = rect(0, 0, 50, 50, VectorShapeKind::photo);
    p.photoURL = QUrl::fromLocalFile(file);
    return p;
}
}  // namespace

TEST(DesignPhotos, PlacedPhotoTakesThirtyFivePercentOfThePage) {
    DesignViewModel d;
    // The path need not exist: placePhoto accepts the URL and names the object after its file
    // name.
    const QUrl url = QUrl::fromLocalFile("/tmp/does-not-matter/beach.jpg");
    d.placePhoto(url);
    // Placing twice yields two objects with distinct ids, and only the second stays selected.
    d.placePhoto(url);
    ASSERT_EQ(d.document().objects.size(), 2u);
    const VectorObject& p = at(d, 0);
    // 297.64 by 198.43 points is 35% of an 850.39 by 566.93 point page. x = (850.39 − 297.64) / 2
    // ≈ 276.38, and y likewise gives 184.25, centring the photo on that page.
    EXPECT_NEAR(p.width, 297.64, 0.01);
    EXPECT_NEAR(p.height, 198.43, 0.01);
    EXPECT_NEAR(p.x, 276.38, 0.01);
    EXPECT_NEAR(p.y, 184.25, 0.01);
    EXPECT_EQ(p.name, "beach.jpg");
    EXPECT_EQ(p.kind, VectorShapeKind::photo);
    EXPECT_NE(at(d, 1).id, p.id);
    EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{at(d, 1).id});
    EXPECT_EQ(d.statusText(), "Photo on blank page \u2014 move/resize with Pick");
    EXPECT_EQ(d.lastToolAction(), "placePhoto");
}

TEST(DesignPhotos, APipeIsRefused) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.jpg");
    // mkfifo makes a named pipe with a picture's extension; placing it must be refused without
    // adding an object.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    DesignViewModel d;
    d.placePhoto(QUrl::fromLocalFile(fifo));
    EXPECT_TRUE(d.document().objects.empty());
    // The reason after the dash is left unchecked; only the prefix with the file name is fixed.
    EXPECT_TRUE(d.statusText().startsWith(QStringLiteral("Can\u2019t place \u201Cpipe.jpg\u201D \u2014 ")));
    EXPECT_TRUE(d.lastToolAction().isEmpty());
}

TEST(DesignPhotos, VessaraClipsTheFirstPhotoIntoTheFirstShapeAndExtracts) {
    DesignViewModel d;
    // A photo without a URL, selected with a text object, is not accepted by vessaraSelection as a
    // photo plus container pair.
    VectorObject noURL = rect(0, 0, 10, 10, VectorShapeKind::photo);
    VectorObject text = rect(0, 0, 10, 10, VectorShapeKind::text);
    VectorObject p1 = photoObject("/tmp/a.jpg"), p2 = photoObject("/tmp/b.jpg");
    VectorObject ellipse = rect(100, 100, 80, 40, VectorShapeKind::ellipse);
    ellipse.rotation = 15;
    // Document order is noURL, text, p1, p2, ellipse, so indices 2, 3 and 4 below are p1, p2 and
    // the ellipse.
    add(d, {noURL, text, p1, p2, ellipse});
    select(d, {noURL.id, text.id});
    d.vessaraSelection();
    EXPECT_EQ(d.statusText(), "Vessara needs a photo + a container shape selected");
    EXPECT_EQ(d.lastToolAction(), "vessara:needPair");
    // With two photos and an ellipse selected, only the first photo is clipped. It takes the
    // ellipse's frame and rotation, the ellipse becomes a faint named frame, and p2 keeps its
    // name.
    select(d, {p1.id, p2.id, ellipse.id});
    d.vessaraSelection();
    const VectorObject& clipped = at(d, 2);
    EXPECT_EQ(clipped.frame(), ellipse.frame());
    EXPECT_EQ(clipped.rotation, 15);
    EXPECT_EQ(clipped.clipContainerID, ellipse.id);
    EXPECT_EQ(clipped.clipShapeKind, "ellipse");
    EXPECT_EQ(clipped.name, "Vessara:ellipse");
    EXPECT_EQ(at(d, 4).name, "VessaraFrame:ellipse");
    EXPECT_EQ(at(d, 4).fillOpacity, 0.08);
    EXPECT_EQ(at(d, 3).name, p2.name);
    // Selection moves to the clipped photo alone.
    EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{p1.id});
    EXPECT_EQ(d.statusText(), "Vessara \u2014 photo inside ellipse");
    EXPECT_EQ(d.lastToolAction(), "vessara");

    // Extracting renames the photo back to Photo and clears its container link, but leaves it in
    // the ellipse's frame. A second call finds no clipped photo selected.
    d.extractVessaraSelection();
    EXPECT_EQ(at(d, 2).name, "Photo");
    EXPECT_FALSE(at(d, 2).clipContainerID);
    EXPECT_EQ(at(d, 2).frame(), ellipse.frame());
    EXPECT_EQ(d.lastToolAction(), "vessaraExtract");
    d.extractVessaraSelection();
    EXPECT_EQ(d.statusText(), "Select a Vessara photo to extract");
    EXPECT_EQ(d.lastToolAction(), "vessaraExtract:none");
}

TEST(DesignPhotos, TheClipFollowsTheContainerAsDrawnAndStaysInsideTheFrame) {
    DesignViewModel d;
    VectorObject photo = photoObject("/tmp/a.jpg");
    photo.sides = 3;  // the photo's own count plays no part
    VectorObject hexagon = rect(0, 0, 100, 100, VectorShapeKind::polygon);
    hexagon.sides = 6;
    add(d, {photo, hexagon});
    select(d, {photo.id, hexagon.id});
    d.vessaraSelection();
    // The clip outline is the hexagon as DesignGeometry draws it: each drawn vertex must appear
    // somewhere in the outline within 0.001 points, in any order.
    const PagePoints outline = d.vessaraClipOutline(at(d, 0));
    const PagePoints drawn = DesignGeometry::outlinePoints(hexagon);
    ASSERT_EQ(outline.size(), drawn.size());
    for (const QPointF& q : drawn) {
        bool found = false;
        for (const QPointF& o : outline) found |= std::abs(o.x() - q.x()) < 1e-3 && std::abs(o.y() - q.y()) < 1e-3;
        EXPECT_TRUE(found) << q.x() << "," << q.y();
    }
    // Moved off the container, the same shape is cut at the photo's own frame.
    d.page().document.mutate([](VectorDocument& doc) { doc.objects[0].height = 50; });
    const QRectF b = DesignGeometry::bounds(d.vessaraClipOutline(at(d, 0)));
    EXPECT_LE(b.bottom(), 50 + 1e-3);
    EXPECT_GE(b.top(), -1e-3);
    // Not clipped: no outline.
    EXPECT_TRUE(d.vessaraClipOutline(photoObject("/tmp/x.jpg")).isEmpty());
}

TEST(DesignMesh, NudgeDerivesStoresClampsAndCounts) {
    DesignViewModel d;
    // With nothing selected, the nudge only reports that a mesh-filled object is needed.
    d.nudgeMeshCorner(0);
    EXPECT_EQ(d.statusText(), "Select a mesh-filled object");
    VectorObject o = rect(0, 0, 10, 10);
    o.fillR = o.fillG = o.fillB = 0.5;
    add(d, {o});
    select(d, {o.id});
    // The first nudge turns the plain fill into a mesh of twelve values, three RGB channels for
    // each of four corners. Corner 1 owns elements 3 to 5 and is reported one-based as corner 2.
    d.nudgeMeshCorner(1);
    const auto& v = at(d, 0).meshCornerRGB;
    ASSERT_EQ(v.size(), 12u);
    EXPECT_NEAR(v[3], 0.83, 1e-12);
    EXPECT_NEAR(v[4], 0.46, 1e-12);
    EXPECT_NEAR(v[5], 0.41, 1e-12);
    EXPECT_EQ(at(d, 0).fillKind, VectorFillKind::mesh);
    EXPECT_EQ(d.statusText(), "Mesh corner 2 adjusted");
    EXPECT_EQ(d.lastToolAction(), "meshEdit");
    // Twenty more nudges push the channels to their limits, where red clamps at 1.0 and green at
    // 0.0.
    for (int i = 0; i < 20; ++i) d.nudgeMeshCorner(1);
    EXPECT_EQ(at(d, 0).meshCornerRGB[3], 1.0);
    EXPECT_EQ(at(d, 0).meshCornerRGB[4], 0.0);
    // The reported corner is the given index plus one, so -5 reads as corner -4.
    d.nudgeMeshCorner(-5);
    EXPECT_EQ(d.statusText(), "Mesh corner -4 adjusted");
    d.nudgeMeshCorner(9, 0.1, 0, 0);
    EXPECT_NEAR(at(d, 0).meshCornerRGB[9], 0.6, 1e-12);
    // Longer lists keep their tail.
    d.page().document.mutate([](VectorDocument& doc) { doc.objects[0].meshCornerRGB.push_back(0.77); });
    d.nudgeMeshCorner(0);
    EXPECT_EQ(at(d, 0).meshCornerRGB.size(), 13u);
    EXPECT_EQ(at(d, 0).meshCornerRGB[12], 0.77);
}

// A picked file that does not read as a picture places nothing and says so;
// one that reads is placed as before.
TEST(DesignPhotos, APickedFileIsPlacedOnlyWhenItReads) {
    QTemporaryDir dir;
    // A real 40 by 30 PNG is saved, then cut short or padded to build files that carry picture
    // extensions but do not decode.
    QImage good(40, 30, QImage::Format_RGB32);
    good.fill(Qt::red);
    ASSERT_TRUE(good.save(dir.filePath("good.png")));
    QFile whole(dir.filePath("good.png"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray png = whole.readAll();
    const struct {
        const char* name;
        QByteArray bytes;  // empty: no file at all
    } cases[] = {
        {"text.jpg", "this is no picture"},
        {"cut.png", png.left(png.size() / 2)},
        {"header-only.png", png.left(8) + QByteArray(200, 'x')},
        {"missing.jpg", {}},
    };
    DesignViewModel d;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        // An empty byte array writes nothing, so missing.jpg is tried with no file on disk.
        if (!c.bytes.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        DesignPhotoPick::placeFromFile(d, QUrl::fromLocalFile(path));
        // d is shared across cases, so the page must still be empty after each refusal.
        EXPECT_TRUE(d.document().objects.empty());
        EXPECT_EQ(d.statusText(), QStringLiteral("Can\u2019t place \u201C") + c.name +
                                      QStringLiteral("\u201D \u2014 the file could not be read as a picture"));
        EXPECT_TRUE(d.lastToolAction().isEmpty());
    }
    // The untouched PNG places exactly one object with the usual placement status.
    DesignPhotoPick::placeFromFile(d, QUrl::fromLocalFile(dir.filePath("good.png")));
    ASSERT_EQ(d.document().objects.size(), 1u);
    EXPECT_EQ(d.statusText(), "Photo on blank page \u2014 move/resize with Pick");
}
