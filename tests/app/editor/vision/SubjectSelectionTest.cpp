// Selecting the main subject and the magic eraser.
#include "VisionTestSupport.h"
#include "app/editor/brush/BrushOperations.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/vision/CutOutManager.h"
#include "app/editor/vision/VisionPart.h"

using namespace VisionTestSupport;

namespace {
// An empty fixture: these tests use only what VisionEditorTest provides, such as the editor,
// openPhoto and noMasks.
class SubjectSelectionTest : public VisionEditorTest {};

// A mask source that ignores the bitmap's content. It returns a quarter-scale mask whose box is
// half the mask's width and its full height. For the 400×200 photo used below, the mask is 100×50
// and the box is 50×50, so the selection's normalized width comes out at 0.5.
std::function<std::optional<QImage>(const QImage&)> leftHalf() {
    return [](const QImage& b) -> std::optional<QImage> {
        return boxMask(b.width() / 4, b.height() / 4, QRect(0, 0, b.width() / 8, b.height() / 4));
    };
}
}  // namespace

// Each case starts from noMasks and installs a fresh CutOutManager, so a mask source set in one
// case cannot answer in the next. Instance and person masks select the mask's bounding box as a
// rectangle. When neither is present, no mask is stored and a centred ellipse is selected instead.
TEST_F(SubjectSelectionTest, CascadeOfMasksThenTheEllipse) {
    VisionOps::selectSubjectObject(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Object Selection \u2014 open a photo"));
    openPhoto(400, 200);
    struct Case {
        const char* name;
        bool instance, person;
        const char* status;
    } cases[] = {
        {"instance", true, false, "Object Selection \u2014 subject selected"},
        {"person", false, true, "Object Selection \u2014 person selected"},
        {"neither", false, false, "Object Selection \u2014 center ellipse fallback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CutOutManager::MaskSources s = noMasks();
        if (c.instance) s.instance = leftHalf();
        if (c.person) s.person = leftHalf();
        editor->vision().cutOut = CutOutManager(s);
        VisionOps::selectSubjectObject(*editor);
        EXPECT_EQ(editor->statusText(), QString::fromUtf8(c.status));
        // The flag is already clear when the call returns, so with these mask sources the
        // selection finishes within the call.
        EXPECT_FALSE(editor->vision().isSelectingSubject());
        const SelectionPart& sel = editor->selection();
        if (c.instance || c.person) {
            ASSERT_TRUE(sel.selectionMaskCIImage().has_value());
            ASSERT_TRUE(sel.selectionNormalized().has_value());
            EXPECT_NEAR(sel.selectionNormalized()->width(), 0.5, 0.02) << "the mask's bounding box";
            EXPECT_EQ(sel.selectionShape(), MarqueeSelectionShape::rectangular);
        } else {
            EXPECT_FALSE(sel.selectionMaskCIImage().has_value());
            // The fallback is centred: 0.2 + 0.6 / 2 = 0.5 across and 0.15 + 0.7 / 2 = 0.5 down.
            EXPECT_EQ(sel.selectionNormalized(), QRectF(0.2, 0.15, 0.6, 0.7));
            EXPECT_EQ(sel.selectionShape(), MarqueeSelectionShape::elliptical);
        }
    }
}

// The sample sits on the mask's edge: x 199.5 is just left of the 200-pixel boundary of the left
// half. A feather of 0.5 leaves it as it was, while a feather of 6 blurs across it, so the two
// readings differ.
TEST_F(SubjectSelectionTest, FeatherAboveHalfBlursTheMask) {
    openPhoto(400, 200);
    CutOutManager::MaskSources s = noMasks();
    s.instance = leftHalf();
    editor->vision().cutOut = CutOutManager(s);
    editor->selection().selectionFeather = 0.5;
    VisionOps::selectSubjectObject(*editor);
    imaging::RenderContext data({.colorManaged = false});
    const auto edge = [&] { return data.readPixel8(*editor->selection().selectionMaskCIImage(), imaging::Point{199.5, 100.5}); };
    const auto sharp = edge();
    editor->selection().selectionFeather = 6;
    VisionOps::selectSubjectObject(*editor);
    const auto soft = edge();
    EXPECT_NE(sharp[0], soft[0]);
}

TEST_F(SubjectSelectionTest, MagicEraserTurnsSimilarPixelsWhite) {
    openPhoto(200, 100, [](QPainter& p) {
        p.fillRect(QRect(0, 0, 200, 50), QColor(60, 120, 220));  // sky
        p.fillRect(QRect(150, 70, 20, 20), QColor(60, 120, 220));  // a separate blue patch
    });
    // The photo is 100 pixels high, so y 90 from the bottom is 100 − 90 = 10 from the top, inside
    // the sky band.
    VisionOps::magicErase(*editor, QPointF(10, 90));  // bottom-left origin: the sky
    EXPECT_EQ(editor->statusText(), QStringLiteral("Magic Eraser"));
    EXPECT_EQ(undoSteps(), 1u);
    // The sky was (60, 120, 220); both red and blue reading 255 show it turned white.
    EXPECT_EQ(pixelTopLeft(10, 10)[2], 255);
    EXPECT_EQ(pixelTopLeft(10, 10)[0], 255);
    EXPECT_EQ(pixelTopLeft(160, 80)[0], 60) << "not connected: stays";
    // The undo restores the original photo, so the non-contiguous erase below starts from the
    // unerased sky and patch.
    editor->undo();
    editor->brush().paintBucketContiguous = false;
    VisionOps::magicErase(*editor, QPointF(10, 90));
    EXPECT_EQ(pixelTopLeft(160, 80)[0], 255) << "every similar pixel, connected or not";
    // A stroke takes one step, however many dabs it has.
    const std::size_t before = undoSteps();
    BrushOps::beginBrushStroke(*editor);
    VisionOps::magicErase(*editor, QPointF(10, 10));
    VisionOps::magicErase(*editor, QPointF(160, 80));
    BrushOps::endBrushStroke(*editor);
    EXPECT_EQ(undoSteps(), before + 1);
}
