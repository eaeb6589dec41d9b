// The text tool panel in the program's own main window: chosen from the
// category strip, text typed, an effect and a favourite font set, the layer
// placed and burned into the photo.
#include "../editor/canvas/CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/panels/EditorWorkspaceView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/FontFavoritesBrowser.h"
#include "app/editor/text/InsertCategoryPanel.h"
#include "app/editor/text/TextEffectParamsSheet.h"
#include "app/editor/text/TextPanelParts.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/system/Folders.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/JobQueue.h"
#include "platform/tasks/Clock.h"
#include "app/editor/text/TextPart.h"
#include "support/MainWindowLook.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace CanvasTestSupport;

namespace {

struct TextWindow : ::testing::Test {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    QTemporaryDir dir;
    AppViewModel& app = delegate.appModel();
    ImageEditorViewModel& editor = *app.editor;

    void SetUp() override {
        UserDefaults::standard().remove(QStringLiteral("ravu.fontFavs"));
        showMainWindowForTest(*window, QSize(1400, 900));
        QImage photo(900, 600, QImage::Format_RGB32);
        photo.fill(QColor(60, 110, 150));
        const QString path = dir.filePath(QStringLiteral("sky.png"));
        photo.save(path);
        qobject_cast<ContentView*>(window->centralWidget())->openURL(QUrl::fromLocalFile(path));
        editor.waitUntilIdle();
        settle();
    }
    void TearDown() override { UserDefaults::standard().remove(QStringLiteral("ravu.fontFavs")); }
    void settle() {
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }
    QImage shot(const QString& name) {
        settle();
        const QImage image = window->grab().toImage();
        image.save(shotPath(name));
        return image;
    }
    std::array<std::uint8_t, 4> photoPixel(double x, double y) {
        return editor.processor.context()->readPixel8(*editor.currentSourceImage(), imaging::Point{x, y});
    }
};

}  // namespace

TEST_F(TextWindow, TextPlacedWithAnEffectAndAFavouriteFontThenBurnedIn) {
    auto* workspace = window->findChild<EditorWorkspaceView*>();
    ASSERT_NE(workspace, nullptr);
    workspace->categoryButton(EditorCategory::text)->click();
    settle();
    EXPECT_EQ(app.editorScreen().editorCategory(), EditorCategory::text);
    auto* panel = window->findChild<InsertCategoryPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());

    panel->textField()->selectAll();
    QTest::keyClicks(panel->textField(), QStringLiteral("Quilmar"));
    EXPECT_EQ(editor.text().textOverlay->text, QStringLiteral("Quilmar"));

    // A favourite font: chosen in the list, added, then tapped.
    panel->fontButton()->click();
    auto* browser = qobject_cast<FontFavoritesBrowser*>(panel->fontBrowser());
    ASSERT_NE(browser, nullptr);
    settle();
    browser->grab().toImage().save(shotPath(QStringLiteral("main-window-font-browser.png")));
    browser->choose(QStringLiteral("DejaVu Serif"));
    browser->add();
    browser->tapFavorite(QStringLiteral("DejaVu Serif"));
    browser->ok();
    settle();
    EXPECT_EQ(editor.text().textOverlay->fontName, QStringLiteral("DejaVu Serif"));

    // Place the layer, then an outer glow tuned in its sheet.
    panel->placeButton()->click();
    ASSERT_TRUE(editor.text().activeTextLayer->has_value());
    panel->effectBox(QStringLiteral("Outer Glow"))->click();
    auto* sheet = qobject_cast<TextEffectParamsSheet*>(panel->effectSheet());
    ASSERT_NE(sheet, nullptr);
    settle();
    sheet->grab().toImage().save(shotPath(QStringLiteral("main-window-effect-sheet.png")));
    sheet->resetButton()->click();
    sheet->doneButton()->click();
    settle();
    EXPECT_TRUE(editor.text().textOverlay->outerGlow);
    EXPECT_EQ(editor.text().activeTextLayer.get()->fontName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(editor.text().activeTextLayer.get()->text, QStringLiteral("Quilmar"));
    shot(QStringLiteral("main-window-text-layer.png"));

    const auto before = photoPixel(450, 300);
    panel->applyButton()->click();
    editor.waitUntilIdle();
    settle();
    EXPECT_EQ(editor.statusText(), QStringLiteral("Text burned into photo"));
    EXPECT_TRUE(editor.text().textLayers->empty());
    // The text's colour now lies in the photo where the word stands.
    int changed = 0;
    for (int dx = -150; dx <= 150; dx += 5)
        for (int dy = -30; dy <= 30; dy += 5)
            if (photoPixel(450 + dx, 300 + dy) != before) ++changed;
    EXPECT_GT(changed, 20);
    shot(QStringLiteral("main-window-text-burned.png"));
}

// A text layer with an outline and a shadow on a cropped photo, shown in the
// program's real window at 100 % and at 181 %, then written three ways: the
// exported PNG, the merge into the photo and the frame handed back to the GIF
// creator. Each holds the text where the canvas shows it, as large and with
// the same look. Run under Xvfb by the xvfb.text-as-written entry.
namespace {

bool waitForWritten(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QTest::qWait(10);
    return done();
}

bool isRedLetter(QRgb c) { return qRed(c) > 170 && qGreen(c) < 90 && qBlue(c) < 90; }

// The red letters' bounding box in `image`, within `area`.
QRect redLetterBox(const QImage& image, const QRect& area) {
    QRect box;
    const QRect a = area.intersected(image.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (isRedLetter(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

// Mean difference per channel (0…255) of two pictures of one size.
double meanChannelDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * std::max(1, x.width() * x.height()));
}

// What the canvas showed: its grab and where the photo's pixels lay on it.
struct Shown {
    double zoom = 1;
    QImage grab;
    QRectF display;     // the photo on the canvas, canvas pixels
    double perPixel = 1;  // canvas pixels per photo pixel
};

struct TextWrittenWindow : ::testing::Test {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    QTemporaryDir dir;
    AppViewModel& app = delegate.appModel();
    ImageEditorViewModel& editor = *app.editor;

    void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        waitForWritten([&] {
            editor.waitUntilIdle();
            return !editor.jobs().isBusy() && !editor.hasPendingPreviewUpdate();
        });
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    ImageCanvasView* canvas() const { return window->findChild<ImageCanvasView*>(); }

    Shown show(double zoom) {
        app.editorScreen().canvasViewMode = CanvasViewMode::actual;
        app.editorScreen().zoomScale = zoom;
        app.editorScreen().canvasPanOffset = QSizeF(0, 0);
        settle();
        QTest::qWait(50);
        settle();
        Shown s;
        s.zoom = zoom;
        s.grab = canvas()->grab().toImage();
        s.grab.save(shotPath(QStringLiteral("text-as-written-canvas-%1.png").arg(qRound(zoom * 100))));
        s.display = canvas()->geometry().displayRect();
        s.perPixel = s.display.width() / editor.imagePixelSize().width();
        return s;
    }

    // The written picture against what the canvas showed: the red letters'
    // box, in photo pixels, and their look, the file brought to the canvas's scale.
    void compare(const QImage& written, const Shown& shown, const char* what) {
        SCOPED_TRACE(std::string(what) + " at " + std::to_string(qRound(shown.zoom * 100)) + " %");
        ASSERT_EQ(QSizeF(written.size()), editor.imagePixelSize());
        const QRect file = redLetterBox(written, written.rect());
        ASSERT_FALSE(file.isEmpty()) << "the text is in the file";
        const QRect onCanvas = redLetterBox(shown.grab, shown.display.toAlignedRect());
        ASSERT_FALSE(onCanvas.isEmpty()) << "the text is on the canvas";
        const double k = shown.perPixel;
        const QRectF canvasInPhoto((onCanvas.left() - shown.display.left()) / k, (onCanvas.top() - shown.display.top()) / k,
                                   onCanvas.width() / k, onCanvas.height() / k);
        EXPECT_NEAR(canvasInPhoto.left(), file.left(), 2);
        EXPECT_NEAR(canvasInPhoto.top(), file.top(), 2);
        EXPECT_NEAR(canvasInPhoto.width(), file.width(), 2);
        EXPECT_NEAR(canvasInPhoto.height(), file.height(), 2);

        // The look: the text with its outline and shadow, and the photo around it.
        const QRect area = onCanvas.adjusted(-12, -12, 12, 12).intersected(shown.display.toAlignedRect());
        const QImage onScreen = shown.grab.copy(area);
        const QImage scaled = written.scaled(qRound(written.width() * k), qRound(written.height() * k),
                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The photo lies on whole screen pixels: its place on screen is within a pixel of the display rectangle.
        double best = 1e9;
        QImage inFile;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QImage candidate =
                    scaled.copy(area.translated(-shown.display.topLeft().toPoint() + QPoint(dx, dy)));
                const double d = meanChannelDifference(onScreen, candidate);
                if (d < best) best = d, inFile = candidate;
            }
        const QString name = QStringLiteral("text-as-written-%1-%2").arg(QString::fromUtf8(what)).arg(qRound(shown.zoom * 100));
        onScreen.save(shotPath(name + QStringLiteral("-screen.png")));
        inFile.save(shotPath(name + QStringLiteral("-file.png")));
        EXPECT_LT(best, shown.zoom > 1 ? 10 : 6);
    }
};

}  // namespace

TEST_F(TextWrittenWindow, CanvasExportMergeAndGIFFrameHoldTheSameText) {
    showMainWindowForTest(*window, QSize(1400, 900));
    QImage photo(1000, 700, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(40 + x / 8, 90 + y / 10, 150));
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(path));
    qobject_cast<ContentView*>(window->centralWidget())->openURL(QUrl::fromLocalFile(path));
    settle();
    ASSERT_TRUE(editor.hasImage());
    // A crop first: the text is drawn on the cropped photo's pixels.
    GeometryOps::applyCropAspect(editor, 4, 3);
    settle();
    ASSERT_NEAR(editor.imagePixelSize().width(), 933, 1) << "cropped to 4:3";
    ASSERT_EQ(editor.imagePixelSize().height(), 700);

    CanvasTextLayer text;
    text.text = QStringLiteral("ZOOM");
    text.fontSize = 96;
    text.positionX = 0.45;
    text.positionY = 0.4;
    text.color = RGBAColor{1, 0, 0, 1};
    text.outline = true;  // an outline and its shadow, in yellow
    text.outlineColor = RGBAColor{1, 1, 0, 1};
    text.showBoundary = false;
    editor.text().textLayers = {text};
    // Pretend this photo is a GIF frame being edited.
    app.gifEditReturnIndex = std::optional<qint64>(0);
    app.gifEditReturnToken = QUuid::createUuid();
    settle();

    const Shown at100 = show(1.0);
    const Shown at181 = show(1.81);
    app.editorScreen().zoomScale = 1.0;

    // File ▸ Export… as PNG.
    std::optional<std::optional<QString>> exported;
    const QString pngPath = dir.filePath(QStringLiteral("exported.png"));
    OutputOps::exportToURL(editor, QUrl::fromLocalFile(pngPath), QStringLiteral("image/png"), 1, false, false,
                           std::nullopt, [&](std::optional<QString> failure) { exported = failure; });
    ASSERT_TRUE(waitForWritten([&] { return exported.has_value(); }));
    ASSERT_FALSE(exported->has_value()) << exported->value().toStdString();
    const QImage png(pngPath);
    compare(png, at100, "export");
    compare(png, at181, "export");

    // Return to GIF.
    const QString token = app.gifEditReturnToken.get()->toString(QUuid::WithoutBraces).toUpper();
    ASSERT_TRUE(app.returnEditedFrameToGIF());
    ASSERT_TRUE(waitForWritten([&] { return editor.statusText.get() == QStringLiteral("Returned frame 1 to GIF Creator"); }))
        << editor.statusText.get().toStdString();
    const QImage frame(QDir(QDir(Folders::temporaryRoot()).filePath(QStringLiteral("ZANT-GIF-edit")))
                           .filePath(QStringLiteral("frame-%1-0.png").arg(token)));
    compare(frame, at100, "gif-frame");
    compare(frame, at181, "gif-frame");
    app.selectedModule = AppModule::editor;
    settle();

    // Merge All Layers.
    LayerOps::mergeAllLayers(editor);
    settle();
    ASSERT_TRUE(editor.text().textLayers->empty());
    const QImage merged = editor.processor.makeCGImage(*editor.currentSourceImage(), 30000);
    compare(merged, at100, "merge");
    compare(merged, at181, "merge");
}
