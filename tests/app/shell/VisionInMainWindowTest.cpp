// Text recognition, cut-outs, subject selection and the eyedropper in the
// program's own main window, with the real recogniser and mask analysis.
// Also run under Xvfb with the xcb platform.
#include "../editor/canvas/CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/OCROverlays.h"
#include "app/editor/vision/OCRReplaceBar.h"
#include "app/editor/vision/OCRResultsSheet.h"
#include "app/shell/ContentView.h"
#include "app/shell/MainMenuCommands.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/tasks/Clock.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/vision/VisionPart.h"
#include "support/MainWindowLook.h"

#include <QCoreApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

// A poster: two lines of text at the top, an orange figure below, on a light wall.
QImage poster() {
    QImage img(1500, 1000, QImage::Format_RGB32);
    img.fill(QColor(238, 236, 230));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(64);
    p.setFont(f);
    p.setPen(QColor(25, 25, 30));
    p.drawText(90, 130, QStringLiteral("Harbour Street Market"));
    f.setPixelSize(44);
    p.setFont(f);
    p.drawText(90, 210, QStringLiteral("Open daily from 7 to 19"));
    QPainterPath figure;
    figure.addEllipse(QPointF(1050, 420), 90, 90);
    figure.addRoundedRect(QRectF(900, 520, 300, 430), 40, 40);
    p.fillPath(figure, QColor(210, 85, 30));
    return img;
}

struct VisionWindow : ::testing::Test {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    QTemporaryDir dir;
    AppViewModel& app = delegate.appModel();
    ImageEditorViewModel& editor = *app.editor;

    void SetUp() override {
        showMainWindowForTest(*window, QSize(1400, 900));
        const QString path = dir.filePath(QStringLiteral("poster.png"));
        poster().save(path);
        content()->openURL(QUrl::fromLocalFile(path));
        editor.waitUntilIdle();
        settle();
    }
    ContentView* content() const { return qobject_cast<ContentView*>(window->centralWidget()); }
    ImageCanvasView* canvas() const { return window->findChild<ImageCanvasView*>(); }
    void settle() {
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }
    void choose(const QString& label) {
        MainMenuCommands::of(window->menuBar())->trigger(label);
        editor.waitUntilIdle();
        settle();
    }
    QImage shot(const QString& name) {
        settle();
        const QImage image = window->grab().toImage();
        image.save(shotPath(name));
        return image;
    }
    // The canvas point over a photo pixel (top-left origin).
    QPointF canvasPoint(double x, double y) const {
        const QRectF d = canvas()->geometry().displayRect();
        return QPointF(d.x() + x / 1500 * d.width(), d.y() + y / 1000 * d.height());
    }
};

}  // namespace

TEST_F(VisionWindow, RecognisesBoxesAndReplacesALine) {
    choose(QStringLiteral("Select Text in Photo"));
    ASSERT_EQ(editor.vision().ocrLines().size(), 2u) << editor.statusText().toStdString();
    EXPECT_EQ(editor.statusText(), QStringLiteral("Found 2 text line(s) \u2014 edit & replace in photo"));
    EXPECT_EQ(editor.vision().ocrLines()[0].text, QStringLiteral("Harbour Street Market"));
    EXPECT_EQ(editor.vision().ocrLines()[1].text, QStringLiteral("Open daily from 7 to 19"));
    const QRectF first = editor.vision().ocrLines()[0].normalizedBBox;
    EXPECT_NEAR(first.x(), 90.0 / 1500, 0.01);
    EXPECT_NEAR(first.bottom(), 130.0 / 1000, 0.02) << "top-left origin: the first line lies near the top";

    auto* sheet = window->findChild<OCRResultsSheet*>();
    ASSERT_NE(sheet, nullptr);
    settle();
    EXPECT_TRUE(sheet->isVisible());
    sheet->grab().toImage().save(shotPath(QStringLiteral("main-window-ocr-sheet.png")));
    sheet->doneButton()->click();
    settle();
    EXPECT_FALSE(editor.vision().showOCREditSheet());

    // Click the second box, type, Apply.
    const QRectF second = editor.vision().ocrLines()[1].normalizedBBox;
    const QPointF at = canvasPoint((second.center().x()) * 1500, second.center().y() * 1000);
    press(canvas(), at);
    release(canvas(), at);
    settle();
    auto* bar = canvas()->findChild<OCRReplaceBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    if (auto* open = window->findChild<OCRResultsSheet*>()) open->doneButton()->click();
    settle();
    shot(QStringLiteral("main-window-ocr-highlights.png"));
    bar->field()->setText(QStringLiteral("Closed on Sundays"));
    emit bar->field()->textEdited(QStringLiteral("Closed on Sundays"));
    bar->applyButton()->click();
    editor.waitUntilIdle();
    settle();
    EXPECT_EQ(editor.statusText(), QStringLiteral("Replaced text in photo"));
    EXPECT_EQ(editor.vision().ocrLines()[1].text, QStringLiteral("Closed on Sundays"));
    shot(QStringLiteral("main-window-ocr-replaced.png"));
    // Read again: the photo now says the new words.
    editor.vision().ocrLines = {};
    choose(QStringLiteral("Select Text in Photo"));
    ASSERT_EQ(editor.vision().ocrLines().size(), 2u);
    EXPECT_EQ(editor.vision().ocrLines()[1].text, QStringLiteral("Closed on Sundays"));
}

TEST_F(VisionWindow, CutOutRemoveBackgroundSubjectAndEyedropper) {
    choose(QStringLiteral("Cut Out AI"));
    EXPECT_EQ(editor.statusText(), QStringLiteral("Cut Out ready \u2014 Paste onto Photo or Export PNG"));
    QImage image = shot(QStringLiteral("main-window-cutout.png"));
    // The figure stays, the wall is transparent (the canvas backdrop shows through).
    const QColor figure = image.pixelColor(canvas()->mapTo(window.get(), canvasPoint(1050, 700).toPoint()));
    EXPECT_GT(figure.red(), 150);
    EXPECT_LT(figure.blue(), 80);
    editor.undo();

    editor.vision().removeBackgroundUseSolidFill = true;
    choose(QStringLiteral("Remove Background"));
    EXPECT_EQ(editor.statusText(), QStringLiteral("Background replaced with solid color \u2014 Export PNG"));
    image = shot(QStringLiteral("main-window-remove-background.png"));
    const QColor wall = image.pixelColor(canvas()->mapTo(window.get(), canvasPoint(300, 800).toPoint()));
    EXPECT_GT(wall.green(), 180) << "the wall became the green fill";
    EXPECT_LT(wall.red(), 60);
    editor.undo();

    app.editorScreen().selectTool(StudioTool::objectSelect);
    editor.waitUntilIdle();
    for (int i = 0; i < 20 && !editor.statusText().contains(QStringLiteral("selected")) &&
                    !editor.statusText().contains(QStringLiteral("fallback"));
         ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        editor.waitUntilIdle();
    }
    EXPECT_EQ(editor.statusText(), QStringLiteral("Object Selection \u2014 subject selected"));
    ASSERT_TRUE(editor.selection().selectionNormalized().has_value());
    const QRectF sel = *editor.selection().selectionNormalized();
    EXPECT_NEAR(sel.center().x(), 1050.0 / 1500, 0.1) << "around the figure, not the text";
    shot(QStringLiteral("main-window-subject-selection.png"));

    app.editorScreen().selectTool(StudioTool::eyedropper);
    settle();
    const QPointF on = canvasPoint(1050, 700);
    press(canvas(), on);
    release(canvas(), on);
    settle();
    EXPECT_TRUE(editor.statusText().startsWith(QStringLiteral("Eyedropper \u00B7 #D2551E")))
        << editor.statusText().toStdString();
    EXPECT_NEAR(editor.brush().paintColor().red, 210 / 255.0, 0.01);
}
