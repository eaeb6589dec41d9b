// Recognising the photo's text in the editor, copying it and replacing a line.
#include "VisionTestSupport.h"

#include "app/editor/vision/OCRTextPatch.h"
#include "platform/tasks/WorkExecutor.h"
#include "platform/vision/VisionError.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/vision/VisionOCRManager.h"
#include "app/editor/vision/VisionPart.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace VisionTestSupport;

namespace {

// Builds a recognised line with a default confidence of 0.9. Test 381 shows the box is in pixels
// of the recognised bitmap.
vision::RecognizedLine found(const QString& text, QRectF box, float confidence = 0.9f) {
    return {text, confidence, box};
}

// The lambda captures the lines by value, so it outlives the argument and returns the same lines
// for any bitmap.
VisionOCRManager::Recognizer fixed(std::vector<vision::RecognizedLine> lines) {
    return [lines](const QImage&) { return lines; };
}

class TextRecognitionTest : public VisionEditorTest {};

}  // namespace

// For a 2000×1000 bitmap, a 1000×250 box at the origin normalizes to 1000 / 2000 = 0.5 wide and
// 250 / 1000 = 0.25 high. Its y stays 0, so no bottom-up flip is applied. The last check shows
// whole results compare unequal even when their texts and boxes match.
TEST(VisionOCRManager, BoxesInBothFormsTopLeft) {
    const auto lines = VisionOCRManager::linesFrom({found("Top", QRectF(0, 0, 1000, 250))}, 2000, 1000);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].normalizedBBox, QRectF(0, 0, 0.5, 0.25)) << "a line at the very top has y 0";
    EXPECT_EQ(lines[0].imagePixelRect, QRectF(0, 0, 1000, 250)) << "pixels of the recognised bitmap";
    // Two readings of the same picture: equal texts and boxes, new ids.
    const auto again = VisionOCRManager::linesFrom({found("Top", QRectF(0, 0, 1000, 250))}, 2000, 1000);
    EXPECT_EQ(again[0].text, lines[0].text);
    EXPECT_EQ(again[0].normalizedBBox, lines[0].normalizedBBox);
    EXPECT_NE(again[0], lines[0]);
}

// The first recognised line becomes the selected line, and its text prefills the replacement
// field. The second line's box (10, 50, 100, 20) on 400×300 normalizes to x 0.025, y ≈ 0.167,
// width 0.25 and height ≈ 0.067.
TEST_F(TextRecognitionTest, ResultsFillTheStateAndOpenTheSheet) {
    openPhoto(400, 300);
    editor->vision().recognizer = fixed({found("One", QRectF(10, 10, 100, 20)), found("Two", QRectF(10, 50, 100, 20)),
                                         found("Three", QRectF(10, 90, 100, 20))});
    VisionOps::runSelectTextInPhoto(*editor);
    const VisionPart& v = editor->vision();
    EXPECT_EQ(editor->statusText(), QStringLiteral("Found 3 text line(s) \u2014 edit & replace in photo"));
    ASSERT_EQ(v.ocrLines().size(), 3u);
    EXPECT_EQ(v.selectedOCRLine()->text, QStringLiteral("One"));
    EXPECT_EQ(v.ocrReplacementText(), QStringLiteral("One"));
    EXPECT_TRUE(v.showOCREditSheet());
    EXPECT_FALSE(v.isRunningOCR());
    EXPECT_EQ(v.ocrLines()[1].normalizedBBox, QRectF(10 / 400.0, 50 / 300.0, 100 / 400.0, 20 / 300.0));
}

// Three failure paths follow. With no photo, only a status is set and the running flag stays
// clear. An empty result clears the lines, the selection and the replacement text but still opens
// the sheet.
TEST_F(TextRecognitionTest, NoTextFailuresAndNoPhoto) {
    VisionOps::runSelectTextInPhoto(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Open a photo first"));
    EXPECT_FALSE(editor->vision().isRunningOCR());

    openPhoto(200, 100);
    editor->vision().recognizer = fixed({});
    VisionOps::runSelectTextInPhoto(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("No text found in photo"));
    EXPECT_TRUE(editor->vision().ocrLines().empty());
    EXPECT_FALSE(editor->vision().selectedOCRLine().has_value());
    EXPECT_TRUE(editor->vision().ocrReplacementText().isEmpty());
    EXPECT_TRUE(editor->vision().showOCREditSheet()) << "the sheet shows even without lines";

    // The sheet is hidden before and after a successful run that stores one line. The later check
    // can then show that a thrown VisionError neither opens the sheet nor drops that line.
    editor->vision().showOCREditSheet = false;
    editor->vision().recognizer = fixed({found("Keep", QRectF(1, 1, 50, 10))});
    VisionOps::runSelectTextInPhoto(*editor);
    editor->vision().showOCREditSheet = false;
    editor->vision().recognizer = [](const QImage&) -> std::vector<vision::RecognizedLine> {
        throw vision::VisionError("English recognition data is missing (install tesseract-ocr-eng).");
    };
    VisionOps::runSelectTextInPhoto(*editor);
    // The status is the prefix "OCR failed: " followed by the error's own message.
    EXPECT_EQ(editor->statusText(),
              QStringLiteral("OCR failed: English recognition data is missing (install tesseract-ocr-eng)."));
    ASSERT_EQ(editor->vision().ocrLines().size(), 1u) << "earlier results stay";
    EXPECT_FALSE(editor->vision().showOCREditSheet());
}

// The white photo is darkened by an exposure of −3. The recognizer records the grey at the
// bitmap's centre (60, 40), so a value below mid-grey shows the bitmap passed to it carries the
// live adjustments.
TEST_F(TextRecognitionTest, ReadsTheAdjustedPicture) {
    openPhoto(120, 80);
    ColorAdjustments dark;
    dark.exposure = -3;
    editor->adjustments = dark;
    int seenGrey = -1;
    editor->vision().recognizer = [&seenGrey](const QImage& bitmap) {
        seenGrey = qGray(bitmap.pixel(60, 40));
        return std::vector<vision::RecognizedLine>{};
    };
    VisionOps::runSelectTextInPhoto(*editor);
    EXPECT_LT(seenGrey, 128) << "the white photo darkened by its live exposure";
}

TEST_F(TextRecognitionTest, StaleAndOverlappingRunsAreHandled) {
    // ManualWorkExecutor keeps jobs pending until the test finishes them. finishAll after
    // openPhoto drains the photo's own work first, so only the OCR and rotation jobs remain
    // afterwards.
    ManualWorkExecutor work;
    editor = std::make_unique<ImageEditorViewModel>(clock, work);
    openPhoto(100, 100);
    work.finishAll();
    editor->vision().recognizer = fixed({found("Late", QRectF(1, 1, 40, 10))});
    VisionOps::runSelectTextInPhoto(*editor);
    // The first run is still pending, so the second call is refused with a status and does not
    // queue a second job.
    VisionOps::runSelectTextInPhoto(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Text recognition is already running"));
    GeometryOps::rotateLeft(*editor);  // the photo changes while the job runs
    // Finishing the newest job before the rest puts the rotation ahead of the OCR result. The
    // result then arrives for a photo that has changed, so it is dropped: no lines are stored and
    // the running flag clears.
    work.finish(work.pendingCount() - 1);  // the turn's render lands first
    work.finishAll();
    EXPECT_EQ(editor->statusText(), QStringLiteral("Text recognition dropped \u2014 the photo changed meanwhile"));
    EXPECT_TRUE(editor->vision().ocrLines().empty());
    EXPECT_FALSE(editor->vision().isRunningOCR());
}

// With no lines, copying leaves the clipboard's earlier text in place and sets no status. With two
// lines, they are joined by one newline in recognised order.
TEST_F(TextRecognitionTest, CopyAllJoinsLinesAndSkipsEmpty) {
    openPhoto(100, 100);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    VisionOps::copyAllOCRText(*editor);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_TRUE(editor->statusText().isEmpty()) << "nothing to copy: no status";
    editor->vision().recognizer = fixed({found("A", QRectF(1, 1, 20, 10)), found("B", QRectF(1, 20, 20, 10))});
    VisionOps::runSelectTextInPhoto(*editor);
    VisionOps::copyAllOCRText(*editor);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A\nB"));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Copied text from photo"));
}

TEST_F(TextRecognitionTest, GeometryChangesDropTheLines) {
    struct Case {
        const char* name;
        std::function<void(ImageEditorViewModel&)> change;
    } cases[] = {
        {"rotate", [](ImageEditorViewModel& e) { GeometryOps::rotateRight(e); }},
        {"flip", [](ImageEditorViewModel& e) { GeometryOps::flipHorizontal(e); }},
        {"straighten", [](ImageEditorViewModel& e) { GeometryOps::straighten(e, 3); }},
        {"crop", [](ImageEditorViewModel& e) { GeometryOps::applyCropAspect(e, 1, 1); }},
        {"resize", [](ImageEditorViewModel& e) { GeometryOps::resizeLongEdge(e, 100); }},
    };
    // Each case reopens the photo and recognises one line before the change. So every geometry
    // operation, from rotating to resizing, must itself clear both the line list and the selected
    // line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPhoto(200, 120);
        editor->vision().recognizer = fixed({found("Line", QRectF(10, 10, 80, 20))});
        VisionOps::runSelectTextInPhoto(*editor);
        ASSERT_FALSE(editor->vision().ocrLines().empty());
        c.change(*editor);
        EXPECT_TRUE(editor->vision().ocrLines().empty());
        EXPECT_FALSE(editor->vision().selectedOCRLine().has_value());
    }
}

// ---- Replacing a line -------------------------------------------------------

class TextReplaceTest : public VisionEditorTest {
protected:
    // Only the text, confidence and pixel rectangle are set. The pixel rectangle is what
    // replaceOCRLine measures the patch from in these tests.
    OCRLineResult line(QRectF pixels, const QString& text = QStringLiteral("Old")) {
        OCRLineResult l;
        l.text = text;
        l.confidence = 0.9f;
        l.imagePixelRect = pixels;
        return l;
    }
};

// The 200×30 dark bar sits on a 230-grey wall, and row 95 runs through its middle. The patch is
// filled with the wall's colour, and the letters are drawn over it in black, since textColorFor
// gives black for a light colour. The replacement field keeps the typed spaces, while the stored
// line is trimmed and keeps its id.
TEST_F(TextReplaceTest, CoversTheBoxAndWritesTheNewText) {
    // Dark lettering on a light wall.
    openPhoto(400, 200, [](QPainter& p) {
        p.fillRect(QRect(0, 0, 400, 200), QColor(230, 230, 225));
        p.fillRect(QRect(100, 80, 200, 30), QColor(20, 20, 20));
    });
    const OCRLineResult old = line(QRectF(100, 80, 200, 30));
    editor->vision().ocrLines = {old};
    editor->vision().selectedOCRLine = old;
    VisionOps::replaceOCRLine(*editor, old, QStringLiteral("  New  "));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Replaced text in photo"));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(editor->vision().selectedOCRLine().has_value());
    EXPECT_EQ(editor->vision().ocrReplacementText(), QStringLiteral("  New  ")) << "kept as typed";
    EXPECT_EQ(editor->vision().ocrLines()[0].text, QStringLiteral("New")) << "stored trimmed";
    EXPECT_EQ(editor->vision().ocrLines()[0].id, old.id);
    // The black bar is covered with the wall's colour except where the new
    // (black, centred, about 70 wide) letters are.
    int darkAside = 0, darkInText = 0;
    for (int x = 102; x < 150; ++x) darkAside += pixelTopLeft(x, 95)[0] < 100;
    for (int x = 160; x < 240; ++x) darkInText += pixelTopLeft(x, 95)[0] < 100;
    EXPECT_EQ(darkAside, 0) << "the old bar is covered";
    EXPECT_GT(darkInText, 3) << "the new letters are drawn";
    EXPECT_GT(pixelTopLeft(120, 95)[0], 200);
    EXPECT_EQ(extent(), imaging::Rect(0, 0, 400, 200));
    // Outside the padded box nothing changed.
    EXPECT_EQ(pixelTopLeft(20, 20)[0], 230);
}

// Text that is only whitespace and a newline counts as blank. The box is still covered, but the
// stored line keeps its old text and the status says "Cleared".
TEST_F(TextReplaceTest, BlankTextClearsTheLineAndKeepsItsOldText) {
    openPhoto(300, 120, [](QPainter& p) { p.fillRect(QRect(50, 40, 150, 20), Qt::black); });
    const OCRLineResult old = line(QRectF(50, 40, 150, 20));
    editor->vision().ocrLines = {old};
    VisionOps::replaceOCRLine(*editor, old, QStringLiteral(" \n "));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Cleared text in photo"));
    EXPECT_EQ(editor->vision().ocrLines()[0].text, QStringLiteral("Old"));
    EXPECT_GT(pixelTopLeft(120, 50)[0], 200) << "the black bar is gone";
}

// Without a photo, the working image cannot be prepared. A box 1 pixel wide is rejected as having
// no bounding box, before any undo step is taken.
TEST_F(TextReplaceTest, FailuresLeaveEverythingAlone) {
    VisionOps::replaceOCRLine(*editor, line(QRectF(0, 0, 10, 10)), QStringLiteral("x"));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Could not prepare image for text replace"));
    openPhoto(100, 100);
    VisionOps::replaceOCRLine(*editor, line(QRectF(10, 10, 1, 20)), QStringLiteral("x"));
    EXPECT_EQ(editor->statusText(), QStringLiteral("No bounding box for that text line"));
    EXPECT_EQ(undoSteps(), 0u);
    // A line no longer listed is still drawn; the list stays as it is.
    editor->vision().ocrLines = {line(QRectF(5, 5, 30, 10), QStringLiteral("Other"))};
    VisionOps::replaceOCRLine(*editor, line(QRectF(10, 40, 60, 20)), QStringLiteral("Hi"));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Replaced text in photo"));
    EXPECT_EQ(editor->vision().ocrLines()[0].text, QStringLiteral("Other"));
}

TEST_F(TextReplaceTest, TextColourAndPaddingRules) {
    EXPECT_EQ(OCRTextPatch::textColorFor(QColor(20, 20, 20)), QColor(Qt::white));
    EXPECT_EQ(OCRTextPatch::textColorFor(QColor(240, 240, 240)), QColor(Qt::black));
    // Mid-grey 0.55 still counts as dark, so white text is chosen at that level.
    EXPECT_EQ(OCRTextPatch::textColorFor(QColor::fromRgbF(0.55f, 0.55f, 0.55f)), QColor(Qt::white)) << "0.55 is dark";
    const QRectF bounds(0, 0, 1000, 1000);
    // With the same width of 50, the pad grows with height: a 10-high box grows by 2 on each side,
    // and a 100-high one by 18.
    EXPECT_EQ(OCRTextPatch::paddedBox(QRectF(100, 100, 50, 10), 2, bounds), QRectF(98, 98, 54, 14));
    EXPECT_EQ(OCRTextPatch::paddedBox(QRectF(100, 100, 50, 100), 2, bounds), QRectF(82, 82, 86, 136));
    // Padding by 18 from the origin would start at −18, so the box is cut to 0. The width becomes
    // 50 + 36 − 18 = 68 and the height 100 + 36 − 18 = 118.
    EXPECT_EQ(OCRTextPatch::paddedBox(QRectF(0, 0, 50, 100), 2, bounds), QRectF(0, 0, 68, 118)) << "cut at the border";
}

// 2048 on the 4096-wide bitmap maps to 2048 × 6000 / 4096 = 3000 on the photo, and y 300 maps to
// 439 in integer arithmetic. So the sample at (3300, 444) falls inside the patch, and the photo
// keeps its 6000×1000 extent.
TEST_F(TextReplaceTest, LargePhotosKeepTheirSize) {
    openPhoto(6000, 1000);
    // Measured on the 4096-wide bitmap: the patch lands at 6000 / 4096 times the place.
    const OCRLineResult old = line(QRectF(2048, 300, 400, 60));
    VisionOps::replaceOCRLine(*editor, old, QStringLiteral("Wide"));
    EXPECT_EQ(extent(), imaging::Rect(0, 0, 6000, 1000));
    const auto inside = pixelTopLeft(3000 + 300, 300 * 6000 / 4096 + 5);
    EXPECT_EQ(inside[3], 255);
}
