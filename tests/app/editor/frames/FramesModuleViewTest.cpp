/*
 * Tests the frames page, a FramesModuleView built over the app's editor screen. It checks the grid
 * of frame thumbnails and its column count, the header, status line and Apply button, single-tap
 * selection, the thumbnails' fill and inset tables, and sampled pixel colours in screenshots. The
 * fixture shows the page at 1000 × 640 before each test. openPhoto puts a 480 × 320 synthetic
 * photo into the editor and waits for its preview. Tests change the page only through the editor's
 * observable state and mouse clicks, and call turn() between a change and any widget read that
 * depends on it.
 */
#include "app/core/KVTheme.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/frames/FrameThumb.h"
#include "app/editor/frames/FramesModuleView.h"

#include "../panels/PanelTestSupport.h"
#include "support/SyntheticPhoto.h"
#include "app/editor/looks/LooksPart.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

namespace {

class FramesPage : public PanelTest {
protected:
    // The page is resized and shown here so that layout-dependent reads in the tests, such as the
    // grid viewport's width and the column count, work on real sizes.
    void SetUp() override {
        PanelTest::SetUp();
        page = std::make_unique<FramesModuleView>(app->editorScreen());
        page->resize(1000, 640);
        page->show();
        turn();
    }
    void TearDown() override {
        // Teardown runs in the reverse order of SetUp: the page goes first, then the base fixture
        // that supplied the editor screen it was built over.
        page.reset();
        PanelTest::TearDown();
    }
    // The preview is rendered at once and the editor waited on until idle, so a test that opens a
    // photo can read the page and its canvas straight after.
    void openPhoto() {
        const imaging::Image photo = imaging::Image::fromPixels(testsupport::makeSyntheticPhoto(480, 320));
        editor().replaceDocument(std::make_shared<ImageDocument>(photo), true);
        editor().renderPreviewImmediately();
        editor().waitUntilIdle();
        turn();
    }
    // Linear search over the grid by style. It returns nullptr when no cell shows the style, which
    // is how the first test proves that none has no cell.
    FrameThumb* cell(PhotoFrameStyle s) {
        for (FrameThumb* c : page->cells())
            if (c->style() == s) return c;
        return nullptr;
    }
    std::unique_ptr<FramesModuleView> page;
};

}  // namespace

// Fifty cells are the fifty-one frame styles minus none. The page's canvas only views, so it has
// neither brush nor figure interaction.
TEST_F(FramesPage, FiftyCellsWithoutNoneAndTheViewOnlyCanvas) {
    ASSERT_EQ(page->cells().size(), 50u);
    EXPECT_EQ(page->cells().front()->style(), PhotoFrameStyle::thinWhite);
    EXPECT_EQ(page->cells().back()->style(), PhotoFrameStyle::colorBarBlue);
    EXPECT_EQ(cell(PhotoFrameStyle::none), nullptr);
    EXPECT_FALSE(page->canvas()->interactiveBrush());
    EXPECT_FALSE(page->canvas()->interactiveFigure());
    EXPECT_GE(page->gridScroll()->minimumWidth(), 280);
    // Columns of at least 120 points: as many as the left pane holds.
    const int pane = page->gridScroll()->viewport()->width();
    // Columns of 120 with 12-point gaps and 32 points of margin fit when 132·n ≤ pane − 32 + 12.
    // For example, a 400-point viewport gives 380 / 132 = 2 columns after integer division. The
    // max keeps one column in a pane too narrow for any.
    EXPECT_EQ(page->columnCount(), std::max(1, (pane - 32 + 12) / 132));
    // Giving the grid pane 700 of 1000 points widens its viewport, so the same formula yields more
    // than two columns.
    page->splitter()->setSizes({700, 300});
    turn();
    EXPECT_GT(page->columnCount(), 2);
}

// In the table, the header depends only on whether a photo is open. Apply is enabled only with
// both a photo and a style other than none. Exactly the thumbnail of the selected style reports
// itself selected.
TEST_F(FramesPage, HeaderStatusAndApplyFollowTheEditor) {
    struct Case {
        const char* name;
        bool photo;
        PhotoFrameStyle style;
        const char* header;
        bool applyEnabled;
    };
    const Case cases[] = {
        {"no photo, a style", false, PhotoFrameStyle::wood, "Open a photo first", false},
        {"photo, none", true, PhotoFrameStyle::none, "Photo ready", false},
        {"photo, a style", true, PhotoFrameStyle::wood, "Photo ready", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the document first, so a photo opened by an earlier case cannot leak
        // into a case that expects none.
        editor().clearDocument();
        if (c.photo) openPhoto();
        editor().looks().selectedFrame = c.style;
        turn();
        EXPECT_EQ(page->headerStatus()->text(), QString::fromUtf8(c.header));
        EXPECT_EQ(page->applyButton()->isEnabled(), c.applyEnabled);
        for (FrameThumb* t : page->cells()) EXPECT_EQ(t->selected(), t->style() == c.style);
    }
    // With the status text emptied, the status line falls back to the hint. The click then acts on
    // the last case's state, a photo with wood selected: the status names wood's title and exactly
    // one pixel step is recorded.
    editor().statusText = QString();
    turn();
    EXPECT_EQ(page->statusLine()->text(), QStringLiteral("Select a frame on the left, then Apply Frame."));
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Frame applied: ") + title(PhotoFrameStyle::wood));
    EXPECT_EQ(pixelSteps(), 1u);
    turn();
    EXPECT_EQ(page->statusLine()->text(), editor().statusText.get());
}

// Tapping a cell only stores the style: no live preview image appears and no pixel step is
// recorded.
TEST_F(FramesPage, ATapOnlyPicksTheStyle) {
    openPhoto();
    QTest::mouseClick(cell(PhotoFrameStyle::polaroid), Qt::LeftButton);
    EXPECT_EQ(editor().looks().selectedFrame.get(), PhotoFrameStyle::polaroid);
    EXPECT_FALSE(editor().frameLivePreviewImage.get().has_value()) << "nothing rendered";
    EXPECT_EQ(pixelSteps(), 0u);
    // The spy is attached after the first tap, so it counts only the repeat tap on the already
    // selected cell, which must not signal a change.
    QSignalSpy looksChanged(&editor().looks(), &ObservableObject::changed);
    QTest::mouseClick(cell(PhotoFrameStyle::polaroid), Qt::LeftButton);
    EXPECT_EQ(looksChanged.count(), 0);
}

// Fill and inset per style, straight from FrameThumb's static tables. Fills are compared as rgba,
// so alpha counts too. canvasStretch and none both fall back to the 30 % grey with an inset of 8.
TEST_F(FramesPage, ThumbTables) {
    struct Case {
        PhotoFrameStyle style;
        QColor fill;
        double inset;
    };
    // The grey is taken at 0.3 opacity, so its alpha is part of what the table expects.
    const QColor grey30 = KVTheme::withOpacity(QColor(142, 142, 147), 0.3);
    const Case cases[] = {
        {PhotoFrameStyle::thinWhite, Qt::white, 8},
        {PhotoFrameStyle::thinBlack, Qt::black, 8},
        {PhotoFrameStyle::polaroid, Qt::white, 10},
        {PhotoFrameStyle::letterboxMidV, Qt::black, 12},
        {PhotoFrameStyle::galleryBlack, Qt::black, 14},
        {PhotoFrameStyle::letterboxCinema, Qt::black, 16},
        {PhotoFrameStyle::lCornersWhite, Qt::white, 6},
        {PhotoFrameStyle::photoMountTape, QColor::fromRgbF(0.95f, 0.91f, 0.82f), 8},
        {PhotoFrameStyle::newspaper, QColor::fromRgbF(0.9f, 0.9f, 0.86f), 8},
        {PhotoFrameStyle::canvasStretch, grey30, 8},
        {PhotoFrameStyle::none, grey30, 8},
    };
    for (const Case& c : cases) {
        // The trace shows the raw value, so a failing row names its style.
        SCOPED_TRACE(rawValue(c.style).toStdString());
        EXPECT_EQ(FrameThumb::previewFill(c.style).rgba(), c.fill.rgba());
        EXPECT_EQ(FrameThumb::inset(c.style), c.inset);
    }
}

// The empty shot samples a point 12 below the thinBlack swatch's centre, where the placeholder
// must read greenish: red under 60, green over 120.
TEST_F(FramesPage, Screenshots) {
    // Without a photo every swatch shows the IMG placeholder over its fill.
    const QImage empty = shoot(*page, QStringLiteral("frames-page-empty"));
    FrameThumb* white = cell(PhotoFrameStyle::thinBlack);
    const QRect swatch = white->swatchRect();
    // Cell coordinates are mapped into page coordinates and then scaled by the grab's device pixel
    // ratio, because the grabbed image is in device pixels.
    const QPoint centre = white->mapTo(page.get(), swatch.center() + QPoint(0, 12));
    const QColor c = empty.pixelColor(centre * empty.devicePixelRatio());
    EXPECT_LT(c.red(), 60);
    EXPECT_GT(c.green(), 120);

    openPhoto();
    editor().looks().selectedFrame = PhotoFrameStyle::goldOrnate;
    turn();
    FrameThumb* gold = cell(PhotoFrameStyle::goldOrnate);
    // The gold cell is scrolled into view first. Otherwise it could lie outside the viewport and
    // the grab would not show it.
    page->gridScroll()->ensureWidgetVisible(gold);
    const QImage shot = shoot(*page, QStringLiteral("frames-page"));
    // The sample is one point below the swatch's top edge at its horizontal middle, on the
    // selection ring, which must read as a strong blue: blue over 180, red under 110.
    const QPoint ring = gold->mapTo(page.get(), gold->swatchRect().topLeft() + QPoint(gold->swatchRect().width() / 2, 1));
    const QColor accent = shot.pixelColor(ring * shot.devicePixelRatio());
    EXPECT_GT(accent.blue(), 180);
    EXPECT_LT(accent.red(), 110);
    // The canvas pane shows the photo: colour, not the grey backdrop.
    const QPoint mid = page->canvas()->mapTo(page.get(), page->canvas()->rect().center());
    const QColor photo = shot.pixelColor(mid * shot.devicePixelRatio());
    // A grey backdrop has nearly equal channels. A spread of more than 20 between the largest and
    // smallest channel shows photo colour at the canvas centre.
    EXPECT_GT(std::max({photo.red(), photo.green(), photo.blue()}) - std::min({photo.red(), photo.green(), photo.blue()}),
              20);
}
