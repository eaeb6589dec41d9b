// Brush strokes on the photo: routing, the engine's arguments per tool, clone
// source and aligned mode, the bucket, symmetry, status texts and undo. The
// engine is replaced by a recorder that paints a small red square.
#include "../selection/SelectionTestSupport.h"
#include "app/editor/brush/BrushOperations.h"
#include <cmath>

#include "app/editor/brush/BrushStrokeRules.h"
#include "platform/imaging/Filters.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/selection/SelectionPart.h"

using namespace selectiontest;
using BrushStrokeRules::EngineCall;
using imaging::Image;
using imaging::Rect;

namespace {

// Replaces the brush engine with a recorder: each dab's EngineCall goes into calls, and the result
// is the image with an opaque red 4×4 square around the dab point, clipped to the image and
// reported as the changed rectangle. Tests can then check both the arguments and that pixels
// changed, without depending on the real engine.
class BrushStrokeTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        editor->brush().engineRunner = [this](const EngineCall& c) {
            calls.push_back(c);
            // A square from at − 2 to at + 2, made integral and clipped, so a dab at the image's
            // edge yields a smaller box or an empty one.
            const Rect box = Rect(c.at.x() - 2, c.at.y() - 2, 4, 4).integral().intersected(c.image.extent());
            const Image red = imaging::crop(Image::constantColor(imaging::Color(1, 0, 0, 1)), box);
            // Red is composited over the image and cropped back to its extent, so the returned
            // image keeps the original extent.
            return BrushDabResult{imaging::crop(red.composited(c.image), c.image.extent()), box};
        };
    }
    // A flat mid-grey photo, 200×100 unless other sizes are given.
    void openGrey(int w = 200, int h = 100) { open(flatPhoto(w, h, qRgb(128, 128, 128))); }
    BrushPart& b() { return editor->brush(); }
    // Red of the working pixel at (x, y), y up from the photo's corner.
    float redAt(double x, double y) {
        // Offsetting by the extent's origin and adding 0.5 reads the centre of pixel (x, y), even
        // when the photo does not start at zero.
        const Rect e = extent();
        return editor->processor.context()->readPixel(*editor->currentSourceImage(),
                                                       {e.minX() + x + 0.5, e.minY() + y + 0.5})[0];
    }
    std::size_t undoDepth() const { return editor->history().imageUndoStack.size(); }
    // Runs a whole drag: begin, one applyBrush per point, then end, so all the points form a
    // single stroke.
    void stroke(std::initializer_list<QPointF> points) {
        BrushOps::beginBrushStroke(*editor);
        for (const QPointF& p : points) BrushOps::applyBrush(*editor, p);
        BrushOps::endBrushStroke(*editor);
    }

    // Every EngineCall the recorder saw; tests clear it themselves between cases.
    std::vector<EngineCall> calls;
};

}  // namespace

// ---- the argument table -------------------------------------------------------

TEST_F(BrushStrokeTest, EachToolGetsItsOwnArgumentsFromTheSettings) {
    // Every setting gets a distinct value, so each argument in the table can be traced back to the
    // setting it came from.
    openGrey();
    b().brushHardness = 70;
    b().brushStrength = 60;
    b().drawTipTexture = DrawTipTexture::softRound;
    b().drawStrength = 44;
    b().drawAngle = 33;
    b().paintTipRotate = 12;
    b().scatterStrength = 77;
    b().bloomLevel = 66;
    b().paintFillKind = PaintFillKind::pattern;
    b().paintBlendMode = PaintBlendMode::multiply;
    b().paintOpacity = 0.5;

    // One row: the chosen tool and subtract flag, then the engine tool, hardness, strength, tip
    // rotation, fill and blend that the engine must receive.
    struct Case {
        StudioTool tool;
        bool subtract;
        StudioTool engineTool;
        double hardness, strength, tipRotate;
        PaintFillKind fill;
        PaintBlendMode blend;
    };
    using T = StudioTool;
    const PaintFillKind pattern = PaintFillKind::pattern, solid = PaintFillKind::solid;
    const PaintBlendMode multiply = PaintBlendMode::multiply, normal = PaintBlendMode::normal;
    // Read by row: draw takes hardness 35 from its soft-round tip, drawStrength 44 and drawAngle
    // 33; scatter takes scatterStrength 77 and bloom takes bloomLevel 66; only paint and the
    // bucket get the multiply blend, and only they and unsubtracted draw get the pattern fill; the
    // other rows use brushHardness 70, brushStrength 60 and paintTipRotate 12.
    const Case cases[] = {
        {T::draw, false, T::draw, 35, 44, 33, pattern, normal},
        {T::paint, false, T::paint, 70, 60, 12, pattern, multiply},
        {T::paintBucket, false, T::paintBucket, 70, 60, 12, pattern, multiply},
        {T::scatter, false, T::scatter, 70, 77, 12, solid, normal},
        {T::bloom, false, T::bloom, 70, 66, 12, solid, normal},
        {T::eraser, false, T::eraser, 70, 60, 12, solid, normal},
        {T::blur, false, T::blur, 70, 60, 12, solid, normal},
        // Brush−: the eraser, with the draw tool's own hardness, strength and angle.
        {T::draw, true, T::eraser, 35, 44, 33, solid, normal},
        {T::paint, true, T::eraser, 70, 60, 12, solid, normal},
        {T::sponge, true, T::sponge, 70, 60, 12, solid, normal},
        {T::liquify, true, T::liquify, 70, 60, 12, solid, normal},
    };
    // Each case is a single one-point stroke with calls cleared first, so exactly one EngineCall
    // is expected.
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.tool).toStdString() + (c.subtract ? " subtract" : ""));
        b().activeStudioEffect = c.tool;
        b().brushSubtractMode = c.subtract;
        calls.clear();
        stroke({{50, 50}});
        ASSERT_EQ(calls.size(), 1u);
        const EngineCall& call = calls[0];
        EXPECT_EQ(call.tool, c.engineTool);
        EXPECT_EQ(call.hardness, c.hardness);
        EXPECT_EQ(call.strength, c.strength);
        EXPECT_EQ(call.settings.tipRotate, c.tipRotate);
        EXPECT_EQ(call.settings.fillKind, c.fill);
        EXPECT_EQ(call.settings.blendMode, c.blend);
        // The radius is 28 in every case, and the clone offset checked below, (−56, 0), is −2 × 28
        // for tools that do not clone.
        EXPECT_EQ(call.radius, 28);
        // A paintOpacity of 0.5 shows up as an alpha of 0.5 in the colour passed with every tool.
        EXPECT_DOUBLE_EQ(call.settings.paintColor.alpha, 0.5) << "paintOpacity multiplies the colour's alpha";
        // Subtract mode turns liquify's forward warp into reconstruct and makes the sponge
        // saturate; every other row keeps the defaults.
        EXPECT_EQ(call.settings.liquifyMode,
                  c.tool == T::liquify && c.subtract ? LiquifyBrushMode::reconstruct : LiquifyBrushMode::forwardWarp);
        EXPECT_EQ(call.settings.spongeSaturate, c.tool == T::sponge && c.subtract);
        EXPECT_FALSE(call.settings.historySource.has_value());
        EXPECT_EQ(call.settings.cloneOffset, QPointF(-56, 0)) << "(−2 × radius, 0) for tools that do not clone";
    }
}

// Draw tip hardness by texture: hard round 100, both soft rounds 35, soft square 80 and every
// other texture 55.
TEST_F(BrushStrokeTest, DrawHardnessFollowsTheTipTexture) {
    using D = DrawTipTexture;
    const std::pair<D, double> table[] = {{D::hardRound, 100}, {D::softRound, 35},  {D::softerRound, 35},
                                          {D::cloudy, 55},     {D::softSquare, 80}, {D::speckled, 55},
                                          {D::ink, 55},        {D::dryBrush, 55}};
    for (const auto& [texture, hardness] : table)
        EXPECT_EQ(BrushStrokeRules::drawTipHardness(texture), hardness) << int(texture);
}

// Each brush kind maps to one engine tool, and an eraser stroke reports its status under the
// eraser's title.
TEST_F(BrushStrokeTest, WithoutAStudioToolTheBrushKindChoosesTheTool) {
    openGrey();
    const std::pair<EditorBrushTool, StudioTool> table[] = {
        {EditorBrushTool::healingAI, StudioTool::spotHealing}, {EditorBrushTool::clone, StudioTool::cloneStamp},
        {EditorBrushTool::paint, StudioTool::paint},           {EditorBrushTool::mosaic, StudioTool::mosaic},
        {EditorBrushTool::eraser, StudioTool::eraser},         {EditorBrushTool::scatter, StudioTool::scatter},
        {EditorBrushTool::draw, StudioTool::draw}};
    for (const auto& [kind, tool] : table) {
        b().selectedBrush = kind;
        EXPECT_EQ(BrushOps::optionalBrushTool(*editor), tool);
    }
    b().selectedBrush = EditorBrushTool::eraser;
    stroke({{20, 20}});
    EXPECT_EQ(editor->statusText(), QStringLiteral("Eraser stroke applied \u2014 Undo available"));
}

// The eraser paints white on an opaque photo and clears alpha on a picture
// with transparency (here transparent outside a disc): a stroke across the
// transparent part leaves nothing opaque there, and one on the disc makes a hole.
TEST_F(BrushStrokeTest, TheEraserClearsAlphaOnAPictureWithTransparency) {
    // Builds a red RGBA8 picture, opaque inside a circle of radius h/3 around its centre and
    // transparent elsewhere: at 200×100 a disc of radius about 33 centred on (100, 50), which
    // leaves (20, 50) transparent.
    const auto disc = [](int w, int h) {
        PixelBuffer p = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* d = p.data.data() + (std::size_t(y) * w + x) * 4;
                const bool in = std::hypot(x - w / 2.0, y - h / 2.0) < h / 3.0;
                d[0] = 200, d[1] = 40, d[2] = 40, d[3] = in ? 255 : 0;
            }
        return Image::fromPixels(std::move(p));
    };
    struct Case {
        const char* what;
        Image picture;
        bool clears;
    } cases[] = {
        {"opaque photo", flatPhoto(200, 100, qRgb(200, 40, 40)), false},
        {"disc on transparency", disc(200, 100), true},
    };
    // Each case first checks the flag through the recorder, then repeats strokes with the real
    // engine and reads the pixels back.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.picture);
        b().activeStudioEffect = StudioTool::eraser;
        b().brushRadius = 10;
        b().brushHardness = 100;
        b().brushStrength = 100;
        calls.clear();
        stroke({{20, 50}, {30, 50}});
        ASSERT_EQ(calls.size(), 2u);
        // Erasing to transparent is chosen from the picture, off for the opaque photo and on for
        // the disc, and it holds for every dab of the stroke.
        EXPECT_EQ(calls[0].settings.eraseToTransparent, c.clears);
        EXPECT_EQ(calls[1].settings.eraseToTransparent, c.clears);

        // The real engine: across the transparent corner and over the middle.
        editor->brush().engineRunner = {};
        stroke({{15, 50}, {25, 50}});
        stroke({{100, 50}});
        const Rect e = extent();
        const auto at = [&](double x, double y) {
            return editor->processor.context()->readPixel(*editor->currentSourceImage(), {e.minX() + x + 0.5, e.minY() + y + 0.5});
        };
        // (20, 50) lies on the first stroke's path within radius 10; (100, 50) is the disc's
        // centre, hit by the second stroke.
        const auto corner = at(20, 50), middle = at(100, 50);
        if (c.clears) {
            EXPECT_LT(corner[3], 0.02f) << "no opaque bar over the transparent part";
            EXPECT_LT(middle[3], 0.1f) << "a hole in the disc";
        } else {
            EXPECT_GT(corner[3], 0.99f);
            EXPECT_GT(middle[1], 0.9f) << "white on the opaque photo";
            EXPECT_GT(middle[3], 0.99f);
        }
        // A pass-through recorder for the next case: it logs the call and returns the image
        // unchanged with a null changed rectangle.
        editor->brush().engineRunner = [this](const EngineCall& call) {
            calls.push_back(call);
            return BrushDabResult{call.image, Rect::null()};
        };
    }
}

// ---- routing ----------------------------------------------------------------------

TEST_F(BrushStrokeTest, MasksTakeEveryDabAndThePhotoStaysAsItWas) {
    // With the film mask enabled, every tool, selection and picking ones included, paints the
    // mask: no engine call, the photo keeps its recipe and no undo step is added.
    openGrey();
    const Image before = *editor->currentSourceImage();
    for (StudioTool tool : {StudioTool::paint, StudioTool::magicWand, StudioTool::eyedropper, StudioTool::marquee}) {
        b().activeStudioEffect = tool;
        editor->masks().filmMaskEnabled = true;
        stroke({{30, 30}});
        EXPECT_EQ(editor->statusText(), QStringLiteral("Painting film mask"));
        editor->masks().filmMaskEnabled = false;
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(editor->currentSourceImage()->isSameRecipe(before));
    EXPECT_EQ(undoDepth(), 0u) << "mask strokes add no undo step";
}

TEST_F(BrushStrokeTest, AnActiveImageLayerTakesTheStrokeAndOneUndoTakesItBack) {
    openGrey(200, 100);
    const Image photoBefore = *editor->currentSourceImage();
    // An 80-pixel blue picture shown 40 pixels wide in the middle of the photo.
    CanvasImageLayer layer;
    layer.pixels = imaging::TiledImage::materialize(
        imaging::crop(Image::constantColor(imaging::Color(0, 0, 1, 1)), Rect(0, 0, 80, 80)), *editor->processor.context());
    layer.positionX = layer.positionY = 0.5;
    layer.scaleX = layer.scaleY = 0.2;
    editor->layers().imageLayers = std::vector<CanvasImageLayer>{layer};
    editor->layers().activeImageLayerID = layer.id;
    auto layerRed = [this](double x, double y) {
        const Image picture = editor->layers().imageLayers->front().pixels.image();
        return editor->processor.context()->readPixel(picture, {x + 0.5, y + 0.5})[0];
    };
    b().activeStudioEffect = StudioTool::paint;
    b().brushRadius = 10;
    // The layer spans canvas x 80 to 120, so canvas (100, 50) is the picture's centre (40, 40),
    // and one canvas pixel is two picture pixels, which doubles radius 10 to 20.
    stroke({{100, 50}, {105, 50}});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].image.extent(), Rect(0, 0, 80, 80)) << "the dab paints the layer's own picture";
    EXPECT_NEAR(calls[0].at.x(), 40, 0.01);
    EXPECT_NEAR(calls[0].at.y(), 40, 0.01);
    EXPECT_NEAR(calls[1].at.x(), 50, 0.01) << "5 canvas pixels are 10 of the picture";
    EXPECT_NEAR(calls[0].radius, 20, 0.01);
    EXPECT_EQ(layerRed(40, 40), 1.0f);
    EXPECT_EQ(editor->layers().imageLayers->front().contentVersion, 2);
    EXPECT_TRUE(editor->currentSourceImage()->isSameRecipe(photoBefore)) << "the photo is not touched";
    // The photo's undo stack stays empty; the layer stroke can still be undone through its own
    // snapshot, which canUndo reports.
    EXPECT_EQ(undoDepth(), 0u);
    EXPECT_TRUE(editor->canUndo());
    EXPECT_EQ(editor->statusText(), QStringLiteral("Brush stroke applied \u2014 Undo available"));

    // Undo restores the layer's picture to blue, so its red reads zero again, and nothing is left
    // to undo.
    editor->undo();
    EXPECT_EQ(editor->statusText(), QStringLiteral("History step \u2014 layer paint undone"));
    EXPECT_EQ(layerRed(40, 40), 0.0f);
    EXPECT_FALSE(editor->canUndo());

    // A photo stroke afterwards drops the layer snapshot and paints the photo.
    editor->layers().activeImageLayerID = std::nullopt;
    stroke({{20, 20}});
    // Here the layer paint had already been undone; in the last test of the file a layer paint
    // that has not been undone stays undoable after a photo stroke.
    EXPECT_FALSE(editor->layers().layerBrushUndo->has_value());
    EXPECT_EQ(undoDepth(), 1u);
}

TEST_F(BrushStrokeTest, ToolsWithTheirOwnOperationsOrGesturesNeverReachTheEngine) {
    // Seven retouch tools run their own operations and set their own status; the five that report
    // a stroke applied add one undo step each, while the eyedropper and quick selection add none.
    openGrey();
    using T = StudioTool;
    // The retouch tools run their own operations: the engine is never called.
    const std::pair<T, const char*> own[] = {
        {T::eyedropper, "Eyedropper \u00B7 #808080"},
        {T::magicEraser, "Magic Eraser stroke applied \u2014 Undo available"},
        {T::colorReplacement, "Color Replacement stroke applied \u2014 Undo available"},
        {T::healingBrush, "Healing Brush stroke applied \u2014 Undo available"},
        {T::removeTool, "Remove stroke applied \u2014 Undo available"},
        {T::artHistory, "Art History Brush stroke applied \u2014 Undo available"},
        {T::quickSelection, "Quick Selection \u00B7 brush grow"},
    };
    for (const auto& [tool, text] : own) {
        b().activeStudioEffect = tool;
        stroke({{40, 40}});
        EXPECT_EQ(editor->statusText(), QString::fromUtf8(text)) << title(tool).toStdString();
    }
    EXPECT_EQ(undoDepth(), 5u) << "one step for each stroke that changed pixels";
    // A marker text: the gesture tools must leave it as it is, which shows they report nothing.
    editor->statusText = QStringLiteral("before");
    for (T tool : {T::contentAwareMove, T::marquee, T::lasso, T::polygonalLasso, T::magneticLasso, T::objectSelect,
                   T::perspectiveCrop, T::handTool, T::zoomTool}) {
        b().activeStudioEffect = tool;
        stroke({{40, 40}});
    }
    EXPECT_EQ(editor->statusText(), QStringLiteral("before"));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(undoDepth(), 5u) << "gestures add no step";
}

TEST_F(BrushStrokeTest, QuickMaskStrokesPaintTheSelectionAndKeepRedo) {
    // A paint stroke that is then undone leaves a redo, which the quick-mask stroke afterwards
    // must keep.
    openGrey();
    b().activeStudioEffect = StudioTool::paint;
    stroke({{10, 10}});
    editor->undo();
    ASSERT_TRUE(editor->canRedo());
    SelectionOps::enterQuickMask(*editor);
    b().activeStudioEffect = StudioTool::quickMask;
    stroke({{50, 50}, {60, 50}});
    EXPECT_TRUE(editor->canRedo()) << "a quick-mask stroke changes no pixels and so takes no undo step";
    EXPECT_EQ(editor->statusText(), QStringLiteral("Quick Mask \u00B7 paint"));
    // The one call is the earlier paint dab, so the quick-mask dabs never reach the engine.
    EXPECT_TRUE(calls.size() == 1u);
}

TEST_F(BrushStrokeTest, EngineDabsGetThePointMovedByTheExtentsOriginAndLeaveQuickMask) {
    // The photo is moved to start at (1000, 500), so the stroke point (30, 40) reaches the engine
    // as (1030, 540); the engine dab also ends quick mask mode.
    const Image shifted = flatPhoto(200, 100).transformed(imaging::AffineTransform::translation(1000, 500));
    editor->replaceDocument(std::make_shared<ImageDocument>(shifted), true);
    sel().isQuickMaskMode = true;
    b().activeStudioEffect = StudioTool::paint;
    stroke({{30, 40}});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at, QPointF(1030, 540));
    EXPECT_FALSE(sel().isQuickMaskMode());
}

// ---- symmetry and the bucket ---------------------------------------------------------

TEST_F(BrushStrokeTest, SymmetryPaintsFourTwoOrOnePointInOrder) {
    openGrey(200, 100);  // centre (100, 50)
    b().activeStudioEffect = StudioTool::paint;
    struct Case {
        bool x, y;
        QPointF at;
        std::vector<QPointF> points;
    };
    // Mirrors are taken about the photo's centre (100, 50), with x becoming 200 − x and y becoming
    // 100 − y, in the order primary, x mirror, y mirror, both; a point on a centre line, or within
    // half a pixel of one, adds no duplicate.
    const Case cases[] = {
        {false, false, {30, 20}, {{30, 20}}},
        {true, true, {30, 20}, {{30, 20}, {170, 20}, {30, 80}, {170, 80}}},
        {true, false, {30, 20}, {{30, 20}, {170, 20}}},
        {false, true, {30, 20}, {{30, 20}, {30, 80}}},
        {true, true, {100, 20}, {{100, 20}, {100, 80}}},  // on the vertical centre line
        {true, true, {100.1, 50.1}, {{100.1, 50.1}}},      // mirrors within half a pixel
    };
    for (const Case& c : cases) {
        b().symmetryPaintX = c.x;
        b().symmetryPaintY = c.y;
        calls.clear();
        stroke({c.at});
        ASSERT_EQ(calls.size(), c.points.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_NEAR(calls[i].at.x(), c.points[i].x(), 1e-9);
            EXPECT_NEAR(calls[i].at.y(), c.points[i].y(), 1e-9);
        }
        // While a stroke is under way, the status is the tool's title followed by symmetry paint
        // or painting.
        const QString expected = title(StudioTool::paint) + (c.x || c.y ? QStringLiteral(" \u00B7 symmetry paint") : QStringLiteral(" \u00B7 painting"));
        BrushOps::beginBrushStroke(*editor);
        BrushOps::applyBrush(*editor, c.at);
        EXPECT_EQ(editor->statusText(), expected);
        BrushOps::endBrushStroke(*editor);
    }
}

TEST_F(BrushStrokeTest, TheBucketFillsOncePerStrokeAndOnlyAtThePrimaryPoint) {
    openGrey();
    b().activeStudioEffect = StudioTool::paintBucket;
    b().symmetryPaintX = true;
    b().symmetryPaintY = true;
    // With both symmetries on, a three-point stroke still fills once, only at its first point (30,
    // 20).
    stroke({{30, 20}, {60, 20}, {90, 20}});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at, QPointF(30, 20));
    stroke({{40, 20}});
    EXPECT_EQ(calls.size(), 2u) << "a new stroke fills again";
}

// ---- cloning --------------------------------------------------------------------------

TEST_F(BrushStrokeTest, CloneSourceThenAlignedAndNonAlignedOffsets) {
    openGrey(400, 200);
    b().activeStudioEffect = StudioTool::cloneStamp;
    editor->statusText = QStringLiteral("before");
    stroke({{100, 100}});
    EXPECT_EQ(b().cloneSourcePoint(), QPointF(100, 100));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Clone source set \u2014 now drag to paint"))
        << "no commit, so the stroke's end leaves the dab's status";
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(undoDepth(), 0u) << "setting the source adds no undo step";
    EXPECT_FALSE(b().brushStrokeLastPoint().has_value());

    // Aligned (the default): the first stroke's offset stays for later strokes.
    stroke({{150, 100}, {160, 100}});
    // Aligned: offset = source − first dab point = (100 − 150, 0) = (−50, 0), kept for every dab
    // of this stroke and for the next stroke at (300, 150).
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].settings.cloneOffset, QPointF(-50, 0));
    EXPECT_EQ(calls[1].settings.cloneOffset, QPointF(-50, 0)) << "the offset is fixed for the stroke";
    stroke({{300, 150}});
    EXPECT_EQ(calls.back().settings.cloneOffset, QPointF(-50, 0));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Clone Stamp stroke applied \u2014 Undo available"));

    // Not aligned: every stroke starts from the source point again.
    b().cloneAligned = false;
    // Not aligned: each stroke measures from the source again, giving (100 − 300, 100 − 150) =
    // (−200, −50) here and (100 − 120, 100 − 60) = (−20, 40) for the next stroke.
    stroke({{300, 150}, {310, 150}});
    EXPECT_EQ(calls[calls.size() - 2].settings.cloneOffset, QPointF(-200, -50));
    EXPECT_EQ(calls.back().settings.cloneOffset, QPointF(-200, -50));
    stroke({{120, 60}});
    EXPECT_EQ(calls.back().settings.cloneOffset, QPointF(-20, 40));

    // Clearing the source makes the next click set a new one instead of painting.
    BrushOps::resetCloneSource(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Clone source cleared \u2014 click to set"));
    EXPECT_FALSE(b().cloneSourcePoint().has_value());
    const std::size_t before = calls.size();
    stroke({{50, 50}});
    EXPECT_EQ(calls.size(), before) << "the next click sets a new source";
    EXPECT_EQ(b().cloneSourcePoint(), QPointF(50, 50));
}

TEST_F(BrushStrokeTest, PatchSamplesAroundTheSourceEveryDab) {
    openGrey(400, 200);
    b().activeStudioEffect = StudioTool::patch;
    // Patch takes a zero offset while there is no source; with one it recomputes the offset at
    // every dab, (50 − 100, 50 − 100) = (−50, −50) and then (50 − 120, −50) = (−70, −50), the last
    // also stored as cloneSampleOffset.
    stroke({{100, 100}});
    EXPECT_EQ(calls.back().settings.cloneOffset, QPointF(0, 0)) << "no source: no offset";
    b().cloneSourcePoint = QPointF(50, 50);
    stroke({{100, 100}, {120, 100}});
    EXPECT_EQ(calls[calls.size() - 2].settings.cloneOffset, QPointF(-50, -50));
    EXPECT_EQ(calls.back().settings.cloneOffset, QPointF(-70, -50));
    EXPECT_EQ(b().cloneSampleOffset(), QPointF(-70, -50));
}

TEST_F(BrushStrokeTest, PatchCommandNeedsAMarquee) {
    openGrey();
    SelectionOps::applyPatchSelection(*editor);
    EXPECT_EQ(editor->statusText(),
              QStringLiteral("Patch \u2014 make a marquee selection first, or drag with the Patch brush"));
    // A selection 0.002 of the width across, 0.4 pixels on this 200-pixel photo, is refused just
    // like no selection; a 0.3 by 0.3 one is applied with one undo step.
    sel().selectionNormalized = QRectF(0.2, 0.2, 0.002, 0.3);
    SelectionOps::applyPatchSelection(*editor);
    EXPECT_EQ(editor->statusText(),
              QStringLiteral("Patch \u2014 make a marquee selection first, or drag with the Patch brush"));
    sel().selectionNormalized = QRectF(0.2, 0.2, 0.3, 0.3);
    SelectionOps::applyPatchSelection(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Patch applied to selection (source blend)"));
    EXPECT_EQ(undoDepth(), 1u);
}

// ---- the stroke's delta, undo, adjustments and history brush ------------------------------

TEST_F(BrushStrokeTest, StrokeDeltaIsMeasuredFromTheLastPrimaryPoint) {
    openGrey();
    b().activeStudioEffect = StudioTool::liquify;
    // The second dab's delta is (36 − 30, 34 − 30) = (6, 4); the first has no earlier point and
    // gets zero.
    stroke({{30, 30}, {36, 34}});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].settings.strokeDelta, QPointF(0, 0));
    EXPECT_EQ(calls[1].settings.strokeDelta, QPointF(6, 4));
    EXPECT_FALSE(b().brushStrokeLastPoint().has_value()) << "cleared when the stroke ends";
}

TEST_F(BrushStrokeTest, OneUndoStepPerStrokeRestoresPixelsAndSliders) {
    openGrey();
    // A non-default contrast, so the test can show that a dab resets the adjustments and that undo
    // brings them back.
    editor->adjustments.mutate([](ColorAdjustments& a) { a.contrast = 1.3; });
    b().activeStudioEffect = StudioTool::paint;
    BrushOps::beginBrushStroke(*editor);
    BrushOps::beginBrushStroke(*editor);  // a second begin adds nothing
    // Nine dabs inside one stroke make a single undo step.
    for (int x = 20; x <= 100; x += 10) BrushOps::applyBrush(*editor, QPointF(x, 50));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Brush \u00B7 painting")) << "the tool's title";
    BrushOps::endBrushStroke(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Brush stroke applied \u2014 Undo available"));
    EXPECT_EQ(undoDepth(), 1u);
    EXPECT_GT(redAt(60, 50), 0.9f);
    EXPECT_EQ(editor->adjustments(), ColorAdjustments::defaultValue()) << "a dab resets the adjustments";

    editor->undo();
    EXPECT_LT(redAt(60, 50), 0.5f);
    EXPECT_EQ(editor->adjustments().contrast, 1.3) << "undo brings the sliders back";
    EXPECT_EQ(undoDepth(), 0u);

    // Outside a stroke every dab is its own step.
    BrushOps::applyBrush(*editor, {20, 20});
    BrushOps::applyBrush(*editor, {40, 20});
    EXPECT_EQ(undoDepth(), 2u);
}

// With no photo open, begin starts no stroke, dabs call nothing and no status is set.
TEST_F(BrushStrokeTest, WithoutAPhotoNothingBeginsOrPaints) {
    BrushOps::beginBrushStroke(*editor);
    EXPECT_FALSE(b().isBrushStrokeActive());
    BrushOps::applyBrush(*editor, {10, 10});
    BrushOps::endBrushStroke(*editor);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(editor->statusText().isEmpty());
}

TEST_F(BrushStrokeTest, HistoryBrushRevealsTheStateBeforeTheLastEditBeforeTheStroke) {
    openGrey();
    const Image pristine = *editor->currentSourceImage();
    // With an empty history, the source is the document's pristine photo.
    b().activeStudioEffect = StudioTool::history;
    stroke({{20, 20}});
    ASSERT_TRUE(calls.back().settings.historySource.has_value());
    EXPECT_TRUE(calls.back().settings.historySource->isSameRecipe(editor->document()->pristineCIImage))
        << "an empty history: the pristine photo";

    b().activeStudioEffect = StudioTool::paint;
    stroke({{60, 60}});  // the last edit before the history stroke
    // The undo step pushed by the paint stroke holds the image from before it; the history
    // stroke's dabs must reveal that image, not the state at which the history stroke began.
    const Image beforePaint = editor->history().imageUndoStack.back().image;
    b().activeStudioEffect = StudioTool::history;
    BrushOps::beginBrushStroke(*editor);
    BrushOps::applyBrush(*editor, {60, 60});
    BrushOps::applyBrush(*editor, {64, 60});
    BrushOps::endBrushStroke(*editor);
    ASSERT_GE(calls.size(), 2u);
    for (std::size_t i = calls.size() - 2; i < calls.size(); ++i) {
        ASSERT_TRUE(calls[i].settings.historySource.has_value());
        EXPECT_TRUE(calls[i].settings.historySource->isSameRecipe(beforePaint))
            << "dab " << i << " reveals the state before the paint stroke, not the stroke's own start";
    }
    (void)pristine;
}

// ---- clicks, layers and the clone source -------------------------------------------

namespace {

// A blue side × side picture, centred on the canvas at the given scale, for the layer tests below.
CanvasImageLayer solidLayer(const imaging::RenderContext& context, int side, double scale) {
    CanvasImageLayer layer;
    layer.pixels = imaging::TiledImage::materialize(
        imaging::crop(Image::constantColor(imaging::Color(0, 0, 1, 1)), Rect(0, 0, side, side)), context);
    layer.positionX = layer.positionY = 0.5;
    layer.scaleX = layer.scaleY = scale;
    return layer;
}

}  // namespace

TEST_F(BrushStrokeTest, AClickSetsTheCloneSourceAndLaysNoDab) {
    openGrey(400, 200);
    b().activeStudioEffect = StudioTool::cloneStamp;
    // A click brings a dab at the press and one at the release, on the same point.
    stroke({{100, 100}, {100, 100}});
    EXPECT_TRUE(calls.empty()) << "nothing is painted by the click";
    EXPECT_EQ(undoDepth(), 0u);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Clone source set \u2014 now drag to paint"));
    // The drag elsewhere copies from the source, not each pixel onto itself.
    stroke({{150, 100}, {160, 100}});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].settings.cloneOffset, QPointF(-50, 0));
    EXPECT_EQ(calls[1].settings.cloneOffset, QPointF(-50, 0));
}

TEST_F(BrushStrokeTest, LayerDabsFloorTheRadiusAndKeepTheCloneSourceOnTheCanvas) {
    openGrey(1000, 500);
    const Rect e = extent();
    // Ten picture pixels drawn 1000 canvas pixels wide: a scale of 0.01, raised to 0.05.
    const CanvasImageLayer tiny = solidLayer(*editor->processor.context(), 10, 1.0);
    editor->layers().imageLayers = std::vector<CanvasImageLayer>{tiny};
    editor->layers().activeImageLayerID = tiny.id;
    b().activeStudioEffect = StudioTool::paint;
    b().brushRadius = 100;
    stroke({{500, 250}});
    ASSERT_EQ(calls.size(), 1u);
    // Radius 100 times the raised scale of 0.05 gives 5.
    EXPECT_NEAR(calls[0].radius, 5, 1e-9);

    // A source clicked on the layer is a canvas point: a photo stroke then clones from beside it.
    b().activeStudioEffect = StudioTool::cloneStamp;
    const int version = editor->layers().imageLayers->front().contentVersion;
    // A click on the layer stores the source as a canvas point, offset by the extent's origin, and
    // lays no dab, so calls stays at one and the layer's contentVersion does not change.
    stroke({{700, 300}, {700, 300}});
    EXPECT_EQ(b().cloneSourcePoint(), QPointF(700 + e.minX(), 300 + e.minY()));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(editor->layers().imageLayers->front().contentVersion, version) << "the layer is not rewritten";
    editor->layers().activeImageLayerID = std::nullopt;
    stroke({{750, 300}});
    ASSERT_EQ(calls.size(), 2u);
    // The photo stroke at 750 then clones from 50 pixels to its left, (700 − 750, 0).
    EXPECT_EQ(calls.back().settings.cloneOffset, QPointF(-50, 0));
}

TEST_F(BrushStrokeTest, OnATurnedScaledLayerTheCloneOffsetFollowsTheLayer) {
    openGrey(1000, 500);
    const Rect e = extent();
    // 80 pixels drawn 200 wide (0.4 picture pixels per canvas pixel), turned a quarter.
    CanvasImageLayer turned = solidLayer(*editor->processor.context(), 80, 0.2);
    turned.rotationDegrees = 90;
    editor->layers().imageLayers = std::vector<CanvasImageLayer>{turned};
    editor->layers().activeImageLayerID = turned.id;
    b().activeStudioEffect = StudioTool::cloneStamp;
    b().cloneAligned = false;
    // The source sits 50 canvas pixels left of the dab, and with aligned off the offset comes
    // straight from the source.
    b().cloneSourcePoint = QPointF(450 + e.minX(), 250 + e.minY());
    stroke({{500, 250}});
    ASSERT_EQ(calls.size(), 1u);
    const auto onLayer = [&](QPointF c) {
        const imaging::Point p = turned.canvasPointToLayerCI({c.x(), c.y()}, e.width, e.height, Rect(0, 0, 80, 80));
        return QPointF(p.x, p.y);
    };
    // The expected offset is the source minus the dab point, with both mapped into the layer
    // picture's coordinates.
    const QPointF expected = onLayer({450, 250}) - onLayer({500, 250});
    EXPECT_NEAR(calls[0].settings.cloneOffset.x(), expected.x(), 1e-9);
    EXPECT_NEAR(calls[0].settings.cloneOffset.y(), expected.y(), 1e-9);
    // 50 canvas pixels to the left are 20 picture pixels along the picture's turned axis.
    EXPECT_NEAR(std::abs(expected.x()), 0, 1e-9);
    EXPECT_NEAR(std::abs(expected.y()), 20, 1e-9);
}

TEST_F(BrushStrokeTest, APhotoStrokeKeepsTheUndoOfAnEarlierLayerStroke) {
    openGrey(200, 100);
    const CanvasImageLayer layer = solidLayer(*editor->processor.context(), 80, 0.2);
    editor->layers().imageLayers = std::vector<CanvasImageLayer>{layer};
    editor->layers().activeImageLayerID = layer.id;
    auto layerRed = [this](double x, double y) {
        const Image picture = editor->layers().imageLayers->front().pixels.image();
        return editor->processor.context()->readPixel(picture, {x + 0.5, y + 0.5})[0];
    };
    b().activeStudioEffect = StudioTool::paint;
    b().brushRadius = 10;
    // A layer stroke and then a photo stroke: the photo stack gets one step and the layer snapshot
    // is kept.
    stroke({{100, 50}});
    ASSERT_EQ(layerRed(40, 40), 1.0f);
    editor->layers().activeImageLayerID = std::nullopt;
    stroke({{20, 20}});
    EXPECT_EQ(undoDepth(), 1u);
    EXPECT_TRUE(editor->layers().layerBrushUndo->has_value()) << "the layer paint can still be undone";
    // The first undo reverts the layer paint and the second the photo step, which leaves the photo
    // stack empty.
    editor->undo();
    EXPECT_EQ(editor->statusText(), QStringLiteral("History step \u2014 layer paint undone"));
    EXPECT_EQ(layerRed(40, 40), 0.0f);
    editor->undo();
    EXPECT_EQ(undoDepth(), 0u);
}
