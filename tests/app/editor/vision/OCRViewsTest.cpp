// The results sheet and the canvas's line boxes and replace bar, drawn offscreen.
#include "../canvas/CanvasTestSupport.h"
#include "VisionTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/vision/OCROverlays.h"
#include "app/editor/vision/OCRReplaceBar.h"
#include "app/editor/vision/OCRResultsSheet.h"
#include "app/editor/vision/VisionPart.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace CanvasTestSupport;

namespace {

// Sets only text, confidence and box; every other field keeps its default.
OCRLineResult line(const QString& text, float confidence, QRectF box) {
    OCRLineResult l;
    l.text = text;
    l.confidence = confidence;
    l.normalizedBBox = box;
    return l;
}

// A few rounds of event processing let queued updates and layouts finish before the test reads
// widgets.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Red and green high and blue well below red: a yellow border without matching exact values.
bool isYellowish(const QColor& c) { return c.red() > 150 && c.green() > 120 && c.blue() < c.red() - 40; }

}  // namespace

// 0.876 gives 88%, so the percentage is rounded, not truncated.
TEST(OCRResultsSheet, TextsAndFormats) {
    EXPECT_EQ(OCRResultsSheet::subtitle(0), QStringLiteral("No text recognized in this photo."));
    EXPECT_EQ(OCRResultsSheet::subtitle(3),
              QStringLiteral("3 line(s) \u2014 edit a line, then Replace in Photo. Double-click to focus edit."));
    EXPECT_EQ(OCRResultsSheet::confidenceText(0.5f), QStringLiteral("50%"));
    EXPECT_EQ(OCRResultsSheet::confidenceText(1.0f), QStringLiteral("100%"));
    EXPECT_EQ(OCRResultsSheet::confidenceText(0.876f), QStringLiteral("88%"));
}

TEST(OCRResultsSheet, EmptyResult) {
    // No lines and empty callbacks; every button except Done stays disabled.
    OCRResultsSheet sheet({}, {}, {});
    sheet.show();
    settle();
    EXPECT_FALSE(sheet.selectAllButton()->isEnabled());
    EXPECT_FALSE(sheet.copySelectedButton()->isEnabled());
    EXPECT_FALSE(sheet.copyAllButton()->isEnabled());
    EXPECT_TRUE(sheet.doneButton()->isEnabled());
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("ocrSubtitle"))->text(),
              QStringLiteral("No text recognized in this photo."));
    const QImage shot = sheet.grab().toImage();
    shot.save(shotPath(QStringLiteral("ocr-sheet-empty.png")));
    EXPECT_EQ(shot.size(), QSize(520, 480));
    EXPECT_TRUE(sheet.findChild<QWidget*>(QStringLiteral("ocrNoText"))->isVisible());
}

TEST(OCRResultsSheet, LinesDraftsCopiesAndReplace) {
    const std::vector<OCRLineResult> lines = {line("Harbour Street", 0.97f, {}), line("Fresh bread", 0.5f, {}),
                                              line("Open daily", 1.0f, {})};
    std::vector<std::pair<QUuid, QString>> replaced;
    bool dismissed = false;
    // The callbacks record each replacement as (line id, text) and note the dismissal.
    OCRResultsSheet sheet(
        lines, [&](const OCRLineResult& l, const QString& t) { replaced.push_back({l.id, t}); },
        [&] { dismissed = true; });
    sheet.show();
    settle();
    // Every line starts selected and the first has the focus.
    EXPECT_EQ(sheet.list()->selectedItems().size(), 3) << "every line starts selected";
    EXPECT_EQ(sheet.focusedLine(), lines[0].id);
    EXPECT_EQ(sheet.field(1)->text(), QStringLiteral("Fresh bread"));
    sheet.copySelectedButton()->click();
    // Copying joins the lines with newlines in list order.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Harbour Street\nFresh bread\nOpen daily"));

    const QImage shot = sheet.grab().toImage();
    shot.save(shotPath(QStringLiteral("ocr-sheet.png")));
    EXPECT_EQ(shot.size(), QSize(520, 480));

    // Edits change only the drafts; a cleared line copies as an empty line.
    sheet.field(1)->setText(QString());
    // QLineEdit::setText does not emit textEdited, so the test emits it to act as the user typing.
    emit sheet.field(1)->textEdited(QString());
    sheet.field(2)->setText(QStringLiteral("Open nightly"));
    emit sheet.field(2)->textEdited(QStringLiteral("Open nightly"));
    sheet.copyAllButton()->click();
    // Copy All uses the drafts: the cleared line gives an empty line between the others.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Harbour Street\n\nOpen nightly"));
    // Copy Selected keeps list order whatever the order of selecting.
    sheet.list()->clearSelection();
    sheet.list()->item(2)->setSelected(true);
    sheet.list()->item(0)->setSelected(true);
    sheet.copySelectedButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Harbour Street\nOpen nightly"));

    // Each row's Replace sends that row's draft; the two calls arrive in click order.
    sheet.replaceButton(2)->click();
    sheet.replaceButton(0)->click();
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(replaced[0], std::make_pair(lines[2].id, QStringLiteral("Open nightly")));
    EXPECT_EQ(replaced[1], std::make_pair(lines[0].id, QStringLiteral("Harbour Street"))) << "unedited: as recognised";
    // New lines after a replacement keep the drafts.
    std::vector<OCRLineResult> updated = lines;
    updated[2].text = QStringLiteral("Open nightly");
    sheet.setLines(updated);
    EXPECT_EQ(sheet.field(1)->text(), QString());
    sheet.doneButton()->click();
    EXPECT_TRUE(dismissed);
}

TEST(OCROverlays, BoxPlacement) {
    const QRectF d(100, 50, 800, 600);
    // The normalized box maps from the display's top-left: x 100 + 0.25 × 800 = 300, y 50 + 0.5 ×
    // 600 = 350, size 400 × 60.
    EXPECT_EQ(OCROverlays::boxRect(QRectF(0.25, 0.5, 0.5, 0.1), d), QRectF(300, 350, 400, 60));
    EXPECT_EQ(OCROverlays::boxRect(QRectF(0.25, 0.5, 0.5, 0.1), d).center(), QPointF(500, 380));
    // 0.001 × 800 is 0.8 pixels, raised to the 4 × 4 minimum.
    EXPECT_EQ(OCROverlays::boxRect(QRectF(0.5, 0.5, 0.001, 0.001), d), QRectF(500, 350, 4, 4)) << "at least 4 × 4";
    // Twice the display (a twofold zoom about the centre) doubles the box.
    const QRectF zoomed(d.center().x() - d.width(), d.center().y() - d.height(), 2 * d.width(), 2 * d.height());
    EXPECT_EQ(OCROverlays::boxRect(QRectF(0.25, 0.5, 0.5, 0.1), zoomed).size(), QSizeF(800, 120));
}

// A canvas 1000 × 700 over a real editor with a 2000 × 1400 photo (fitted at half size).
struct OCRCanvas : ::testing::Test {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    // `app` is declared before this reference, so it is constructed first and the reference binds
    // to its live editor.
    ImageEditorViewModel& editor = *app.editor;
    std::unique_ptr<ImageCanvasView> canvas;

    // Opens a 2000 × 1400 photo with no history, then shows a canvas on the app's editor screen.
    void SetUp() override {
        editor.createBlankCanvas(2000, 1400, true);
        editor.replaceWorkingImage(VisionBitmaps::imageFromBitmap(testPhoto(2000, 1400)), false);
        editor.clearHistory();
        canvas = std::make_unique<ImageCanvasView>(&app.editorScreen(), false, false);
        canvas->resize(1000, 700);
        canvas->show();
        settle();
    }
    // The replace bar is a child widget of the canvas, found by type.
    OCRReplaceBar* bar() const { return canvas->findChild<OCRReplaceBar*>(); }
};

TEST_F(OCRCanvas, BoxesClickAndReplaceBar) {
    const OCRLineResult first = line("First", 0.9f, QRectF(0.1, 0.1, 0.3, 0.08));
    // The first box spans x 0.1…0.4 and y 0.1…0.18, the second x 0.3…0.6 and y 0.12…0.2, so they
    // share x 0.3…0.4 and y 0.12…0.18.
    const OCRLineResult second = line("Second", 0.9f, QRectF(0.3, 0.12, 0.3, 0.08));  // overlaps the first
    editor.vision().ocrLines = {first, second};
    settle();
    ASSERT_NE(bar(), nullptr);
    EXPECT_FALSE(bar()->isVisible()) << "no line chosen yet";
    const QRectF d = canvas->geometry().displayRect();
    QImage shot = canvas->grab().toImage();
    const QRectF box = OCROverlays::boxRect(first.normalizedBBox, d);
    // A point 5 pixels below the box's top-left corner lies on its left border.
    EXPECT_TRUE(isYellowish(shot.pixelColor(box.topLeft().toPoint() + QPoint(0, 5)))) << "the border is yellow";

    // A click where both overlap goes to the later line.
    const QPointF overlap = OCROverlays::boxRect(second.normalizedBBox, d).topLeft() + QPointF(10, 10);
    press(canvas.get(), overlap);
    release(canvas.get(), overlap);
    settle();
    ASSERT_TRUE(editor.vision().selectedOCRLine().has_value());
    EXPECT_EQ(editor.vision().selectedOCRLine()->id, second.id);
    EXPECT_EQ(editor.vision().ocrReplacementText(), QStringLiteral("Second"));
    EXPECT_TRUE(editor.vision().showOCREditSheet());
    EXPECT_EQ(editor.statusText(), QStringLiteral("OCR line selected \u2014 edit replace text"));
    EXPECT_TRUE(bar()->isVisible());
    shot = canvas->grab().toImage();
    shot.save(shotPath(QStringLiteral("ocr-highlights.png")));
    const QRectF chosen = OCROverlays::boxRect(second.normalizedBBox, d);
    // The sample sits on the chosen box's bottom border, halfway along it.
    const QColor edge = shot.pixelColor(chosen.center().toPoint().x(), int(chosen.bottom()) - 1);
    EXPECT_LT(std::abs(edge.blue() - KVTheme::accent().blue()), 60) << "the chosen line's border is the accent";
    // The bar sits at the bottom centre, 12 points in.
    EXPECT_EQ(bar()->geometry().bottom(), canvas->height() - 12 - 1);
    EXPECT_NEAR(bar()->geometry().center().x(), canvas->width() / 2, 2);

    // Typing goes straight into the editor; Apply replaces and hides the bar.
    bar()->field()->setText(QStringLiteral("Changed"));
    // Emitted by hand because setText alone does not emit textEdited.
    emit bar()->field()->textEdited(QStringLiteral("Changed"));
    EXPECT_EQ(editor.vision().ocrReplacementText(), QStringLiteral("Changed"));
    bar()->applyButton()->click();
    settle();
    EXPECT_EQ(editor.statusText(), QStringLiteral("Replaced text in photo"));
    EXPECT_FALSE(editor.vision().selectedOCRLine().has_value());
    EXPECT_FALSE(bar()->isVisible());
    // Applying a replacement clears the selection but keeps the recognised lines and their boxes.
    EXPECT_EQ(editor.vision().ocrLines().size(), 2u) << "the boxes stay";
    // The flag is cleared first so the sheet button's effect shows.
    editor.vision().showOCREditSheet = false;
    bar()->sheetButton()->click();
    EXPECT_TRUE(editor.vision().showOCREditSheet());
}

TEST_F(OCRCanvas, ClicksBetweenBoxesReachTheCanvas) {
    editor.vision().ocrLines = {line("Only", 0.9f, QRectF(0.1, 0.1, 0.2, 0.05))};
    settle();
    // The display centre is (0.5, 0.5) in normalized terms, well outside the only box at x
    // 0.1…0.3.
    const QPointF away = canvas->geometry().displayRect().center();
    press(canvas.get(), away);
    release(canvas.get(), away);
    settle();
    EXPECT_FALSE(editor.vision().selectedOCRLine().has_value());
    // This fails only if highlights would show while the line list is empty.
    EXPECT_FALSE(OCROverlays::shouldShowOCRHighlights(editor) && editor.vision().ocrLines().empty());
}
