// Delete, fill, content-aware fill and stroke of the selection, the gradient
// fill and the sampling helpers.
#include "SelectionTestSupport.h"

#include "TestPaths.h"
#include "support/SyntheticPhoto.h"

#include "app/editor/selection/SelectionFillPainter.h"
#include "app/editor/vision/VisionBitmaps.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/Filters.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/tools/ToolsPart.h"

#include <QDir>

using namespace selectiontest;
using imaging::Image;
using imaging::Rect;
namespace P = SelectionFillPainter;

namespace {

// Adds a top-down pixel reader and a colour comparison to EditorFixture, with the flat photo's
// grey and the default paint red as the expected colours.
class SelectionFillTest : public EditorFixture {
protected:
    // 8-bit sRGB of the working pixel at column x, row y from the top.
    QColor at(int x, int y) {
        const Rect e = extent();
        // The image's y axis runs upward, so row y from the top is sampled at maxY − y − 0.5; the
        // +0.5 puts each sample at the pixel's centre.
        const auto px = editor->processor.context()->readPixel8(*editor->currentSourceImage(),
                                                                {e.minX() + x + 0.5, e.maxY() - y - 0.5});
        // A fully transparent pixel is returned as clear, before the division by alpha below.
        if (px[3] == 0) return QColor(0, 0, 0, 0);
        // Undoes the premultiplication: (64, 0, 0, 128) becomes red 64 × 255 / 128 = 127 at alpha
        // 128.
        return QColor(px[0] * 255 / px[3], px[1] * 255 / px[3], px[2] * 255 / px[3], px[3]);
    }
    // Compares red, green and blue only, each within the tolerance; alpha is ignored.
    static bool near(const QColor& a, const QColor& b, int tolerance = 2) {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    }
    const QColor grey{90, 120, 150};
    const QColor red{255, 51, 51};  // the default paint colour
};

}  // namespace

TEST_F(SelectionFillTest, EveryFillAndStrokeReportsItsOutcome) {
    struct Case {
        const char* name;
        std::function<void(ImageEditorViewModel&)> run;
        const char* noSelection;
        const char* done;
    };
    const Case cases[] = {
        {"delete", [](ImageEditorViewModel& e) { SelectionOps::deleteSelection(e); }, "No selection to fill", "Deleted selection"},
        {"solid", [](ImageEditorViewModel& e) { SelectionOps::fillSelectionSolid(e); }, "No selection to fill", "Filled selection"},
        {"content-aware", [](ImageEditorViewModel& e) { SelectionOps::contentAwareFillSelection(e); }, "No selection to fill",
         "Content-aware fill (neighbor patch blend)"},
        {"stroke", [](ImageEditorViewModel& e) { SelectionOps::strokeSelection(e, 3); }, "No selection to stroke", "Stroke selection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh editor for every case, so each one starts with no photo and an empty undo stack.
        editor = std::make_unique<ImageEditorViewModel>(clock);
        c.run(*editor);
        EXPECT_EQ(editor->statusText(), QString::fromUtf8(c.noSelection)) << "no photo";
        open(flatPhoto(100, 80, grey.rgb()));
        c.run(*editor);
        EXPECT_EQ(editor->statusText(), QString::fromUtf8(c.noSelection)) << "no selection";
        // 0.01 × 100 = 1 pixel wide, which counts as no selection for every fill and the stroke.
        sel().selectionNormalized = QRectF(0.2, 0.2, 0.01, 0.5);  // one pixel wide
        c.run(*editor);
        EXPECT_EQ(editor->statusText(), QString::fromUtf8(c.noSelection));
        // None of the refused runs above pushed an undo step.
        EXPECT_EQ(editor->history().imageUndoStack.size(), 0u);
        sel().selectionNormalized = QRectF(0.2, 0.25, 0.5, 0.5);
        c.run(*editor);
        EXPECT_EQ(editor->statusText(), QString::fromUtf8(c.done));
        EXPECT_EQ(editor->history().imageUndoStack.size(), 1u) << "one undo step";
        // Filling or stroking never changes the selection itself.
        EXPECT_EQ(sel().selectionNormalized(), QRectF(0.2, 0.25, 0.5, 0.5)) << "the selection stays";
    }
    EXPECT_TRUE(near(at(45, 40), grey, 40)) << "content-aware fill of a flat photo stays near its colour";
}

TEST_F(SelectionFillTest, SolidFillLandsOnTheSelectionAndAnEllipseKeepsItsCorners) {
    open(flatPhoto(100, 80, grey.rgb()));
    sel().selectionNormalized = QRectF(0.2, 0.25, 0.5, 0.5);  // pixels 20…70 × 20…60
    sel().selectionShape = MarqueeSelectionShape::elliptical;
    SelectionOps::fillSelectionSolid(*editor);
    EXPECT_TRUE(near(at(45, 40), red));
    // (21, 21) and (68, 58) lie inside the bounding box but outside the ellipse, so they keep the
    // photo's grey.
    EXPECT_TRUE(near(at(21, 21), grey)) << "a corner of the bounds keeps the photo";
    EXPECT_TRUE(near(at(68, 58), grey));
    EXPECT_TRUE(near(at(10, 40), grey)) << "outside the bounds";
    // Undo brings the photo back, so the rectangular fill below starts from plain grey.
    editor->undo();
    EXPECT_TRUE(near(at(45, 40), grey));

    sel().selectionShape = MarqueeSelectionShape::rectangular;
    // Paint at alpha 0.5 should land between the grey and full red.
    editor->brush().paintColor = RGBAColor{1, 0.2, 0.2, 0.5};
    SelectionOps::fillSelectionSolid(*editor);
    const QColor half = at(45, 40);
    EXPECT_GT(half.red(), grey.red() + 40) << "half-transparent paint";
    EXPECT_LT(half.red(), 250);
    // Unlike the ellipse, a rectangle paints its corners too, with the same blended colour as its
    // centre.
    EXPECT_TRUE(near(at(21, 21), half)) << "the rectangle covers its corners";
}

TEST_F(SelectionFillTest, ALassoFillsOnlyInsideItsShape) {
    open(flatPhoto(100, 100, grey.rgb()));
    // A triangle: its bounding box's top-right corner lies outside it.
    SelectionOps::commitLassoSelection(*editor, {{0.1, 0.1}, {0.1, 0.9}, {0.9, 0.9}});
    SelectionOps::fillSelectionSolid(*editor);
    // (20, 80) sits just inside the triangle's right-angle corner; (80, 20) is the box corner
    // outside it.
    EXPECT_TRUE(near(at(20, 80), red));
    EXPECT_TRUE(near(at(80, 20), grey));
}

TEST_F(SelectionFillTest, FeatherFadesTheFillTowardTheBorderInsideTheBounds) {
    open(flatPhoto(200, 200, grey.rgb()));
    sel().selectionNormalized = QRectF(0.25, 0.25, 0.5, 0.5);  // 50…150
    // A feather of 10 pixels, which fades the fill inward from the 50…150 border.
    sel().selectionFeather = 10;
    SelectionOps::fillSelectionSolid(*editor);
    EXPECT_TRUE(near(at(100, 100), red, 4));
    // One pixel inside the border: redder than the photo but well short of full red.
    const QColor edge = at(51, 100);
    EXPECT_GT(edge.red(), grey.red() + 5);
    EXPECT_LT(edge.red(), red.red() - 20) << "faded at the border";
    EXPECT_TRUE(near(at(45, 100), grey)) << "outside the bounds unchanged";
}

TEST_F(SelectionFillTest, AStrokeThinnerThanAPixelIsDrawnOnePixelWide) {
    open(flatPhoto(100, 100, grey.rgb()));
    sel().selectionNormalized = QRectF(0.2, 0.2, 0.6, 0.6);  // 20…80
    // A width of 0.5 is drawn one pixel wide, so the outline at column 20 changes while columns 17
    // and 23, three pixels away on either side, stay grey.
    SelectionOps::strokeSelection(*editor, 0.5);
    EXPECT_GT(at(20, 50).red(), grey.red() + 40) << "on the outline";
    EXPECT_TRUE(near(at(23, 50), grey)) << "inside the line";
    EXPECT_TRUE(near(at(50, 50), grey));
    EXPECT_TRUE(near(at(17, 50), grey));
}

TEST_F(SelectionFillTest, ALargePhotoKeepsItsSizeAndTheFillLandsOnTheSelection) {
    open(flatPhoto(6000, 4000, grey.rgb()));
    sel().selectionNormalized = QRectF(0.5, 0.5, 0.1, 0.1);  // 3000…3600 × 2000…2400
    SelectionOps::fillSelectionSolid(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Filled selection"));
    // The fill neither shrinks the 6000 × 4000 photo nor moves its extent.
    EXPECT_EQ(editor->imagePixelSize(), QSizeF(6000, 4000));
    EXPECT_EQ(extent(), Rect(0, 0, 6000, 4000));
    EXPECT_TRUE(near(at(3001, 2001), red));
    EXPECT_TRUE(near(at(3598, 2398), red));
    // Two pixels outside the selection the photo is unchanged, so the fill is drawn at full
    // resolution.
    EXPECT_FALSE(near(at(2998, 2001), red)) << "sharp at the selection's edge, not a scaled-up bitmap";
    EXPECT_FALSE(near(at(3602, 2200), red));
}

TEST_F(SelectionFillTest, GradientRadiusAndOpacityRules) {
    open(flatPhoto(100, 100, qRgb(0, 0, 255)));
    editor->brush().paintColor = RGBAColor{1, 0, 0, 1};
    // Both gradient ends are red, so the result is uniform red at the gradient's opacity over the
    // blue photo.
    editor->brush().paintGradient.mutate([](PaintGradientSettings& g) { g.colorB = RGBAColor{1, 0, 0, 1}; });
    // Without a selection the opacity is the strength, held to 0.15…1.
    const std::pair<double, double> opacities[] = {{5, 0.15}, {80, 0.8}, {100, 1.0}};
    for (const auto& [strength, opacity] : opacities) {
        editor->brush().brushStrength = strength;
        SelectionOps::applyLinearGradientFill(*editor, {0, 0}, {100, 0});
        const auto px = editor->processor.context()->readPixel(*editor->currentSourceImage(), {50.5, 50.5});
        // Red equals the opacity and blue what is left: strength 80 gives red 0.8 and blue 0.2,
        // and strength 5 is raised to 0.15.
        EXPECT_NEAR(px[0], opacity, 0.01) << strength;
        EXPECT_NEAR(px[2], 1 - opacity, 0.01);
        EXPECT_EQ(editor->statusText(), QStringLiteral("Linear Gradient Fill applied"));
        // Undo so that each strength starts again from the blue photo.
        editor->undo();
    }
    // A radial gradient dragged less than 2 pixels uses radius 2.
    editor->brush().paintGradient.mutate([](PaintGradientSettings& g) { g.colorB = RGBAColor{0, 1, 0, 1}; });
    editor->brush().brushStrength = 100;
    // The drag points kept on the tools part; the test checks that applying the gradient clears
    // both.
    editor->tools().gradientDragStartPixel = QPointF(50, 50);
    editor->tools().gradientDragEndPixel = QPointF(50.5, 50);
    // The drag is only 0.5 pixels long, so radius 2 is used instead.
    SelectionOps::applyGradientFill(*editor, {50, 50}, {50.5, 50}, GradientFillStyle::radial);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Radial Gradient Fill applied"));
    const auto readAt = [&](double x) { return editor->processor.context()->readPixel(*editor->currentSourceImage(), {x, 50}); };
    // With radius 2, x = 51 is halfway from red to green and x = 53.5 is past the end of the
    // gradient.
    EXPECT_GT(readAt(51)[0], 0.2f) << "one pixel out is still on the way from red";
    EXPECT_NEAR(readAt(53.5)[1], 1.0, 1e-3) << "green from two pixels on";
    EXPECT_FALSE(editor->tools().gradientDragStartPixel().has_value());
    EXPECT_FALSE(editor->tools().gradientDragEndPixel().has_value());

    // With a selection: full opacity inside the mask, whatever the strength.
    editor->undo();
    editor->brush().brushStrength = 5;
    sel().selectionNormalized = QRectF(0, 0, 0.5, 1);
    SelectionOps::applyGradientFill(*editor, {0, 0}, {100, 0}, GradientFillStyle::linear);
    // The left half is selected; at x = 25 the gradient is a quarter of the way from red to green,
    // so red is 0.75 even though the strength is 5.
    EXPECT_NEAR(readAt(25)[0], 0.75, 0.02);
    EXPECT_NEAR(readAt(75)[2], 1.0, 1e-3) << "outside the selection unchanged";
}

TEST(SelectionFillPainter, RingAndBlurSizes) {
    struct Case {
        QRectF rect;
        double ring, blur;
    };
    // Three rectangles of very different proportions; in each case the ring width and the blur
    // radius come out equal.
    const Case cases[] = {{{10, 10, 30, 6}, 4, 4}, {{10, 10, 200, 40}, 14, 14}, {{0, 0, 5, 100}, 35, 35}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(P::ringWidth(c.rect), c.ring);
        EXPECT_DOUBLE_EQ(P::blurRadius(c.rect), c.blur);
    }
}

TEST(SelectionFillPainter, TheRingAroundTheRectangleGivesTheBackground) {
    QImage image(300, 120, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(255, 0, 0));
    // The rectangle itself is green and its 1-pixel border blue: neither counts.
    const QRectF rect(50, 40, 200, 40);
    image.fill(QColor(255, 0, 0));
    // A one-pixel blue border around the rectangle, then the green rectangle itself; only the red
    // beyond the border should be sampled.
    for (int y = 39; y < 81; ++y)
        for (int x = 49; x < 251; ++x) image.setPixelColor(x, y, QColor(0, 0, 255));
    for (int y = 40; y < 80; ++y)
        for (int x = 50; x < 250; ++x) image.setPixelColor(x, y, QColor(0, 255, 0));
    const QColor c = P::sampleBackgroundColor(rect, image);
    EXPECT_NEAR(c.redF(), 1.0, 1e-6);
    EXPECT_NEAR(c.greenF(), 0.0, 1e-6);
    EXPECT_NEAR(c.blueF(), 0.0, 1e-6);
    // Covering the whole image: nothing left to count, mid grey.
    const QColor grey = P::sampleBackgroundColor(QRectF(0, 0, 300, 120), image);
    EXPECT_NEAR(grey.redF(), 0.5, 0.01);
    EXPECT_NEAR(grey.greenF(), 0.5, 0.01);
}

TEST(SelectionFillPainter, NeighbourPatchesSkipThoseCutAtTheEdgeAndStartAt055) {
    // Touching the left edge: the patches moved left keep 3 pixels and are skipped.
    const auto patches = P::neighbourPatches(QRectF(0, 40, 20, 20), QSizeF(200, 100));
    ASSERT_FALSE(patches.empty());
    // Moved right by 17 pixels, 20 − 3, to x = 17; this first patch is drawn at 0.55 and every
    // later one at 0.28.
    EXPECT_EQ(patches[0].source, QRectF(17, 40, 20, 20)) << "the first drawn is the one moved right";
    EXPECT_DOUBLE_EQ(patches[0].opacity, 0.55);
    for (std::size_t i = 1; i < patches.size(); ++i) EXPECT_DOUBLE_EQ(patches[i].opacity, 0.28);
    // Patches cut down to 4 pixels wide or less are dropped.
    for (const auto& p : patches) EXPECT_GT(p.source.width(), 4);
    EXPECT_EQ(patches.size(), 8u) << "(1,0) (0,−1) (0,1) (1,−1) (1,1) (1.6,−0.3) (0.3,1.6) (−0.3,−1.6), cut to 14.9";
    // Well inside: all twelve, the first moved left.
    const auto inside = P::neighbourPatches(QRectF(80, 40, 20, 20), QSizeF(200, 100));
    EXPECT_EQ(inside.size(), 12u);
    // Away from the edges all 12 offsets are kept, and the first is moved left by 17: 80 − 17 =
    // 63.
    EXPECT_EQ(inside[0].source, QRectF(63, 40, 20, 20));
}

// The fills on a photo, saved to look at: content-aware, elliptical solid, stroke, radial gradient.
TEST_F(SelectionFillTest, FillsOnAPhotoSavedAsAPicture) {
    open(Image::fromPixels(testsupport::makeSyntheticPhoto(900, 600)));
    const Image before = *editor->currentSourceImage();
    sel().selectionNormalized = QRectF(0.3, 0.05, 0.12, 0.12);  // over the clouds and the sun's glow
    SelectionOps::contentAwareFillSelection(*editor);
    sel().selectionNormalized = QRectF(0.6, 0.6, 0.2, 0.15);
    sel().selectionShape = MarqueeSelectionShape::elliptical;
    SelectionOps::fillSelectionSolid(*editor);
    sel().selectionShape = MarqueeSelectionShape::rectangular;
    sel().selectionNormalized = QRectF(0.05, 0.55, 0.25, 0.3);
    SelectionOps::strokeSelection(*editor, 3);
    // With no selection, the gradient is drawn at the brush strength of 60.
    sel().selectionNormalized = std::nullopt;
    editor->brush().brushStrength = 60;
    SelectionOps::applyGradientFill(*editor, {700, 500}, {860, 560}, GradientFillStyle::radial);
    // Each of the four operations above added exactly one undo step.
    EXPECT_EQ(editor->history().imageUndoStack.size(), 4u);
    // The result is rendered at most 4096 pixels wide and saved under the build directory for
    // inspection.
    const QImage picture = editor->processor.makeCGImage(*editor->currentSourceImage(), 4096);
    ASSERT_FALSE(picture.isNull());
    QDir().mkpath(TestPaths::buildDir() + QStringLiteral("/screenshots"));
    EXPECT_TRUE(picture.save(TestPaths::buildDir() + QStringLiteral("/screenshots/selection-fills.png")));
    // (330, 45) lies inside the content-aware area, 270…378 × 30…102, so it holds colour rather
    // than black.
    EXPECT_FALSE(near(at(330, 45), QColor(0, 0, 0), 0)) << "filled, not emptied";
    (void)before;
}

// A wide blur comes back reduced, covering the same area: the photo's colour
// where it is uniform, and following what lies under it.
TEST(SelectionFillPainter, AWideBlurredPatchIsReducedAndKeepsTheArea) {
    const imaging::RenderContext context;
    QImage red(900, 600, QImage::Format_RGBA8888_Premultiplied);
    red.fill(QColor(200, 30, 30));
    const QRectF rect(50, 50, 800, 500);  // blur radius 175
    // A flat red image: the blurred patch should keep that colour everywhere.
    const std::optional<QImage> flat = P::blurredPatch(VisionBitmaps::imageFromBitmap(red), rect, context);
    ASSERT_TRUE(flat.has_value());
    // Reduced to under 120 pixels wide while keeping the 800 : 500 shape of the rectangle.
    EXPECT_LT(flat->width(), 120);
    EXPECT_NEAR(double(flat->width()) / flat->height(), 800.0 / 500.0, 0.1);
    for (const QPoint p : {QPoint(0, 0), QPoint(flat->width() - 1, flat->height() - 1), QPoint(flat->width() / 2, 3)}) {
        const QColor c = flat->pixelColor(p);
        EXPECT_NEAR(c.red(), 200, 3) << p.x() << "," << p.y();
        EXPECT_NEAR(c.green(), 30, 3);
    }

    QImage halves = red;
    halves.fill(Qt::black);
    // Black left and white right, split at x = 450, the rectangle's middle (50 + 800 / 2).
    for (int y = 0; y < 600; ++y)
        for (int x = 450; x < 900; ++x) halves.setPixelColor(x, y, Qt::white);
    const std::optional<QImage> patch = P::blurredPatch(VisionBitmaps::imageFromBitmap(halves), rect, context);
    ASSERT_TRUE(patch.has_value());
    const int y = patch->height() / 2;
    const int left = patch->pixelColor(0, y).red(), mid = patch->pixelColor(patch->width() / 2, y).red(),
              right = patch->pixelColor(patch->width() - 1, y).red();
    // The patch brightens from left to right, dark at its left end and light at its right,
    // following the two halves under it.
    EXPECT_LT(left, mid);
    EXPECT_LT(mid, right);
    EXPECT_LT(left, 80);
    EXPECT_GT(right, 175);
}
