/*
 * Tests the sticker insert panel. A pack picker lists the built-in sticker packs, and a grid shows
 * at most 120 items of the chosen pack; tapping one places it as a new image layer. A strip lists
 * the user's own stickers, taken from a UserStickerStore kept in a temporary folder, and
 * UserDefaults records which of them is the main one. The fixture builds the store in SetUp but
 * leaves building the panel to make(). That lets each test prepare files, defaults or a photo
 * first. The panel holds a raw pointer to the store, so it is destroyed before the store.
 */
#include "app/editor/layers/StickerGridView.h"
#include "app/editor/layers/StickerInsertPanel.h"

#include "app/core/KVTheme.h"
#include "app/editor/panels/PanelStyle.h"

#include "../panels/PanelTestSupport.h"
#include "app/editor/layers/LayersPart.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace {

class StickerPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("UserStickers"));
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.json")));
        // The store keeps a reference to the defaults, which must therefore live at least as long
        // as the store.
        store = std::make_unique<UserStickerStore>(folder, *defaults);
    }
    void TearDown() override {
        panel.reset();
        store.reset();
        PanelTest::TearDown();
    }
    // The panel is 900 px tall, so the strip and part of the grid fit in one view.
    StickerInsertPanel& make() {
        panel = std::make_unique<StickerInsertPanel>(app->editorScreen(), nullptr, store.get());
        panel->resize(320, 900);
        return *panel;
    }
    // The file is written straight into the folder behind the store's back. The store only sees it
    // after reload() or after the panel is shown.
    void putSticker(const QString& name, int w, int h, QColor colour) {
        QDir().mkpath(folder);
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(QDir(folder).filePath(name)));
    }
    std::size_t layerCount() { return editor().layers().imageLayers->size(); }
    const CanvasImageLayer& lastLayer() { return editor().layers().imageLayers->back(); }

    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<UserStickerStore> store;
    std::unique_ptr<StickerInsertPanel> panel;
};

// Status text that a successful placement leaves behind.
const QString kPlaced = QStringLiteral("Image layer on canvas — drag · resize · rotate · right-click to merge");

}  // namespace

// There are 10 packs, starting with "traditional-figures". The pattern pack is kept out of the
// picker even though it is still used as a fallback.
TEST_F(StickerPanel, StartsOnTheFirstStickerPackAndListsOnlyStickerPacks) {
    make();
    EXPECT_EQ(panel->packID(), QStringLiteral("traditional-figures"));
    ASSERT_EQ(panel->packPicker()->count(), 10);
    EXPECT_EQ(panel->packPicker()->itemText(0), QStringLiteral("Traditional Figures (267)"));
    EXPECT_EQ(panel->packPicker()->itemText(1), QStringLiteral("Seal Stickers (396)"));
    EXPECT_EQ(panel->packPicker()->findData(QStringLiteral("pearl-patterns")), -1) << "the pattern pack is never listed";
    EXPECT_EQ(panel->packPicker()->currentIndex(), 0);
}

TEST_F(StickerPanel, ThePackDecidesTheCountLineAndTheFirst120Items) {
    make();
    const struct {
        const char* packID;
        const char* count;
        std::size_t shown;
        const char* firstItem;
    } cases[] = {
        {"seal-stickers", "396 stickers · tap to place", 120, "seal-stickers-0"},
        {"beauty-stickers", "21 stickers · tap to place", 21, "beauty-stickers-0"},
        {"bread-stickers", "106 stickers · tap to place", 106, "bread-stickers-0"},
        // An id no pack has: the stand-by "Pearl Patterns" pack.
        {"no-such-pack", "17 stickers · tap to place", 17, "pearl-patterns-0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packID);
        panel->setPackID(QString::fromUtf8(c.packID));
        EXPECT_EQ(panel->countLabel()->text(), QString::fromUtf8(c.count));
        ASSERT_EQ(panel->grid()->items().size(), c.shown);
        EXPECT_EQ(panel->grid()->items().front().id, QString::fromLatin1(c.firstItem));
        EXPECT_EQ(panel->grid()->model()->rowCount(), int(c.shown));
    }
    // Choosing in the picker sets the pack.
    panel->packPicker()->setCurrentIndex(5);
    // In Qt, setCurrentIndex does not emit activated, so the test emits it to stand in for a
    // user's choice; index 5 is "sushi-stickers".
    emit panel->packPicker()->activated(5);
    EXPECT_EQ(panel->packID(), QStringLiteral("sushi-stickers"));
    EXPECT_EQ(panel->countLabel()->text(), QStringLiteral("99 stickers · tap to place"));
    // Setting the pack in code moves the picker too.
    panel->setPackID(QStringLiteral("dimsum-stickers"));
    EXPECT_EQ(panel->packPicker()->currentText(), QStringLiteral("Dimsum Stickers (48)")) << "the picker follows";
}

TEST_F(StickerPanel, ATappedCellPlacesItsStickerAsANewLayer) {
    openFlat(400, 300);
    make();
    panel->setPackID(QStringLiteral("seal-stickers"));
    panel->show();
    turn();
    const QRect cell = panel->grid()->cellRect(5);
    ASSERT_TRUE(cell.isValid());
    // Clicking the centre of cell 5 places its sticker at (0.5, 0.55) with scale 0.22 on both
    // axes, because the picture is square. The new layer becomes the active one, and the category
    // and pixel history are left unchanged.
    QTest::mouseClick(panel->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(layerCount(), 1u);
    const CanvasImageLayer& layer = lastLayer();
    EXPECT_DOUBLE_EQ(layer.positionX, 0.5);
    EXPECT_DOUBLE_EQ(layer.positionY, 0.55);
    EXPECT_DOUBLE_EQ(layer.scaleX, 0.22);
    EXPECT_DOUBLE_EQ(layer.scaleY, 0.22) << "a square picture";
    EXPECT_EQ(editor().layers().activeImageLayerID.get(), layer.id);
    EXPECT_EQ(editor().statusText.get(), kPlaced);
    EXPECT_EQ(app->editorScreen().editorCategory.get(), EditorCategory::edit) << "the panel changes no category";
    EXPECT_EQ(pixelSteps(), 0u) << "placing pushes no history of its own";
}

TEST_F(StickerPanel, WithoutAPhotoNothingPlacesAndTheLayerOperationSaysWhy) {
    putSticker(QStringLiteral("a.png"), 20, 10, Qt::red);
    store->reload();
    make();
    turn();
    // Without a photo the grid, Place Main and every strip button are disabled.
    EXPECT_FALSE(panel->grid()->isEnabled());
    EXPECT_FALSE(panel->placeMainButton()->isEnabled());
    ASSERT_EQ(panel->stripButtons().size(), 1);
    EXPECT_FALSE(panel->stripButtons().front()->isEnabled());
    // Calling placeItem directly gets past the disabled controls, so the refusal shown here comes
    // from the layer operation.
    panel->placeItem(0);
    EXPECT_EQ(layerCount(), 0u);
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Open a photo first"));

    openFlat();
    turn();
    EXPECT_TRUE(panel->grid()->isEnabled());
    EXPECT_TRUE(panel->placeMainButton()->isEnabled());
    EXPECT_TRUE(panel->stripButtons().front()->isEnabled());
    editor().clearDocument();
    turn();
    EXPECT_FALSE(panel->grid()->isEnabled()) << "closing the photo disables the placing controls";
}

TEST_F(StickerPanel, AnEmptyFolderShowsOnlyAddPNG) {
    make();
    panel->show();
    turn();
    // Only the Add PNG button shows while the folder is empty. The strip and Place Main stay
    // hidden.
    EXPECT_TRUE(panel->addPNGButton()->isVisible());
    EXPECT_FALSE(panel->placeMainButton()->isVisible());
    EXPECT_FALSE(panel->strip()->isVisible());
    EXPECT_TRUE(panel->stripButtons().isEmpty());
}

TEST_F(StickerPanel, PlaceMainFallsBackToTheFirstStickerAndPlacesItsFile) {
    putSticker(QStringLiteral("b.png"), 40, 40, Qt::blue);
    // With no main sticker set, the first in file-name order is used. That is a.png even though
    // b.png was written first.
    putSticker(QStringLiteral("a.png"), 200, 100, Qt::red);
    openFlat(400, 300);
    make();
    panel->show();
    turn();
    ASSERT_TRUE(panel->placeMainButton()->isVisible());
    panel->placeMainButton()->click();
    ASSERT_EQ(layerCount(), 1u);
    // The file as stored (200 × 100), not its thumbnail.
    EXPECT_DOUBLE_EQ(lastLayer().scaleX, 0.22);
    EXPECT_DOUBLE_EQ(lastLayer().scaleY, 0.11);
    EXPECT_EQ(lastLayer().pixels.extent().width, 200);
    EXPECT_DOUBLE_EQ(lastLayer().positionY, 0.55);
    EXPECT_EQ(editor().statusText.get(), kPlaced);

    // Once the main sticker's file no longer decodes, the button goes away.
    QFile::resize(QDir(folder).filePath(QStringLiteral("a.png")), 10);
    store->reload();
    turn();
    EXPECT_FALSE(panel->placeMainButton()->isVisible());
}

TEST_F(StickerPanel, TheStripPlacesSetsMainAndDeletes) {
    putSticker(QStringLiteral("a.png"), 30, 30, Qt::red);
    putSticker(QStringLiteral("b.png"), 60, 30, Qt::green);
    openFlat(400, 300);
    make();
    panel->show();
    turn();
    ASSERT_TRUE(panel->strip()->isVisible());
    QList<QPushButton*> buttons = panel->stripButtons();
    ASSERT_EQ(buttons.size(), 2);
    // The tooltip is the file name without its extension.
    EXPECT_EQ(buttons[1]->toolTip(), QStringLiteral("b")) << "file-name order";

    buttons[1]->click();
    ASSERT_EQ(layerCount(), 1u);
    // b.png is 60×30, so its height scale is 0.22 × 30 / 60 = 0.11.
    EXPECT_DOUBLE_EQ(lastLayer().scaleY, 0.11);

    // The context menu: "Set as Main" then "Delete".
    ASSERT_EQ(buttons[1]->actions().size(), 2);
    EXPECT_EQ(buttons[1]->actions()[0]->text(), QStringLiteral("Set as Main"));
    EXPECT_EQ(buttons[1]->actions()[1]->text(), QStringLiteral("Delete"));
    // "Set as Main" writes the file name under mainIDKey in the defaults.
    buttons[1]->actions()[0]->trigger();
    EXPECT_EQ(defaults->string(QString::fromLatin1(UserStickerStore::mainIDKey)), QStringLiteral("b.png"));
    turn();
    // The main sticker's button is drawn on the accent colour at 25 % opacity.
    EXPECT_TRUE(panel->stripButtons()[1]->styleSheet().contains(PanelStyle::rgba(KVTheme::withOpacity(KVTheme::accent(), 0.25))))
        << "the main sticker's ground is the accent";
    panel->placeMain();
    EXPECT_DOUBLE_EQ(lastLayer().scaleY, 0.11) << "Place Main places b";

    // Deleting removes the file and, because it was the main sticker, the main-sticker key as
    // well.
    panel->stripButtons()[1]->actions()[1]->trigger();
    turn();
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("b.png"))));
    EXPECT_FALSE(defaults->contains(QString::fromLatin1(UserStickerStore::mainIDKey)));
    ASSERT_EQ(panel->stripButtons().size(), 1);
    EXPECT_EQ(panel->stripButtons()[0]->toolTip(), QStringLiteral("a"));
}

TEST_F(StickerPanel, AddPNGImportsThePickedFilesIntoTheStrip) {
    const QString picked = dir.filePath(QStringLiteral("balloon.png"));
    QImage balloon(30, 40, QImage::Format_ARGB32);
    balloon.fill(Qt::magenta);
    ASSERT_TRUE(balloon.save(picked));
    // The injected runner returns the picked file instead of opening a dialog. It is cleared right
    // after the click, so later tests get the default runner.
    UserStickerStore::setPanelRunner(
        [picked](QFileDialog&) -> std::optional<QList<QUrl>> { return QList<QUrl>{QUrl::fromLocalFile(picked)}; });
    make();
    panel->show();
    turn();
    panel->addPNGButton()->click();
    UserStickerStore::setPanelRunner({});
    turn();
    ASSERT_EQ(panel->stripButtons().size(), 1);
    EXPECT_EQ(panel->stripButtons()[0]->toolTip(), QStringLiteral("balloon"));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("balloon.png"))));
    EXPECT_TRUE(panel->placeMainButton()->isVisible()) << "the only sticker is the main one";
    // The import copies the file into the folder under its own name, and the panel sets no status.
    EXPECT_TRUE(editor().statusText.get().isEmpty()) << "the panel reports nothing itself";
}

TEST_F(StickerPanel, TheStripFollowsTheStoreAndShowingThePanelRereadsTheFolder) {
    make();
    panel->show();
    turn();
    EXPECT_TRUE(panel->stripButtons().isEmpty());
    // A file imported elsewhere (the Library) shows here too.
    putSticker(QStringLiteral("src.png"), 8, 8, Qt::yellow);
    // Importing a file that already sits in the folder leaves two entries: the original and the
    // imported one.
    ASSERT_TRUE(store->importFile(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("src.png")))).has_value());
    turn();
    EXPECT_EQ(panel->stripButtons().size(), 2);

    // Changed behind the store's back: seen the next time the panel is shown.
    putSticker(QStringLiteral("zz.png"), 8, 8, Qt::yellow);
    // Hiding and showing the panel makes it reread the folder and pick up zz.png.
    panel->hide();
    panel->show();
    turn();
    EXPECT_EQ(panel->stripButtons().size(), 3);
}

TEST_F(StickerPanel, OpenLibrarySwitchesModuleAndLeavesTheEditorAlone) {
    openFlat(400, 300);
    app->editorScreen().editorCategory = EditorCategory::sticker;
    make();
    // A layer is placed first, so the test can show that switching to the library keeps that
    // layer, the document and the sticker category.
    panel->placeItem(0);
    panel->openLibraryButton()->click();
    EXPECT_EQ(app->selectedModule.get(), AppModule::library);
    EXPECT_EQ(app->editorScreen().editorCategory.get(), EditorCategory::sticker);
    EXPECT_EQ(layerCount(), 1u);
    EXPECT_TRUE(editor().hasDocument());
}

TEST_F(StickerPanel, OnlyTheCellsInViewDrawTheirPictures) {
    putSticker(QStringLiteral("cherry.png"), 40, 40, QColor(220, 30, 60));
    putSticker(QStringLiteral("lime.png"), 80, 40, QColor(120, 220, 40));
    defaults->setString(QString::fromLatin1(UserStickerStore::mainIDKey), QStringLiteral("lime.png"));
    store->reload();
    openFlat();
    make();
    // Pictures are kept for the run: a pack no other test here shows.
    panel->setPackID(QStringLiteral("grocery-stickers"));
    const qint64 before = StickerGridView::previewsDrawn();
    const QImage shot = shoot(*panel, QStringLiteral("sticker"));
    const qint64 drawn = StickerGridView::previewsDrawn() - before;
    EXPECT_GT(drawn, 0);
    // Fewer than 120 drawn means only the visible cells drew their pictures.
    EXPECT_LT(drawn, 120) << "the grid is lazy";
    // Showing the panel again draws nothing new.
    const qint64 again = StickerGridView::previewsDrawn();
    // Repainting the viewport reuses the cached previews, so the counter does not move.
    panel->grid()->viewport()->repaint();
    EXPECT_EQ(StickerGridView::previewsDrawn(), again);

    // The picture: the accent title and coloured stickers in the grid.
    const QRect gridArea = panel->grid()->geometry();
    int colourful = 0;
    for (int y = gridArea.top(); y < gridArea.bottom(); y += 2)
        for (int x = gridArea.left(); x < gridArea.right(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            // A sampled pixel counts as colourful when its brightest and dimmest channels differ
            // by more than 60. Only every second pixel in each direction is sampled.
            colourful += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60;
        }
    EXPECT_GT(colourful, 500);
}
