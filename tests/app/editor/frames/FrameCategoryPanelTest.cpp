/*
 * Drives a FrameCategoryPanel built on the app's editor screen through clicks and direct calls,
 * and checks both directions of its binding to the editor. Tile taps write looks().selectedFrame
 * and a live frame preview. Changes to selectedFrame or to the document move the tile highlight
 * and the Apply button's enabled state. The FramePanel fixture builds and shows a fresh panel for
 * each test. openPhoto loads a synthetic photo and waits for its render, and the tests call turn()
 * after editor changes before reading widget state. Tab contents, merge and apply outcomes, remove
 * and cancel, and pixel colours in screenshots are covered too.
 */
#include "app/editor/frames/FrameCategoryPanel.h"
#include "app/editor/frames/FrameStyleThumb.h"

#include "../panels/PanelTestSupport.h"
#include "support/SyntheticPhoto.h"
#include "app/editor/looks/LooksPart.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class FramePanel : public PanelTest {
protected:
    // Resized and shown so its tiles are laid out before tests click them or shoot the panel.
    void SetUp() override {
        PanelTest::SetUp();
        panel = std::make_unique<FrameCategoryPanel>(app->editorScreen());
        panel->resize(300, 600);
        panel->show();
    }
    // The panel is reset before the base tear-down, the reverse of the order SetUp built them in.
    void TearDown() override {
        panel.reset();
        PanelTest::TearDown();
    }
    // Replaces the document with a synthetic w × h photo, forces the preview render, waits until
    // the editor is idle, then turns once so the panel sees the photo. Tests that need Apply
    // enabled or a frame preview call this first.
    void openPhoto(int w = 320, int h = 240) {
        const imaging::Image photo = imaging::Image::fromPixels(testsupport::makeSyntheticPhoto(w, h));
        editor().replaceDocument(std::make_shared<ImageDocument>(photo), true);
        editor().renderPreviewImmediately();
        editor().waitUntilIdle();
        turn();
    }
    // Searches only the open tab's tiles, since tiles() has the open tab's count, so a style from
    // another tab yields null until selectTab opens its tab.
    FrameStyleThumb* tile(PhotoFrameStyle s) {
        for (FrameStyleThumb* t : panel->tiles())
            if (t->style() == s) return t;
        return nullptr;
    }
    PhotoFrameStyle selected() { return editor().looks().selectedFrame.get(); }
    std::unique_ptr<FrameCategoryPanel> panel;
};

}  // namespace

TEST_F(FramePanel, EachTabListsNoneThenItsStyles) {
    struct Case {
        int tab;
        size_t count;
        PhotoFrameStyle second, last;
    };
    // Each list begins with none, and second and last pin the order. Tab 7 is out of range and
    // gets the Frames list, the same as tab 0.
    const Case cases[] = {
        {0, 26, PhotoFrameStyle::thinWhite, PhotoFrameStyle::rusticBarn},
        {1, 7, PhotoFrameStyle::roundedSoft, PhotoFrameStyle::lCornersBlack},
        {2, 20, PhotoFrameStyle::letterboxThinH, PhotoFrameStyle::colorBarBlue},
        {7, 26, PhotoFrameStyle::thinWhite, PhotoFrameStyle::rusticBarn},  // anything else is Frames
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        const std::vector<PhotoFrameStyle> styles = FrameCategoryPanel::stylesForTab(c.tab);
        ASSERT_EQ(styles.size(), c.count);
        EXPECT_EQ(styles[0], PhotoFrameStyle::none);
        EXPECT_EQ(styles[1], c.second);
        EXPECT_EQ(styles.back(), c.last);
    }
    // Every style but none is on exactly one tab.
    size_t total = 0;
    // Each tab's count less its own none gives 25 + 6 + 19 = 50, which has to equal every style
    // less none; a style shown twice or left out would change the sum.
    for (int t = 0; t < 3; ++t) total += FrameCategoryPanel::stylesForTab(t).size() - 1;
    EXPECT_EQ(total, allCases<PhotoFrameStyle>().size() - 1);

    EXPECT_EQ(FrameCategoryPanel::tabTitles(), QStringList({"Frames", "Shapes", "Borders"}));
    // After each click both the panel's frameTab and its tile count must follow that tab, and
    // ending on tab 0 leaves the panel on Frames.
    for (int t : {1, 2, 0}) {
        QTest::mouseClick(panel->tabButton(t), Qt::LeftButton);
        EXPECT_EQ(panel->frameTab(), t);
        EXPECT_EQ(panel->tiles().size(), FrameCategoryPanel::stylesForTab(t).size());
    }
}

TEST_F(FramePanel, ControlsDriveTheEditorAndFollowIt) {
    openPhoto();
    // Tile → selectedFrame, with a live preview.
    QTest::mouseClick(tile(PhotoFrameStyle::polaroid), Qt::LeftButton);
    EXPECT_EQ(selected(), PhotoFrameStyle::polaroid);
    EXPECT_TRUE(editor().frameLivePreviewImage.get().has_value());
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Frame preview: Polaroid — Apply to bake"));
    // The tile highlight and Apply state are read only after a turn, once the tap has gone through
    // the editor.
    turn();
    EXPECT_TRUE(tile(PhotoFrameStyle::polaroid)->selected());
    EXPECT_TRUE(panel->applyButton()->isEnabled());

    // selectedFrame set elsewhere → highlight moves; a style of another tab highlights nothing here.
    editor().looks().selectedFrame = PhotoFrameStyle::wood;
    turn();
    EXPECT_TRUE(tile(PhotoFrameStyle::wood)->selected());
    EXPECT_FALSE(tile(PhotoFrameStyle::polaroid)->selected());
    editor().looks().selectedFrame = PhotoFrameStyle::tripleBorder;
    turn();
    for (FrameStyleThumb* t : panel->tiles()) EXPECT_FALSE(t->selected());
    // Once Borders is open, tile() can find tripleBorder; on Frames it returned null and no tile
    // was highlighted.
    panel->selectTab(2);
    EXPECT_TRUE(tile(PhotoFrameStyle::tripleBorder)->selected()) << "the highlight follows onto its tab";

    // Closing the photo disables Apply; so does none.
    editor().clearDocument();
    turn();
    EXPECT_FALSE(panel->applyButton()->isEnabled());
    // Reopening enables Apply again because tripleBorder is still selected; only choosing none
    // then disables it.
    openPhoto();
    EXPECT_TRUE(panel->applyButton()->isEnabled());
    QTest::mouseClick(tile(PhotoFrameStyle::none), Qt::LeftButton);
    turn();
    EXPECT_EQ(selected(), PhotoFrameStyle::none);
    EXPECT_FALSE(editor().frameLivePreviewImage.get().has_value());
    EXPECT_FALSE(panel->applyButton()->isEnabled());
}

// The preview is cleared by hand, so its return proves a fresh render, while the spy on the looks'
// changed signal proves selectedFrame was not written a second time.
TEST_F(FramePanel, ReTappingTheSelectedStyleRendersAgainWithoutNotifying) {
    openPhoto();
    panel->tapStyle(PhotoFrameStyle::thinBlack);
    editor().frameLivePreviewImage = std::nullopt;
    QSignalSpy looksChanged(&editor().looks(), &ObservableObject::changed);
    panel->tapStyle(PhotoFrameStyle::thinBlack);
    EXPECT_EQ(looksChanged.count(), 0) << "the same style is not written again";
    EXPECT_TRUE(editor().frameLivePreviewImage.get().has_value()) << "but its preview is rendered again";
}

// With no document the tap still sets selectedFrame, but no preview appears, Apply stays disabled
// and the tiles have no photo.
TEST_F(FramePanel, WithoutAPhotoATapSelectsButPreviewsNothing) {
    panel->tapStyle(PhotoFrameStyle::goldOrnate);
    turn();
    EXPECT_EQ(selected(), PhotoFrameStyle::goldOrnate);
    EXPECT_FALSE(editor().frameLivePreviewImage.get().has_value());
    EXPECT_FALSE(panel->applyButton()->isEnabled());
    EXPECT_TRUE(panel->tilePhoto().isNull());
}

TEST_F(FramePanel, MergeReportsAMergeOnlyWhenAFrameWentIn) {
    struct Case {
        const char* name;
        bool photo;
        PhotoFrameStyle style;
        QString status;
        size_t pixelSteps;
    };
    const Case cases[] = {
        {"no photo", false, PhotoFrameStyle::wood, QStringLiteral("Open a photo first"), 0},
        {"no style", true, PhotoFrameStyle::none, QStringLiteral("Pick a frame style first"), 0},
        {"committed", true, PhotoFrameStyle::wood, QStringLiteral("Frame merged into photo"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a cleared document so a photo from an earlier case cannot carry
        // over.
        editor().clearDocument();
        if (c.photo) openPhoto();
        editor().looks().selectedFrame = c.style;
        // The status is blanked first so each expected message must come from this merge.
        editor().statusText = QString();
        panel->merge();
        EXPECT_EQ(editor().statusText.get(), c.status);
        EXPECT_EQ(pixelSteps(), c.pixelSteps);
    }
}

TEST_F(FramePanel, ApplyCommitsKeepsTheStyleAndPreviewsAroundTheFramedPhoto) {
    openPhoto(320, 240);
    panel->tapStyle(PhotoFrameStyle::galleryWhite);
    turn();
    QTest::mouseClick(panel->applyButton(), Qt::LeftButton);
    EXPECT_EQ(pixelSteps(), 1u);
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Frame applied: ") + title(PhotoFrameStyle::galleryWhite));
    EXPECT_EQ(selected(), PhotoFrameStyle::galleryWhite);
    EXPECT_FALSE(editor().frameLivePreviewImage.get().has_value());
    // The frame grows the canvas past 320, so tapping the same style again previews a frame around
    // the already framed photo, which is wider still.
    const QSizeF framed = editor().imagePixelSize();
    EXPECT_GT(framed.width(), 320);
    turn();
    EXPECT_TRUE(tile(PhotoFrameStyle::galleryWhite)->selected());

    panel->tapStyle(PhotoFrameStyle::galleryWhite);
    ASSERT_TRUE(editor().frameLivePreviewImage.get().has_value());
    EXPECT_GT(editor().frameLivePreviewImage.get()->width(), framed.width()) << "a frame around the framed photo";
}

// With no photo and no style, Remove changes neither the status nor the looks, while Cancel still
// reports.
TEST_F(FramePanel, RemoveIsSilentAndCancelReports) {
    editor().statusText = QStringLiteral("before");
    QSignalSpy looksChanged(&editor().looks(), &ObservableObject::changed);
    QTest::mouseClick(panel->removeButton(), Qt::LeftButton);
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("before"));
    EXPECT_EQ(looksChanged.count(), 0);
    QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Frame cancelled"));

    // With a photo and a previewed style, Remove clears both the selection and the preview and
    // adds no pixel step.
    openPhoto();
    panel->tapStyle(PhotoFrameStyle::neonBlue);
    ASSERT_TRUE(editor().frameLivePreviewImage.get().has_value());
    QTest::mouseClick(panel->removeButton(), Qt::LeftButton);
    EXPECT_EQ(selected(), PhotoFrameStyle::none);
    EXPECT_FALSE(editor().frameLivePreviewImage.get().has_value());
    EXPECT_EQ(pixelSteps(), 0u);
}

TEST_F(FramePanel, Screenshot) {
    openPhoto(640, 480);
    panel->tapStyle(PhotoFrameStyle::polaroid);
    const QImage shot = shoot(*panel, QStringLiteral("frame"));
    ASSERT_FALSE(shot.isNull());
    FrameStyleThumb* chosen = tile(PhotoFrameStyle::polaroid);
    const QPoint at = chosen->mapTo(panel.get(), QPoint(0, 0));
    // Widget coordinates are multiplied by the shot's device pixel ratio before pixels are read,
    // so the checks hold on high-density screens.
    const qreal dpr = shot.devicePixelRatio();
    // The chosen tile's outline is the accent; the first tab is the accent too.
    const QColor ring = shot.pixelColor(QPoint(at.x() + chosen->width() / 2, at.y()) * dpr);
    EXPECT_GT(ring.blue(), 180);
    EXPECT_LT(ring.red(), 110);
    // The photo shows inside the tile's margins: not the white matte.
    const QColor inside = shot.pixelColor(QPoint(at.x() + chosen->width() / 2, at.y() + 20) * dpr);
    EXPECT_NE(inside, QColor(Qt::white));

    // The other two tabs, to look at the marks.
    for (int t : {1, 2}) {
        panel->selectTab(t);
        const QImage tab = shoot(*panel, QStringLiteral("frame-tab-%1").arg(t));
        const QPoint tabAt = panel->tabButton(t)->mapTo(panel.get(), panel->tabButton(t)->rect().center());
        EXPECT_GT(tab.pixelColor(tabAt * tab.devicePixelRatio()).blue(), 180) << "the open tab is the accent";
    }
    // Back to Frames so that thinBlack's tile exists for the placeholder check below.
    panel->selectTab(0);

    // With no document the tiles draw a placeholder instead of the photo; its colour is read at
    // the centre of the thinBlack tile.
    editor().clearDocument();
    turn();
    const QImage empty = shoot(*panel, QStringLiteral("frame-no-photo"));
    FrameStyleThumb* plain = tile(PhotoFrameStyle::thinBlack);
    const QPoint p = plain->mapTo(panel.get(), QPoint(plain->width() / 2, plain->height() / 2));
    const QColor placeholder = empty.pixelColor(p * empty.devicePixelRatio());
    EXPECT_LT(placeholder.red(), 60);
    EXPECT_GT(placeholder.green(), 120);
    EXPECT_GT(placeholder.blue(), 120) << "cyan placeholder without a photo";
}
