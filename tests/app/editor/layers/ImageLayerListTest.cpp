/*
 * Exercises LayerOps on image layers. Adding a QImage clamps its place and derives scaleY from the
 * pixel aspect. Inserting from a file goes through the photo decoders asynchronously and stops at
 * the memory budget or the 30000-pixel side limit. Selection, deletion, duplication, updates and
 * restacking keep imageLayers, the active layer ID, the selected ID set and the text selection
 * flag in step. imageLayers runs bottom to top, so its back is the topmost layer.
 */
#include "LayerTestSupport.h"
#include "app/core/MemoryBudget.h"
#include "support/PictureBomb.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include "platform/codecs/ImageEncoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using layertest::EditorRig;
using layertest::layerAt;

namespace {

// An opaque picture of one colour, red-ish unless another colour is given.
QImage picture(int w, int h, QColor c = QColor(200, 40, 40)) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

}  // namespace

TEST(ImageLayerList, AddingClampsThePlaceAndTakesTheAspectFromThePixels) {
    struct Case {
        const char* name;
        QSize size;
        QPointF at;
        double scale;
        QPointF expectedPlace;
        double expectedScaleY;
    };
    // scaleY = scale × height / width, so 0.3 × 200 / 400 = 0.15 and 0.22 × 300 / 100 = 0.66. The
    // point (3.0, −2.0) is clamped to (2.5, −1.5), while 1.35 lies inside the range and stays.
    const Case cases[] = {
        {"inside", {400, 200}, {0.5, 0.5}, 0.3, {0.5, 0.5}, 0.15},
        {"far off, clamped", {400, 200}, {3.0, -2.0}, 0.3, {2.5, -1.5}, 0.15},
        {"one pixel square", {1, 1}, {0.5, 0.5}, 0.2, {0.5, 0.5}, 0.2},
        {"tall", {100, 300}, {1.35, 0.5}, 0.22, {1.35, 0.5}, 0.66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig rig;
        const auto added = LayerOps::addImageLayer(rig.e(), picture(c.size.width(), c.size.height()), c.at, c.scale);
        ASSERT_TRUE(added);
        // Exact equality works because clamping yields the bounds themselves, not computed values.
        EXPECT_EQ(added->positionX, c.expectedPlace.x());
        EXPECT_EQ(added->positionY, c.expectedPlace.y());
        EXPECT_DOUBLE_EQ(added->scaleY, c.expectedScaleY);
        EXPECT_EQ(rig.images().size(), 1u);
        EXPECT_EQ(rig.e().layers().activeImageLayerID.get(), added->id);
        // The new layer becomes the active layer and the sole selection.
        EXPECT_EQ(rig.e().layers().selectedLayerIDs.get(), QSet<QUuid>{added->id});
        EXPECT_EQ(rig.e().statusText.get(), "Image layer on canvas — drag · resize · rotate · right-click to merge");
    }
}

TEST(ImageLayerList, AddingFailsWithoutAPhotoOrAPicture) {
    ManualClock clock;
    // An editor with no document refuses with its own message.
    ImageEditorViewModel empty(clock);
    EXPECT_FALSE(LayerOps::addImageLayer(empty, picture(4, 4), {0.5, 0.5}, 0.2));
    EXPECT_EQ(empty.statusText.get(), "Open a photo first");

    EditorRig rig;
    // A null QImage fails to store and leaves the list empty.
    EXPECT_FALSE(LayerOps::addImageLayer(rig.e(), QImage(), {0.5, 0.5}, 0.2));
    EXPECT_EQ(rig.e().statusText.get(), "Could not store overlay image");
    EXPECT_TRUE(rig.images().empty());

    // A missing file reports the same status as a cancel; the read finishes asynchronously, hence
    // the wait.
    LayerOps::insertImageLayerFromFile(rig.e(), QUrl::fromLocalFile("/no/such/picture.png"));
    rig.e().waitUntilIdle();
    EXPECT_EQ(rig.e().statusText.get(), "Insert image cancelled");
}

TEST(ImageLayerList, InsertingAFileNamesIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("stamp.png");
    ASSERT_TRUE(picture(30, 10).save(path));
    EditorRig rig;
    LayerOps::insertImageLayerFromFile(rig.e(), QUrl::fromLocalFile(path));
    rig.e().waitUntilIdle();
    ASSERT_EQ(rig.images().size(), 1u);
    // Inserted files start at scaleX 0.55, as they do through the insert panel.
    EXPECT_DOUBLE_EQ(rig.images()[0].scaleX, 0.55);
    EXPECT_EQ(rig.e().statusText.get(), "Inserted stamp.png as layer");
}

TEST(ImageLayerList, InsertingAPictureOverALimitSaysWhichAndItsFigure) {
    QTemporaryDir dir;
    const auto bomb = [&dir](const QString& name, quint32 w, quint32 h) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picturebomb::png(w, h));
        return QUrl::fromLocalFile(file.fileName());
    };
    struct Case {
        const char* name;
        QUrl file;
        QString status;
    };
    const Case cases[] = {
        {"over the memory budget", bomb("big.png", 4000, 4000),
         QStringLiteral("Image not inserted: big.png \u2014 4000 \u00d7 4000 pixels (about 0.3 GB) is more than the "
                        "memory allowed (0.1 GB)")},
        {"over the side", bomb("long.png", 40000, 4),
         QStringLiteral("Image not inserted: long.png \u2014 40000 \u00d7 4 pixels is more than 30000 pixels on a side")},
    };
    // A 64 MiB budget, which is 67,108,864 bytes and is shown as 0.1 GB. The 40000 × 4 file is
    // refused only for its side, so that message gives no memory figure.
    MemoryBudget::setBytesForTesting(std::size_t(64) << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig rig;
        LayerOps::insertImageLayerFromFile(rig.e(), c.file);
        rig.e().waitUntilIdle();
        EXPECT_TRUE(rig.images().empty());
        EXPECT_EQ(rig.e().statusText.get(), c.status);
    }
    // The budget is global, so it is put back, and no claim may stay held after the refused
    // inserts.
    MemoryBudget::setBytesForTesting(std::nullopt);
    EXPECT_EQ(MemoryBudget::Claim::held(), 0u);
}

// Layers read through the same decoders as photos: what opens as a photo
// can be inserted as a layer.
TEST(ImageLayerList, InsertingReadsEveryFormatAPhotoOpensFrom) {
    QTemporaryDir dir;
    EditorRig rig;
    PixelBuffer px = PixelBuffer::allocate(40, 20, PixelBuffer::Format::RGBA8);
    // Every four bytes are one pixel, filled opaque.
    for (std::size_t i = 0; i < px.data.size(); i += 4) {
        px.data[i] = 30, px.data[i + 1] = 160, px.data[i + 2] = 90, px.data[i + 3] = 255;
    }
    const struct {
        codecs::ImageFormat format;
        const char* name;
    } files[] = {{codecs::ImageFormat::TIFF, "scan.tif"}, {codecs::ImageFormat::WebP, "web.webp"},
                 {codecs::ImageFormat::HEIC, "phone.heic"}};
    std::size_t expected = 0;
    // All three formats go into one rig, so the count grows by one per format.
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const auto bytes = codecs::encodeImage(px, f.format);
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        out.close();
        LayerOps::insertImageLayerFromFile(rig.e(), QUrl::fromLocalFile(path));
        rig.e().waitUntilIdle();
        ASSERT_EQ(rig.images().size(), ++expected);
        EXPECT_EQ(rig.e().statusText.get(), "Inserted " + QString::fromLatin1(f.name) + " as layer");
        // The decoded layer keeps the 40×20 size it was encoded at.
        const imaging::Rect e = rig.images().back().pixels.image().extent();
        EXPECT_EQ(e.width, 40);
        EXPECT_EQ(e.height, 20);
    }
}

TEST(ImageLayerList, AddingWhileATextLayerIsSelectedTakesTheSelection) {
    EditorRig rig;
    const CanvasTextLayer text = layertest::textAt(0.5, 0.5);
    rig.e().text().textLayers = {text};
    // false replaces the selection instead of adding to it; selecting the text sets the text flag.
    LayerOps::selectLayer(rig.e(), text.id, false);
    ASSERT_TRUE(rig.e().text().textLayerSelected.get());
    const auto added = LayerOps::addImageLayer(rig.e(), picture(8, 8), {0.2, 0.2}, 0.2);
    // Adding an image clears that flag and leaves only the new layer selected, while the text
    // layer itself is unchanged.
    EXPECT_FALSE(rig.e().text().textLayerSelected.get());
    EXPECT_EQ(rig.e().layers().selectedLayerIDs.get(), QSet<QUuid>{added->id});
    EXPECT_EQ(rig.e().text().textLayers.get().front(), text);
}

TEST(ImageLayerList, SelectionRules) {
    EditorRig rig;
    const CanvasImageLayer a = layerAt(0.3, 0.3, 0.2, 0.1), b = layerAt(0.6, 0.6, 0.2, 0.1);
    const CanvasTextLayer t = layertest::textAt(0.5, 0.5);
    rig.e().layers().imageLayers = {a, b};
    rig.e().text().textLayers = {t};

    LayerOps::selectLayer(rig.e(), a.id, false);
    // true adds to the selection, and the layer clicked last becomes active.
    LayerOps::selectLayer(rig.e(), b.id, true);
    EXPECT_EQ(rig.e().layers().selectedLayerIDs.get(), (QSet<QUuid>{a.id, b.id}));
    EXPECT_EQ(rig.e().layers().activeImageLayerID.get(), b.id);

    // Shift-clicking a selected layer drops it from the set, yet it is the one clicked last.
    LayerOps::selectLayer(rig.e(), a.id, true);
    EXPECT_EQ(rig.e().layers().selectedLayerIDs.get(), QSet<QUuid>{b.id});
    EXPECT_EQ(rig.e().layers().activeImageLayerID.get(), a.id);

    // Shift-selecting text clears the active image layer and sets the text flag.
    LayerOps::selectLayer(rig.e(), t.id, true);
    EXPECT_FALSE(rig.e().layers().activeImageLayerID.get()) << "a text layer clears the active image layer";
    EXPECT_TRUE(rig.e().text().textLayerSelected.get());

    const QUuid stranger = QUuid::createUuid();
    // An ID that matches no layer is still taken as the new selection.
    LayerOps::selectLayer(rig.e(), stranger, false);
    EXPECT_EQ(rig.e().layers().selectedLayerIDs.get(), QSet<QUuid>{stranger});

    LayerOps::clearLayerSelection(rig.e());
    EXPECT_TRUE(rig.e().layers().selectedLayerIDs->isEmpty());
    EXPECT_FALSE(rig.e().text().textLayerSelected.get());
}

TEST(ImageLayerList, DeleteDuplicateAndUpdate) {
    EditorRig rig;
    const CanvasImageLayer a = layerAt(0.1, 0.1, 0.2, 0.1), b = layerAt(0.2, 0.2, 0.2, 0.1), c = layerAt(0.94, 0.5, 0.2, 0.1);
    rig.e().layers().imageLayers = {a, b, c};

    rig.e().layers().activeImageLayerID = a.id;
    // Deleting the bottom layer a makes c, last in the list and so the top, the active layer.
    LayerOps::deleteImageLayer(rig.e());
    EXPECT_EQ(rig.images().size(), 2u);
    EXPECT_EQ(rig.e().layers().activeImageLayerID.get(), c.id) << "the top one becomes active";
    EXPECT_EQ(rig.e().statusText.get(), "Image layer deleted");

    // The copy is made from the active c and appended at the top with a new ID. It lands at (0.95,
    // 0.53) from c's (0.94, 0.5) and shares every pixel tile with c.
    LayerOps::duplicateImageLayer(rig.e());
    ASSERT_EQ(rig.images().size(), 3u);
    const CanvasImageLayer& copy = rig.images().back();
    EXPECT_NE(copy.id, c.id);
    EXPECT_DOUBLE_EQ(copy.positionX, 0.95);
    EXPECT_DOUBLE_EQ(copy.positionY, 0.53);
    EXPECT_EQ(copy.pixels.sharedTileCount(c.pixels), c.pixels.tileCount()) << "a copy shares the pixels";
    EXPECT_EQ(rig.e().statusText.get(), "Image layer duplicated");

    CanvasImageLayer stranger = layerAt(0.5, 0.5, 0.1, 0.1);
    // A layer whose ID is not in the list leaves the list as it was.
    LayerOps::updateImageLayer(rig.e(), stranger);
    EXPECT_EQ(rig.images().size(), 3u) << "an unknown layer is not added";

    // Deleting the bottom layer three times empties the list and leaves no layer active.
    for (int i = 0; i < 3; ++i) {
        rig.e().layers().activeImageLayerID = rig.images().front().id;
        LayerOps::deleteImageLayer(rig.e());
    }
    EXPECT_TRUE(rig.images().empty());
    EXPECT_FALSE(rig.e().layers().activeImageLayerID.get());
}

TEST(ImageLayerList, Restacking) {
    struct Case {
        const char* name;
        int active;  // index of the active layer among a, b, c
        void (*op)(ImageEditorViewModel&);
        std::array<int, 3> order;  // the original indices from bottom to top afterwards
        const char* status;        // "" when none is set
    };
    // Moves past either end change nothing and set no status, but bringing the top layer to front
    // still reports. order lists original indices bottom to top; forward from the bottom swaps a
    // and b, giving {1, 0, 2}.
    const Case cases[] = {
        {"forward from the bottom", 0, &LayerOps::bringImageLayerForward, {1, 0, 2}, "Image brought forward"},
        {"forward from the top", 2, &LayerOps::bringImageLayerForward, {0, 1, 2}, ""},
        {"backward from the bottom", 0, &LayerOps::sendImageLayerBackward, {0, 1, 2}, ""},
        {"backward from the top", 2, &LayerOps::sendImageLayerBackward, {0, 2, 1}, "Image sent backward"},
        {"front from the top", 2, &LayerOps::bringImageLayerToFront, {0, 1, 2}, "Image brought to front"},
        {"front from the bottom", 0, &LayerOps::bringImageLayerToFront, {1, 2, 0}, "Image brought to front"},
        {"back from the top", 2, &LayerOps::sendImageLayerToBack, {2, 0, 1}, "Image sent to back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig rig;
        const std::array<CanvasImageLayer, 3> l = {layerAt(0.1, 0.1, 0.1, 0.1), layerAt(0.2, 0.2, 0.1, 0.1),
                                                   layerAt(0.3, 0.3, 0.1, 0.1)};
        rig.e().layers().imageLayers = {l[0], l[1], l[2]};
        rig.e().layers().activeImageLayerID = l[std::size_t(c.active)].id;
        // The status is cleared first, so an empty expected status means the operation set none.
        rig.e().statusText = QString();
        c.op(rig.e());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.images()[std::size_t(i)].id, l[std::size_t(c.order[std::size_t(i)])].id);
        EXPECT_EQ(rig.e().statusText.get(), QString::fromUtf8(c.status));
    }
}
