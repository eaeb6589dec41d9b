// Copying the selected pixels and the mask pictures to the clipboard.
#include "SelectionTestSupport.h"

#include "platform/codecs/ImageFormat.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/selection/SelectionPart.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace selectiontest;
using imaging::Color;
using imaging::Image;
using imaging::Rect;

namespace {

// Clears the system clipboard before every test, so a check of item() never sees a picture left by
// an earlier test.
class ClipboardTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        QGuiApplication::clipboard()->clear();
    }
    // The clipboard's current contents; the tests check this pointer before asking it for an
    // image.
    static const QMimeData* item() { return QGuiApplication::clipboard()->mimeData(); }
    // The clipboard image as a QImage, for reading sizes and pixel colours.
    static QImage pasted() { return qvariant_cast<QImage>(item()->imageData()); }
    // A photo that is only a recipe (never materialised): black left, white right.
    void useLazyPhoto(double w, double h) {
        const Rect e(0, 0, w, h);
        // For w = 5000, white covers x 2500…5000 over a black full-size rectangle; the image is
        // set on the editor directly rather than through open().
        editor->workingCIImage = OptionalImage(Image::constantColor(Color::white()).cropped(Rect(w / 2, 0, w / 2, h))
                                                   .composited(Image::constantColor(Color::black()).cropped(e)));
    }
};

}  // namespace

TEST_F(ClipboardTest, CopyPutsTheBoundingRectangleAsOneImage) {
    // Pixel (x, y) has red x, green y and blue 128, so a copied pixel's colour tells where in the
    // photo it came from.
    open(photo(200, 100, [](int x, int y) { return qRgb(x, y, 128); }));
    sel().selectionShape = MarqueeSelectionShape::elliptical;
    sel().selectionFeather = 5;
    // In pixels: x 0.25 × 200 = 50, y 0.2 × 100 = 20, size 100 × 50, so the copy is 100 × 50 and
    // runs from (50, 20) to (149, 69) despite the ellipse and the feather.
    sel().selectionNormalized = QRectF(0.25, 0.2, 0.5, 0.5);
    SelectionOps::copySelectionToClipboard(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Selection copied"));
    ASSERT_TRUE(item() && item()->hasImage());
    // The selection copy holds only the picture; a TIFF copy comes only with the mask export.
    EXPECT_FALSE(item()->hasFormat(QStringLiteral("image/tiff"))) << "the picture alone";
    const QImage copied = pasted();
    EXPECT_EQ(copied.size(), QSize(100, 50));
    // The corner of the ellipse's rectangle is copied too: pixel (50, 20) of the photo.
    EXPECT_EQ(copied.pixelColor(0, 0), QColor(50, 20, 128));
    EXPECT_EQ(copied.pixelColor(99, 49), QColor(149, 69, 128));
}

TEST_F(ClipboardTest, CopyWithoutSomethingToCopySaysSo) {
    // No photo open.
    SelectionOps::copySelectionToClipboard(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("No selection to copy"));
    open(flatPhoto(200, 100));
    // A photo but no selection.
    SelectionOps::copySelectionToClipboard(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("No selection to copy"));
    // 1 / 200 of 200 pixels is one column, too thin to count as a selection.
    sel().selectionNormalized = QRectF(0.5, 0.5, 1.0 / 200, 0.5);  // one pixel wide
    SelectionOps::copySelectionToClipboard(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("No selection to copy"));
    EXPECT_FALSE(item() && item()->hasImage()) << "the clipboard is left alone";
}

// Beyond 4096 pixels the selection is mapped by the smaller bitmap's own scale.
TEST_F(ClipboardTest, CopyOfALargePhotoTakesTheSelectedArea) {
    // 5000 × 1000 with its right half white; selecting exactly that half means every copied pixel
    // should be white.
    useLazyPhoto(5000, 1000);
    sel().selectionNormalized = QRectF(0.5, 0, 0.5, 1);
    SelectionOps::copySelectionToClipboard(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Selection copied"));
    const QImage copied = pasted();
    // The photo is drawn at most 4096 wide, so the right half is 4096 / 2 = 2048 wide; the height
    // is 1000 × 4096 / 5000 = 819.2, hence about 820.
    EXPECT_EQ(copied.width(), 2048);
    EXPECT_NEAR(copied.height(), 820, 1);
    // (The bitmap's top row is only a fifth covered by the scaled photo.)
    for (QPoint p : {QPoint(0, 1), QPoint(1, 400), QPoint(2047, copied.height() - 1)})
        EXPECT_EQ(copied.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
}

TEST_F(ClipboardTest, MaskExportPrefersTheAdjustmentMask) {
    open(flatPhoto(200, 100));
    // A selection is set as well, to show that the adjustment mask is exported in its place.
    sel().selectionNormalized = QRectF(0.1, 0.1, 0.5, 0.5);
    // An adjustment mask at coverage 0.5 on its right half.
    editor->masks().filmMaskCIImage = OptionalImage(
        Image::constantColor(Color::linear(1, 1, 1, 0.5f)).cropped(Rect(100, 0, 100, 100)));
    SelectionOps::copyMaskToPasteboard(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Mask copied"));
    const QImage mask = pasted();
    ASSERT_EQ(mask.size(), QSize(200, 100));
    // Coverage 0.5 becomes grey 128 in an opaque picture; the left half, outside the adjustment
    // mask, is black.
    EXPECT_EQ(mask.pixelColor(150, 50), QColor(128, 128, 128)) << "coverage as grey, opaque";
    EXPECT_EQ(mask.pixelColor(50, 50), QColor(0, 0, 0));
    ASSERT_TRUE(item()->hasFormat(QStringLiteral("image/tiff")));
    const QByteArray tiff = item()->data(QStringLiteral("image/tiff"));
    // The bytes stored under image/tiff are checked to really begin as a TIFF file.
    EXPECT_EQ(codecs::sniffImageFormat(reinterpret_cast<const std::uint8_t*>(tiff.constData()), std::size_t(tiff.size())),
              codecs::ImageFormat::TIFF);
}

TEST_F(ClipboardTest, SelectionMaskIsItsWhiteRectangleOnBlack) {
    open(flatPhoto(200, 100));
    struct Case {
        double width;
        QString status;
    } cases[] = {{0.002, "No mask"}, {0.0021, "Selection mask copied"}};
    for (const Case& c : cases) {
        sel().selectionNormalized = QRectF(0.1, 0.1, c.width, 0.5);
        SelectionOps::copyMaskToPasteboard(*editor);
        EXPECT_EQ(editor->statusText(), c.status);
    }
    // An ellipse or a lasso is copied as its bounding rectangle.
    sel().selectionShape = MarqueeSelectionShape::elliptical;
    // The lasso replaces the rectangle but the shape stays elliptical; the mask picture is the
    // lasso's bounding rectangle either way.
    SelectionOps::commitLassoSelection(*editor, {{0.25, 0.2}, {0.75, 0.2}, {0.5, 0.8}});
    SelectionOps::copyMaskToPasteboard(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Selection mask copied"));
    const QImage picture = pasted();
    ASSERT_EQ(picture.size(), QSize(200, 100));
    const QRect box = SelectionOps::selectionPixelRectTopLeft(*editor)->toAlignedRect();
    // The triangle's apex points down, so the bottom-left corner of its box lies outside the
    // triangle yet is white.
    EXPECT_EQ(picture.pixelColor(box.left() + 1, box.bottom() - 1), QColor(Qt::white)) << "a corner outside the triangle";
    // Three pixels left of the box: black.
    EXPECT_EQ(picture.pixelColor(box.left() - 3, box.top() + 3), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(199, 99), QColor(Qt::black));
}

TEST_F(ClipboardTest, MaskPictureIsAtMost4096Wide) {
    struct Case {
        double w, h;
        QSize expected;
    } cases[] = {{6000, 4000, {4096, 2731}}, {3000, 2000, {3000, 2000}}};
    for (const Case& c : cases) {
        useLazyPhoto(c.w, c.h);
        sel().selectionNormalized = QRectF(0.25, 0.25, 0.5, 0.5);
        SelectionOps::copyMaskToPasteboard(*editor);
        EXPECT_EQ(editor->statusText(), QStringLiteral("Selection mask copied"));
        EXPECT_EQ(pasted().size(), c.expected);
    }
}

TEST_F(ClipboardTest, PixelRectangleIsTheSelectionInImagePixels) {
    // No photo, so there is no pixel rectangle.
    EXPECT_FALSE(SelectionOps::selectionPixelRectTopLeft(*editor).has_value());
    open(flatPhoto(200, 100));
    sel().selectionNormalized = QRectF(0.1, 0.25, 0.333, 0.5);
    // 0.1 × 200 = 20, 0.25 × 100 = 25, 0.333 × 200 = 66.6, 0.5 × 100 = 50; the result is not
    // rounded to whole pixels.
    EXPECT_EQ(SelectionOps::selectionPixelRectTopLeft(*editor), QRectF(20, 25, 66.6, 50));
}
