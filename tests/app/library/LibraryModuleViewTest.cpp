/*
 * Drives the library screen as a user would and checks its effect on the real editor. The fixture
 * builds a LibraryModuleView over a sticker store in a temporary folder with its own UserDefaults
 * file and a full AppViewModel, so clicking an item reaches the editor's layers, pixels, undo
 * history, status text and selected module. Helpers choose a list row, click a grid cell, write a
 * sticker PNG and read a photo pixel. After each action, `settle` pumps events so that queued
 * signals and layout take effect before anything is checked. The member order matters: the view is
 * destroyed before the app, the store and the defaults it uses.
 */
#include "app/library/view/LibraryModuleView.h"

#include "app/editor/layers/LayersPart.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/library/ContentArt.h"
#include "app/library/ContentLibrary.h"
#include "app/library/ops/LibraryBrowser.h"
#include "app/library/view/LibraryItemGrid.h"
#include "app/library/view/LibraryPackList.h"
#include "app/library/view/MyStickersPage.h"
#include "app/shell/AppViewModel.h"
#include "platform/imaging/RenderContext.h"
#include "platform/system/UserDefaults.h"
#include "TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The library screen over a sticker folder of its own and the program's
// real root state, so placing reaches the real editor.
class LibraryScreen : public ::testing::Test {
protected:
    // The defaults must exist before the store, which takes them by reference, and the module is
    // set to library before the view is built.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("UserStickers"));
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.json")));
        store = std::make_unique<UserStickerStore>(folder, *defaults);
        app.selectedModule = AppModule::library;
        // The app object is passed as both of the view's last two arguments.
        view = std::make_unique<LibraryModuleView>(*store, app, app);
        // A fixed size sets how many grid cells fit on screen, and DrawsOnlyTheCellsInView counts
        // on that.
        view->resize(1000, 700);
        view->show();
        settle();
    }
    void settle() {
        // A few passes let events posted during earlier passes run as well.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    void putSticker(const QString& name, QColor colour = QColor(200, 40, 30)) {
        QDir().mkpath(folder);
        // A 40 × 20 picture; the place test checks for a layer 40 pixels wide.
        QImage img(40, 20, QImage::Format_ARGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(QDir(folder).filePath(name), "PNG"));
    }
    void choose(const QString& packID) {
        LibraryPackList* list = view->packList();
        // rowOf gives a negative row for an unknown id, and the assertion stops the test there.
        const int row = list->rowOf(packID);
        ASSERT_GE(row, 0) << packID.toStdString();
        list->setCurrentRow(row);
        settle();
    }
    void clickItem(int index) {
        LibraryItemGrid* grid = view->itemGrid();
        // The click goes to the viewport, the widget that receives mouse events, at the centre of
        // the cell's rectangle.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(index).center());
        settle();
    }
    ImageEditorViewModel& editor() { return *app.editor; }
    const std::vector<CanvasImageLayer>& layers() { return editor().layers().imageLayers.get(); }
    std::array<std::uint8_t, 4> photoPixel(double x, double y) {
        // Reads an RGBA8 pixel of the current source image at image coordinates, after any pattern
        // has been applied.
        return editor().processor.context()->readPixel8(*editor().currentSourceImage(), imaging::Point{x, y});
    }

    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<UserStickerStore> store;
    AppViewModel app;
    std::unique_ptr<LibraryModuleView> view;
};

TEST_F(LibraryScreen, OpensOnPearlPatternsWithTheLibrarysTotal) {
    LibraryPackList* list = view->packList();
    EXPECT_EQ(list->currentRow(), list->rowOf(QStringLiteral("pearl-patterns")));
    LibraryItemGrid* grid = view->itemGrid();
    // The pearl pack's 17 items, titled from 1 to 17.
    ASSERT_EQ(grid->itemCount(), 17);
    EXPECT_EQ(grid->titleAt(0), QStringLiteral("Pearl Patterns 1"));
    EXPECT_EQ(grid->titleAt(16), QStringLiteral("Pearl Patterns 17"));
    EXPECT_EQ(view->totalLabel()->text(), QStringLiteral("1397 original generated assets"));
    EXPECT_FALSE(view->addButton()->isVisible()) << "\"Add PNG…\" belongs to My Stickers";

    // The list: "My Stickers" with its count, then "Packs" in catalogue order.
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"My Stickers", ""},        {"My Stickers", "0 PNG"},      {"Packs", ""},
        {"Pearl Patterns", "17 items"}, {"Traditional Figures", "267 items"}, {"Seal Stickers", "396 items"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(list->rowTitle(int(i)), QString::fromUtf8(rows[i].first)) << i;
        EXPECT_EQ(list->rowCaption(int(i)), QString::fromUtf8(rows[i].second)) << i;
    }
    // Three fixed rows plus one per catalogue pack, with the last pack ending the list.
    EXPECT_EQ(list->count(), 3 + 11);
    EXPECT_EQ(list->rowTitle(list->count() - 1), QStringLiteral("Bread Stickers"));
}

TEST_F(LibraryScreen, MyStickersShowsTheStoresFilesOrTheEmptyState) {
    // The My Stickers entry shows the add button and the store's page instead of the item grid.
    choose(LibraryBrowser::myStickersEntry().id);
    EXPECT_TRUE(view->browser().showMyStickers.get());
    EXPECT_TRUE(view->addButton()->isVisible());
    EXPECT_EQ(view->addButton()->text(), QStringLiteral("Add PNG…"));
    EXPECT_TRUE(view->myStickers()->showsEmptyState());
    auto* none = view->myStickers()->findChild<QLabel*>(QStringLiteral("library.noStickers"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), QStringLiteral("No custom stickers yet"));
    EXPECT_NE(view->myStickers()->findChild<QPushButton*>(QStringLiteral("library.addPNG.empty")), nullptr);

    // Files written behind the store's back appear only after the browser's reload.
    for (const char* name : {"a.png", "b.png", "c.png"}) putSticker(QString::fromLatin1(name));
    view->browser().reload();
    settle();
    EXPECT_EQ(view->packList()->rowCaption(1), QStringLiteral("3 PNG"));
    EXPECT_FALSE(view->myStickers()->showsEmptyState());
    EXPECT_EQ(view->myStickers()->cellCount(), 3);

    // Choosing the last pack again brings its items back.
    choose(QStringLiteral("pearl-patterns"));
    EXPECT_FALSE(view->addButton()->isVisible());
    EXPECT_EQ(view->itemGrid()->itemCount(), 17);
}

TEST_F(LibraryScreen, MyStickersFillTheRowOnFirstDisplay) {
    // The stickers exist before the page is first shown; the checks confirm that the first layout
    // already uses the screen width.
    for (int i = 0; i < 6; ++i) putSticker(QStringLiteral("s%1.png").arg(i));
    view->browser().reload();
    settle();
    choose(LibraryBrowser::myStickersEntry().id);
    ASSERT_EQ(view->myStickers()->cellCount(), 6);
    const QWidget* first = view->myStickers()->cell(0);
    const QWidget* second = view->myStickers()->cell(1);
    EXPECT_EQ(second->y(), first->y()) << "side by side, not one column";
    EXPECT_GT(second->x(), first->x() + first->width() / 2);
}

TEST_F(LibraryScreen, StickerItemsBecomeALayerOrAskForAPhoto) {
    choose(QStringLiteral("seal-stickers"));
    ASSERT_EQ(view->itemGrid()->itemCount(), 396);
    EXPECT_EQ(view->itemGrid()->titleAt(395), QStringLiteral("Seal Stickers 396"));

    // No photo: the editor says so, and still comes to the front.
    clickItem(0);
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Open a photo first"));
    EXPECT_EQ(app.selectedModule.get(), AppModule::editor);
    EXPECT_TRUE(layers().empty());

    // The first click moved the app to the editor, so it is set back before the second click.
    app.selectedModule = AppModule::library;
    editor().createBlankCanvas(1000, 600, true);
    clickItem(0);
    ASSERT_EQ(layers().size(), 1u);
    const CanvasImageLayer& layer = layers().front();
    // The layer is centred at 0.5 on both axes and scaled to 0.22, and its pixels are the picture
    // drawn at 256 pixels.
    EXPECT_DOUBLE_EQ(layer.positionX, 0.5);
    EXPECT_DOUBLE_EQ(layer.positionY, 0.5);
    EXPECT_DOUBLE_EQ(layer.scaleX, 0.22);
    EXPECT_EQ(layer.pixels.extent().width, 256) << "the picture drawn at the placing size";
    EXPECT_EQ(editor().statusText.get(),
              QStringLiteral("Image layer on canvas \u2014 drag \u00B7 resize \u00B7 rotate \u00B7 right-click to merge"));
    EXPECT_EQ(app.selectedModule.get(), AppModule::editor);
}

TEST_F(LibraryScreen, APatternCoversThePhotoAsOneUndoStep) {
    // No photo: nothing changes and the library stays.
    clickItem(0);
    EXPECT_EQ(app.selectedModule.get(), AppModule::library);
    EXPECT_FALSE(editor().hasImage());
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Open a photo first"));

    editor().createBlankCanvas(900, 500, true);
    // A red channel of 255 shows the canvas starts white, which the corner check below tells apart
    // from the pattern ground.
    ASSERT_EQ(photoPixel(450, 250)[0], 255);
    // Undo may already be available after the canvas is created, so the earlier state is saved for
    // comparison after the undo.
    const bool couldUndo = editor().canUndo.get();
    clickItem(0);
    EXPECT_EQ(app.selectedModule.get(), AppModule::editor);
    // The pattern is stretched over the existing canvas size of 900 × 500.
    EXPECT_EQ(editor().imagePixelSize(), QSizeF(900, 500)) << "stretched over the photo, not resized";
    EXPECT_TRUE(editor().canUndo.get());
    // Pattern 0 is a 4 × 4 grid of ellipses on the opaque ground: the corner
    // between shapes shows the ground, never the white photo.
    const std::array<std::uint8_t, 4> corner = photoPixel(2, 2);
    const QColor ground = ContentArt::patternGround();
    EXPECT_NEAR(corner[0], ground.red(), 3);
    EXPECT_NEAR(corner[1], ground.green(), 3);
    EXPECT_EQ(corner[3], 255);

    // A single undo must restore both the white pixel and the earlier undo state, showing that the
    // pattern was one step.
    editor().undo();
    EXPECT_EQ(photoPixel(2, 2)[0], 255) << "one step back is the white photo";
    EXPECT_EQ(editor().canUndo.get(), couldUndo);
}

TEST_F(LibraryScreen, SetAsMainMovesTheStarAndPlaceAddsTheFile) {
    putSticker(QStringLiteral("a.png"));
    putSticker(QStringLiteral("b.png"), QColor(20, 90, 220));
    // The fixture's store is reloaded directly here, and the view is first shown afterwards by
    // `choose`.
    store->reload();
    ASSERT_EQ(store->stickers.get().size(), 2u);
    // Stickers are listed by name, so the front one is a.png.
    store->setMain(store->stickers.get().front());
    choose(LibraryBrowser::myStickersEntry().id);
    auto starOn = [this](int cell) {
        // The star is read from the `isMain` property on the cell's picture label.
        QLabel* picture = view->myStickers()->cell(cell)->findChild<QLabel*>();
        return picture && picture->property("isMain").toBool();
    };
    ASSERT_EQ(view->myStickers()->cellCount(), 2);
    EXPECT_TRUE(starOn(0));
    EXPECT_FALSE(starOn(1));

    auto* menuButton = view->myStickers()->cell(1)->findChild<QToolButton*>(QStringLiteral("library.sticker.menu"));
    ASSERT_NE(menuButton, nullptr);
    const QList<QAction*> actions = menuButton->menu()->actions();
    // The cell's menu holds exactly these two actions, in this order.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Set as Main"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Delete"));
    actions[0]->trigger();
    settle();
    EXPECT_FALSE(starOn(0));
    EXPECT_TRUE(starOn(1));

    editor().createBlankCanvas(800, 800, true);
    auto* place = view->myStickers()->cell(1)->findChild<QPushButton*>(QStringLiteral("library.sticker.place"));
    ASSERT_NE(place, nullptr);
    // The placed layer keeps the file's 40-pixel width, and the app switches to the editor.
    place->click();
    ASSERT_EQ(layers().size(), 1u);
    EXPECT_EQ(layers().front().pixels.extent().width, 40);
    EXPECT_EQ(app.selectedModule.get(), AppModule::editor);

    // Delete goes at once, without asking.
    auto* firstMenu = view->myStickers()->cell(0)->findChild<QToolButton*>(QStringLiteral("library.sticker.menu"));
    // Triggering Delete removes the file and the cell with no dialog in between.
    firstMenu->menu()->actions()[1]->trigger();
    settle();
    EXPECT_EQ(view->myStickers()->cellCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("a.png"))));
}

TEST_F(LibraryScreen, DrawsOnlyTheCellsInView) {
    // picturesDrawn is a running total shared by all grids, so only the difference counts here.
    const qint64 before = LibraryItemGrid::picturesDrawn();
    // A pack no other case here shows, so none of its pictures is kept yet.
    choose(QStringLiteral("grocery-stickers"));
    // grab paints the view once, which draws the visible cells.
    view->grab();
    const qint64 drawn = LibraryItemGrid::picturesDrawn() - before;
    EXPECT_GT(drawn, 0);
    // Fewer than half of the pack's pictures count as one screenful.
    EXPECT_LT(drawn, 184 / 2) << "a screenful, not the whole pack";

    const QImage shot = view->grab().toImage();
    ASSERT_TRUE(shot.save(TestPaths::buildDir() + QStringLiteral("/library-grocery-stickers.png")));
    choose(QStringLiteral("pearl-patterns"));
    ASSERT_TRUE(view->grab().toImage().save(TestPaths::buildDir() + QStringLiteral("/library-pearl-patterns.png")));
}

}  // namespace
