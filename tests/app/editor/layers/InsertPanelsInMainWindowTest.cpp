// The sticker, image and magnifier panels in the program's own main window:
// chosen from the category strip, used with the mouse, the result on the canvas.
#include "../canvas/CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/layers/ImageInsertPanel.h"
#include "app/editor/layers/MagnifierInsertPanel.h"
#include "app/editor/layers/StickerGridView.h"
#include "app/editor/layers/StickerInsertPanel.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/panels/EditorWorkspaceView.h"
#include "app/editor/panels/PanelDoubleSlider.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/tasks/Clock.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/tools/ToolsPart.h"
#include "support/MainWindowLook.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

struct InsertWindow : ::testing::Test {
    ManualClock clock;
    // Declared before window, which is created from it; members initialise in declaration order.
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    QTemporaryDir dir;
    AppViewModel& app = delegate.appModel();
    ImageEditorViewModel& editor = *app.editor;
    QString stickerFile;

    // A 1500 × 1000 photo is saved into the temporary folder and opened through the content view,
    // and the editor is waited on before the window settles.
    void SetUp() override {
        showMainWindowForTest(*window, QSize(1400, 900));
        const QString path = dir.filePath(QStringLiteral("harbour.png"));
        testPhoto(1500, 1000).save(path);
        content()->openURL(QUrl::fromLocalFile(path));
        editor.waitUntilIdle();
        settle();
    }
    void TearDown() override {
        // Clears any panel runner a test set, deletes the user sticker if one was written, and
        // reloads the sticker store so later tests do not see it.
        FileHandlingManager::setPanelRunner({});
        if (!stickerFile.isEmpty()) QFile::remove(stickerFile);
        UserStickerStore::shared().reload();
    }
    // The window's central widget as a ContentView; qobject_cast gives null if it is of another
    // type.
    ContentView* content() const { return qobject_cast<ContentView*>(window->centralWidget()); }
    void settle() {
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }
    // Clicks the workspace's button for the category and, once events have run, returns the first
    // child panel of the wanted type; null when the workspace or the panel is not found.
    template <typename Panel>
    Panel* chooseCategory(EditorCategory category) {
        auto* workspace = window->findChild<EditorWorkspaceView*>();
        if (!workspace) return nullptr;
        workspace->categoryButton(category)->click();
        settle();
        return window->findChild<Panel*>();
    }
    QImage shot(const QString& name) {
        settle();
        const QImage image = window->grab().toImage();
        image.save(shotPath(name));
        return image;
    }
    std::size_t layers() const { return editor.layers().imageLayers->size(); }
};

}  // namespace

TEST_F(InsertWindow, StickersArePlacedFromTheGridAndTheUserStrip) {
    // One sticker of the user's own, as if imported earlier.
    QDir().mkpath(UserStickerStore::standardDirectory());
    stickerFile = QDir(UserStickerStore::standardDirectory()).filePath(QStringLiteral("kite.png"));
    // A 120 × 80 orange ellipse on transparency, written into the user sticker folder before the
    // panel is opened.
    QImage kite(120, 80, QImage::Format_ARGB32);
    kite.fill(Qt::transparent);
    {
        QPainter p(&kite);
        p.setBrush(QColor(250, 180, 20));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0, 0, 120, 80));
    }
    ASSERT_TRUE(kite.save(stickerFile));

    auto* panel = chooseCategory<StickerInsertPanel>(EditorCategory::sticker);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(app.editorScreen().editorCategory.get(), EditorCategory::sticker);
    ASSERT_EQ(panel->stripButtons().size(), 1) << "the panel reread the sticker folder when shown";

    // Pick the seal pack and tap its third cell.
    panel->packPicker()->setCurrentIndex(panel->packPicker()->findData(QStringLiteral("seal-stickers")));
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // test emits it to load the pack as a pick would.
    emit panel->packPicker()->activated(panel->packPicker()->currentIndex());
    settle();
    // Four columns across the panel: the fifth item starts the second row.
    EXPECT_EQ(panel->grid()->cellRect(3).top(), panel->grid()->cellRect(0).top());
    EXPECT_GT(panel->grid()->cellRect(4).top(), panel->grid()->cellRect(0).top());
    const QRect cell = panel->grid()->cellRect(2);
    // Clicks the centre of cell 2, the third sticker, in the grid viewport's coordinates.
    QTest::mouseClick(panel->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    settle();
    ASSERT_EQ(layers(), 1u);
    EXPECT_EQ(editor.statusText(), QStringLiteral("Image layer on canvas — drag · resize · rotate · right-click to merge"));

    QTest::mouseClick(panel->stripButtons().front(), Qt::LeftButton);
    settle();
    ASSERT_EQ(layers(), 2u);
    // The user sticker keeps its 120 × 80 aspect: width scale 0.22 times 80 / 120, about 0.147,
    // since both scales are fractions of canvas width.
    EXPECT_DOUBLE_EQ(editor.layers().imageLayers->back().scaleY, 0.22 * 80 / 120);

    // Both layers stand on the canvas: kite orange where the second was placed.
    const QImage image = shot(QStringLiteral("insert-window-stickers.png"));
    auto* canvas = window->findChild<ImageCanvasView*>();
    ASSERT_NE(canvas, nullptr);
    const QRectF d = canvas->geometry().displayRect();
    // The point at half the width and 55 % of the height of the shown photo, mapped from canvas to
    // window coordinates because the shot is of the whole window.
    const QPoint centre = canvas->mapTo(window.get(), QPointF(d.x() + 0.5 * d.width(), d.y() + 0.55 * d.height()).toPoint());
    const QColor c = image.pixelColor(centre);
    EXPECT_GT(c.red(), 200);
    EXPECT_NEAR(c.green(), 180, 40);
    EXPECT_LT(c.blue(), 90);
}

TEST_F(InsertWindow, ALoupeIsBakedInAndAPictureInserted) {
    auto* magnifier = chooseCategory<MagnifierInsertPanel>(EditorCategory::magnifier);
    ASSERT_NE(magnifier, nullptr);
    // Calling QSlider::setValue by qualified name runs the base slider's own setter; at the
    // slider's maximum the zoom reads 4.0.
    magnifier->zoomSlider()->QSlider::setValue(magnifier->zoomSlider()->maximum());
    settle();
    EXPECT_DOUBLE_EQ(editor.tools().magnifierZoom.get(), 4.0);
    const QImage before = shot(QStringLiteral("insert-window-before-magnifier.png"));
    // Placing the loupe adds one step to the image undo stack rather than a layer, so the layer
    // count checked later counts only the inserted picture.
    const std::size_t steps = editor.history().imageUndoStack.size();
    QTest::mouseClick(magnifier->placeButton(), Qt::LeftButton);
    editor.waitUntilIdle();
    settle();
    EXPECT_EQ(editor.history().imageUndoStack.size(), steps + 1);
    EXPECT_EQ(editor.statusText(), QStringLiteral("Magnifier ×4.0"));
    const QImage after = shot(QStringLiteral("insert-window-magnifier.png"));
    // The middle of the photo changed; its corner did not.
    auto* canvas = window->findChild<ImageCanvasView*>();
    ASSERT_NE(canvas, nullptr);
    const QRectF d = canvas->geometry().displayRect();
    auto atPhoto = [&](double x, double y) {
        return canvas->mapTo(window.get(), QPointF(d.x() + x * d.width(), d.y() + y * d.height()).toPoint());
    };
    int changed = 0;
    // Eleven points on a short slanted line through the photo's middle, x from −20 to +20 in steps
    // of 4 and y half that; more than five must differ once the loupe is baked in.
    for (int i = -20; i <= 20; i += 4) changed += before.pixelColor(atPhoto(0.5, 0.5) + QPoint(i, i / 2)) != after.pixelColor(atPhoto(0.5, 0.5) + QPoint(i, i / 2));
    EXPECT_GT(changed, 5);
    // Near the bottom-right corner nothing may change.
    EXPECT_EQ(before.pixelColor(atPhoto(0.95, 0.9)), after.pixelColor(atPhoto(0.95, 0.9)));

    const QString picture = dir.filePath(QStringLiteral("boat.png"));
    QImage boat(400, 200, QImage::Format_ARGB32);
    boat.fill(QColor(30, 160, 220));
    ASSERT_TRUE(boat.save(picture));
    // The panel runner answers the file dialog with the boat picture's URL, so no dialog waits for
    // a user.
    FileHandlingManager::setPanelRunner(
        [picture](QFileDialog&) -> std::optional<QList<QUrl>> { return QList<QUrl>{QUrl::fromLocalFile(picture)}; });
    auto* image = chooseCategory<ImageInsertPanel>(EditorCategory::image);
    ASSERT_NE(image, nullptr);
    QTest::mouseClick(image->insertButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(layers(), 1u);
    EXPECT_EQ(editor.statusText(), QStringLiteral("Inserted boat.png as layer"));
    const QImage inserted = shot(QStringLiteral("insert-window-image.png"));
    // The picture is one solid colour, so its exact colour is expected at the photo's middle.
    EXPECT_EQ(inserted.pixelColor(atPhoto(0.5, 0.5)), QColor(30, 160, 220)) << "the picture over the middle";
}
