// The tool panels whose buttons start the smart operations, used in the
// program's own main window: the eyedropper's centre sample, subject
// detection, the perspective crop and a content-aware move dragged on the canvas.
#include "../editor/canvas/CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/VisionPart.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/tasks/Clock.h"
#include "app/editor/selection/SelectionOperations.h"
#include "support/MainWindowLook.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

// Shows the delegate's main window at 1400×900 in SetUp. photoSize keeps the size of the last
// opened picture so canvasPoint can map photo pixels onto the canvas.
struct ToolPanelsWindow : ::testing::Test {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    QTemporaryDir dir;
    AppViewModel& app = delegate.appModel();
    ImageEditorViewModel& editor = *app.editor;
    QSize photoSize;

    void SetUp() override {
        showMainWindowForTest(*window, QSize(1400, 900));
    }
    // Saves the picture in the temporary folder and opens it through the content view, the same
    // path a user's file open takes.
    void open(const QImage& picture) {
        photoSize = picture.size();
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(picture.save(path));
        qobject_cast<ContentView*>(window->centralWidget())->openURL(QUrl::fromLocalFile(path));
        settle();
        ASSERT_TRUE(editor.hasDocument());
    }
    // Events are drained both before and after the idle wait, so work posted while the editor
    // finishes is also handled.
    void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        editor.waitUntilIdle();
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    void use(StudioTool tool) {
        app.editorScreen().selectTool(tool);
        settle();
    }
    // Buttons are found by object name, so the panel that holds them has to be the one for the
    // tool chosen with use.
    QPushButton* panelButton(const char* name) { return window->findChild<QPushButton*>(QLatin1String(name)); }
    ImageCanvasView* canvas() const { return window->findChild<ImageCanvasView*>(); }
    // Maps photo pixels into the displayed rect by proportion: x 1050 of 1500 on a display 750
    // wide that starts at 100 gives 100 + 0.7 × 750 = 625.
    QPointF canvasPoint(double x, double y) const {
        const QRectF d = canvas()->geometry().displayRect();
        return QPointF(d.x() + x / photoSize.width() * d.width(), d.y() + y / photoSize.height() * d.height());
    }
    QImage shot(const QString& name) {
        settle();
        const QImage image = window->grab().toImage();
        image.save(shotPath(name));
        return image;
    }
    // Reads from the editor's working image, not from the screen, so it reflects edits made to the
    // photo itself.
    QColor photoPixel(int x, int y) {
        return editor.processor.makeCGImage(*editor.workingCIImage.get(), 4096).pixelColor(x, y);
    }
};

// A light wall with an orange figure on the right.
QImage figureOnAWall() {
    // A head of radius 90 centred at (1050,420) sits over a rounded body spanning x 900–1200 and y
    // 520–950, orange (210,85,30) on a near-white wall.
    QImage img(1500, 1000, QImage::Format_RGB32);
    img.fill(QColor(238, 236, 230));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath figure;
    figure.addEllipse(QPointF(1050, 420), 90, 90);
    figure.addRoundedRect(QRectF(900, 520, 300, 430), 40, 40);
    p.fillPath(figure, QColor(210, 85, 30));
    return img;
}

TEST_F(ToolPanelsWindow, SampleCenterTakesPixelFiftyOfAHundredAndOne) {
    // Columns 0–49 are green, only column 50 is red and 51–100 are blue, so a sample one column
    // off either way reads green or blue.
    QImage stripes(101, 61, QImage::Format_RGB32);
    for (int x = 0; x < 101; ++x)
        for (int y = 0; y < 61; ++y)
            stripes.setPixelColor(x, y, x < 50 ? QColor(0, 200, 0) : x == 50 ? QColor(255, 0, 0) : QColor(0, 0, 255));
    open(stripes);
    use(StudioTool::eyedropper);
    QPushButton* center = panelButton("sampleCenter");
    ASSERT_NE(center, nullptr);
    center->click();
    settle();
    EXPECT_EQ(editor.statusText(), QString::fromUtf8("Eyedropper · #FF0000"));
    EXPECT_DOUBLE_EQ(editor.brush().paintColor().red, 1.0);
    shot(QStringLiteral("tool-panel-eyedropper-sampled.png"));
}

TEST_F(ToolPanelsWindow, DetectSubjectSelectsTheFigureAndWaitsWhileDetecting) {
    open(figureOnAWall());
    use(StudioTool::objectSelect);
    SelectionOps::deselectPixels(editor);
    settle();
    QPushButton* detect = panelButton("detectSubject");
    ASSERT_NE(detect, nullptr);
    // Setting the flag by hand imitates a detection in progress, which should disable the button.
    editor.vision().isSelectingSubject = true;
    settle();
    EXPECT_FALSE(detect->isEnabled()) << "one detection at a time";
    editor.vision().isSelectingSubject = false;
    settle();
    ASSERT_TRUE(detect->isEnabled());
    detect->click();
    // Gives detection up to 20 rounds of 50 ms event processing plus an idle wait each, and stops
    // early once the status mentions a selection.
    for (int i = 0; i < 20 && !editor.statusText().contains(QStringLiteral("selected")); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        editor.waitUntilIdle();
    }
    settle();
    EXPECT_EQ(editor.statusText(), QStringLiteral("Object Selection \u2014 subject selected"));
    ASSERT_TRUE(editor.selection().selectionNormalized().has_value());
    // The figure's centre x is 1050 / 1500 = 0.7 of the width, and 0.1 either way is allowed.
    EXPECT_NEAR(editor.selection().selectionNormalized()->center().x(), 1050.0 / 1500, 0.1);
    EXPECT_TRUE(detect->isEnabled());
    shot(QStringLiteral("tool-panel-detect-subject.png"));
}

TEST_F(ToolPanelsWindow, ApplyAgainCropsWithTwoUndoSteps) {
    open(figureOnAWall());
    use(StudioTool::perspectiveCrop);  // choosing the tool crops once at once
    EXPECT_EQ(editor.history().imageUndoStack.size(), 2u);
    QPushButton* again = panelButton("applyAgain");
    ASSERT_NE(again, nullptr);
    const std::size_t steps = editor.history().imageUndoStack.size();
    const double width = editor.imagePixelSize().width();
    again->click();
    settle();
    EXPECT_EQ(editor.statusText(), QStringLiteral("Perspective Crop applied"));
    EXPECT_EQ(editor.history().imageUndoStack.size(), steps + 2) << "the crop, then the correction";
    // The repeated crop should leave about 76 % of the width, give or take 20 pixels.
    EXPECT_NEAR(editor.imagePixelSize().width(), width * 0.76, 20);
    shot(QStringLiteral("tool-panel-perspective-crop.png"));
}

TEST_F(ToolPanelsWindow, ContentAwareMoveDragsTheSelectionAcross) {
    open(figureOnAWall());
    // The figure's body, selected, then dragged 600 pixels to the left.
    editor.selection().selectionNormalized = QRectF(900.0 / 1500, 550.0 / 1000, 300.0 / 1500, 350.0 / 1000);
    use(StudioTool::contentAwareMove);
    const std::size_t steps = editor.history().imageUndoStack.size();
    // The wall (238,236,230) passes both checks here, while the orange's blue of 30 would fail the
    // second one.
    EXPECT_LT(photoPixel(450, 700).red(), 245);
    EXPECT_GT(photoPixel(450, 700).blue(), 200) << "the wall before the move";
    const QPointF from = canvasPoint(1050, 700), to = canvasPoint(450, 700);
    press(canvas(), from);
    // Eight steps along the straight line give the tool a drag path instead of a single jump.
    for (int i = 1; i <= 8; ++i) move(canvas(), from + (to - from) * (i / 8.0));
    release(canvas(), to);
    settle();
    EXPECT_EQ(editor.statusText(), QStringLiteral("Content-Aware Move applied"));
    // The whole drag adds exactly one undo step.
    EXPECT_EQ(editor.history().imageUndoStack.size(), steps + 1);
    const QColor moved = photoPixel(450, 700);
    // The orange (210,85,30) passes red above 180 and blue below 80, which the wall's blue of 230
    // fails.
    EXPECT_GT(moved.red(), 180);
    EXPECT_LT(moved.blue(), 80) << "the figure's orange arrived where the drag ended";
    shot(QStringLiteral("tool-panel-content-aware-move.png"));
}

}  // namespace
