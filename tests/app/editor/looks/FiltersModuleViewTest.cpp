/*
 * Drives the filters page of the editor screen as a shown widget: a row of preset tiles, plus a
 * header title and a marking ring that follow the looks part's selected filter. Clicks go through
 * the real buttons, and turn() lets queued updates reach the page, so checks on the page follow a
 * turn. Without a photo a click only sets the status; with one, the preset's record replaces the
 * adjustments.
 */
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/looks/FiltersModuleView.h"

#include "../panels/PanelTestSupport.h"
#include "support/SyntheticPhoto.h"
#include "app/editor/looks/LookOperations.h"
#include "app/editor/looks/LooksPart.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace {

class FiltersPage : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Built on the app's editor screen and shown at a fixed size so tile and screenshot
        // coordinates stay stable.
        page = std::make_unique<FiltersModuleView>(app->editorScreen());
        page->resize(1100, 600);
        page->show();
        turn();
    }
    void TearDown() override {
        page.reset();
        PanelTest::TearDown();
    }
    void openPhoto() {
        const imaging::Image photo = imaging::Image::fromPixels(testsupport::makeSyntheticPhoto(480, 320));
        editor().replaceDocument(std::make_shared<ImageDocument>(photo), true);
        // Renders and waits so the preview exists before the page is inspected.
        editor().renderPreviewImmediately();
        editor().waitUntilIdle();
        turn();
    }
    // Tiles are indexed by the preset's enum value, so their order matches allCases.
    QAbstractButton* tile(FilterPreset p) { return page->tiles()[size_t(p)]; }
    std::unique_ptr<FiltersModuleView> page;
};

}  // namespace

TEST_F(FiltersPage, OneTilePerPresetWithItsColour) {
    ASSERT_EQ(page->tiles().size(), 10u);
    for (FilterPreset p : allCases<FilterPreset>()) EXPECT_EQ(tile(p)->accessibleName(), title(p));
    EXPECT_EQ(FiltersModuleView::presetColor(FilterPreset::mono), FiltersModuleView::presetColor(FilterPreset::noir));
    // Mono and Noir share one black swatch.
    EXPECT_EQ(FiltersModuleView::presetColor(FilterPreset::mono), QColor(Qt::black));
    EXPECT_NEAR(FiltersModuleView::presetColor(FilterPreset::fade).alphaF(), 0.7, 0.01);
    EXPECT_FALSE(page->canvas()->interactiveBrush());
    EXPECT_FALSE(page->canvas()->interactiveFigure());
}

TEST_F(FiltersPage, WithoutAPhotoOnlyTheStatusChanges) {
    EXPECT_EQ(page->headerTitle()->text(), QStringLiteral("Original"));
    EXPECT_TRUE(page->isMarked(FilterPreset::original));
    QTest::mouseClick(tile(FilterPreset::warm), Qt::LeftButton);
    turn();
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Open a photo first"));
    EXPECT_EQ(editor().looks().selectedFilter.get(), FilterPreset::original);
    EXPECT_EQ(page->headerTitle()->text(), QStringLiteral("Original"));
    EXPECT_TRUE(page->isMarked(FilterPreset::original));
}

TEST_F(FiltersPage, ATapAppliesAndTheHeaderAndRingFollow) {
    openPhoto();
    QTest::mouseClick(tile(FilterPreset::vivid), Qt::LeftButton);
    turn();
    EXPECT_EQ(editor().looks().selectedFilter.get(), FilterPreset::vivid);
    EXPECT_EQ(editor().adjustments.get(), FilterPresets::adjustments(FilterPreset::vivid));
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Filter: Vivid"));
    EXPECT_EQ(page->headerTitle()->text(), QStringLiteral("Vivid"));
    EXPECT_TRUE(page->isMarked(FilterPreset::vivid));
    EXPECT_FALSE(page->isMarked(FilterPreset::original));

    // Again: the preset's values replace later changes, as a further step.
    editor().adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.8; });
    const size_t steps = adjustmentSteps();
    QTest::mouseClick(tile(FilterPreset::vivid), Qt::LeftButton);
    EXPECT_EQ(editor().adjustments.get(), FilterPresets::adjustments(FilterPreset::vivid));
    EXPECT_EQ(adjustmentSteps(), steps + 1);

    // Set elsewhere: the page follows.
    editor().looks().selectedFilter = FilterPreset::noir;
    turn();
    EXPECT_EQ(page->headerTitle()->text(), QStringLiteral("Noir"));
    EXPECT_TRUE(page->isMarked(FilterPreset::noir));
}

TEST_F(FiltersPage, Screenshot) {
    openPhoto();
    LookOps::applyFilterPreset(editor(), FilterPreset::cool);
    editor().renderPreviewImmediately();
    editor().waitUntilIdle();
    turn();
    const QImage shot = shoot(*page, QStringLiteral("filters-page"));
    const qreal dpr = shot.devicePixelRatio();
    // The Cool swatch is blue, ringed in the accent; the Warm one orange.
    QAbstractButton* warm = tile(FilterPreset::warm);
    // Logical widget points are scaled by the device pixel ratio to index the screenshot's pixels.
    // (42, 20) lies inside the swatch, (42, 1) on the top edge where the ring is drawn.
    const QColor orange = shot.pixelColor(warm->mapTo(page.get(), QPoint(42, 20)) * dpr);
    EXPECT_GT(orange.red(), 200);
    EXPECT_LT(orange.blue(), 60);
    QAbstractButton* cool = tile(FilterPreset::cool);
    const QColor ring = shot.pixelColor(cool->mapTo(page.get(), QPoint(42, 1)) * dpr);
    EXPECT_GT(ring.blue(), 180);
    EXPECT_GT(ring.red(), 30) << "the accent, not the swatch's pure blue";
    const QPoint mid = page->canvas()->mapTo(page.get(), page->canvas()->rect().center());
    const QColor photo = shot.pixelColor(mid * dpr);
    // A spread of more than 20 between the largest and smallest channel shows the canvas centre is
    // coloured photo, not grey.
    EXPECT_GT(std::max({photo.red(), photo.green(), photo.blue()}) - std::min({photo.red(), photo.green(), photo.blue()}),
              20);
}
