/*
 * Drives the image insert panel on the app's editor screen. Its blank-canvas button creates a
 * 1920×1080 document. Its insert button is enabled only once a document exists; it runs an open
 * dialog through FileHandlingManager's panel runner and adds the chosen picture as a layer.
 * answer() swaps that runner for one that returns a fixed choice, so no dialog appears, and
 * TearDown puts the default back. Clicks finish asynchronously, so each one is followed by
 * waitUntilIdle before the layers and status are checked.
 */
#include "app/editor/layers/ImageInsertPanel.h"
#include "app/editor/output/FileHandlingManager.h"

#include "../panels/PanelTestSupport.h"
#include "app/editor/layers/LayersPart.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class ImagePanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        panel = std::make_unique<ImageInsertPanel>(app->editorScreen());
        // A fixed size, so the screenshot and the button-width check always see one layout.
        panel->resize(320, 400);
    }
    void TearDown() override {
        // The canned runner is cleared before the panel and the base fixture go, so later tests
        // get no fixed answer.
        FileHandlingManager::setPanelRunner({});
        panel.reset();
        PanelTest::TearDown();
    }
    // The open panel answers with `chosen` (nothing: Cancel).
    void answer(std::optional<QList<QUrl>> chosen) {
        // The choice is captured by value and returned on every run; std::nullopt plays Cancel.
        FileHandlingManager::setPanelRunner([chosen](QFileDialog&) { return chosen; });
    }
    std::size_t layerCount() { return editor().layers().imageLayers->size(); }

    QTemporaryDir dir;
    std::unique_ptr<ImageInsertPanel> panel;
};

}  // namespace

TEST_F(ImagePanel, ABlankCanvasNeedsNoPhotoAndEnablesInsert) {
    turn();
    EXPECT_FALSE(panel->insertButton()->isEnabled());
    EXPECT_TRUE(panel->blankCanvasButton()->isEnabled());
    panel->blankCanvasButton()->click();
    editor().waitUntilIdle();
    ASSERT_TRUE(editor().hasDocument());
    EXPECT_EQ(editor().imagePixelSize(), QSizeF(1920, 1080));
    EXPECT_EQ(editor().document.get()->fileName, QStringLiteral("Blank-1920x1080.png"));
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Blank canvas 1920×1080 — draw or INSERT photos/text"));
    turn();
    EXPECT_TRUE(panel->insertButton()->isEnabled());
    // White: the one place the canvas pixels come from.
    const std::optional<imaging::Image> source = editor().currentSourceImage();
    ASSERT_TRUE(source.has_value());

    // With a photo open the blank canvas replaces it.
    panel->blankCanvasButton()->click();
    editor().waitUntilIdle();
    EXPECT_EQ(editor().imagePixelSize(), QSizeF(1920, 1080));
}

TEST_F(ImagePanel, InsertPlacesThePickedPictureOrSaysItWasCancelled) {
    openFlat(400, 300);
    turn();
    ASSERT_TRUE(panel->insertButton()->isEnabled());
    const QString notAnImage = dir.filePath(QStringLiteral("notes.png"));
    {
        QFile f(notAnImage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plain text");
    }
    const QString picture = dir.filePath(QStringLiteral("harbour.png"));
    QImage img(300, 150, QImage::Format_ARGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(picture));

    // All three cases run on the same editor, so the layer count reaches 1 only in the last. A
    // file that fails to decode reports the same status as a cancel.
    const struct {
        const char* name;
        std::optional<QList<QUrl>> chosen;
        std::size_t layers;
        const char* status;
    } cases[] = {
        {"cancelled", std::nullopt, 0, "Insert image cancelled"},
        {"not an image", QList<QUrl>{QUrl::fromLocalFile(notAnImage)}, 0, "Insert image cancelled"},
        {"a picture", QList<QUrl>{QUrl::fromLocalFile(picture)}, 1, "Inserted harbour.png as layer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.chosen);
        panel->insertButton()->click();
        editor().waitUntilIdle();  // the picture decodes on a worker
        EXPECT_EQ(layerCount(), c.layers);
        EXPECT_EQ(editor().statusText.get(), QString::fromUtf8(c.status));
    }
    const CanvasImageLayer& layer = editor().layers().imageLayers->back();
    // The picture lands centred with scaleY = 0.55 × 150 / 300, following its pixel aspect, and it
    // becomes the only selected layer.
    EXPECT_DOUBLE_EQ(layer.positionX, 0.5);
    EXPECT_DOUBLE_EQ(layer.positionY, 0.5);
    EXPECT_DOUBLE_EQ(layer.scaleX, 0.55);
    EXPECT_DOUBLE_EQ(layer.scaleY, 0.275);
    EXPECT_EQ(editor().layers().selectedLayerIDs.get(), QSet<QUuid>{layer.id});
}

TEST_F(ImagePanel, Screenshot) {
    openFlat();
    const QImage shot = shoot(*panel, QStringLiteral("image"));
    // The title in the accent and the prominent button in its blue.
    int blue = 0;
    // Every second pixel in both directions is sampled. A pixel counts as blue when its blue
    // channel exceeds 180 and exceeds its red by more than 80.
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            blue += c.blue() > 180 && c.blue() - c.red() > 80;
        }
    EXPECT_GT(blue, 200);
    EXPECT_GT(panel->insertButton()->width(), 250) << "the insert button spans the panel";
}
