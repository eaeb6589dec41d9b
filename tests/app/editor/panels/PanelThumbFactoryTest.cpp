/*
 * Tests the thumbnail factory's sizing and rendering, and the shared thumbnail cache that panels
 * draw from. The factory scales sources down to at most 72 × 54 and never up, and it returns
 * nothing when there is no source. The cache renders a thumb once per key and working image, and
 * it ignores adjustment changes. The light grid asks the cache only for tiles it actually paints.
 */
#include "app/editor/panels/LightCategoryPanel.h"
#include "app/editor/panels/LookTileGrid.h"
#include "app/editor/panels/PanelThumbFactory.h"

#include "PanelTestSupport.h"

#include "support/SyntheticPhoto.h"
#include "app/editor/adjustments/ToneOperations.h"

#include <QScrollArea>

using imaging::Rect;

TEST(PanelThumbFactory, ScaledSourcesAndPointSizes) {
    const struct {
        const char* name;
        imaging::Image image;
        QSize expected;
    } cases[] = {
        {"4000 × 3000", imaging::constantColor(imaging::Color(1, 0, 0, 1)).cropped(Rect(0, 0, 4000, 3000)), {72, 54}},
        {"50 × 40 kept", imaging::constantColor(imaging::Color(1, 0, 0, 1)).cropped(Rect(0, 0, 50, 40)), {50, 40}},
        {"infinite", imaging::constantColor(imaging::Color(1, 0, 0, 1)), {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scaled = PanelThumbFactory::scaledSource(c.image);
        ASSERT_TRUE(scaled.has_value());
        EXPECT_LE(scaled->extent().width, c.expected.width());
        EXPECT_LE(scaled->extent().height, c.expected.height());
        const auto thumb = PanelThumbFactory::lightOverlayThumb(c.image, 0.25, 0);
        ASSERT_TRUE(thumb.has_value());
        EXPECT_EQ(thumb->pointSize, c.expected);
    }
    EXPECT_FALSE(PanelThumbFactory::scaledSource(std::nullopt).has_value());
    EXPECT_FALSE(PanelThumbFactory::filmLookThumb(std::nullopt, "Cinema", 0).has_value());
    EXPECT_EQ(PanelThumbFactory::pointSize({72, 10}), QSize(72, 10));
    // Widths are capped at 72 and a zero height becomes 1, so 300 × 0 gives 72 × 1.
    EXPECT_EQ(PanelThumbFactory::pointSize({300, 0}), QSize(72, 1));
}

TEST(PanelThumbFactory, ALookThumbShowsTheLookAlone) {
    const imaging::Image photo = imaging::Image::fromPixels(testsupport::makeSyntheticPhoto(400, 300));
    const auto none = PanelThumbFactory::filmLookThumb(photo, "None", 0);
    const auto look = PanelThumbFactory::filmLookThumb(photo, "Noir", 2);
    ASSERT_TRUE(none && look);
    // A 400 × 300 photo gives a 72 × 54 tile, and applying a look changes the bitmap compared with
    // the None tile.
    EXPECT_EQ(none->bitmap.size(), QSize(72, 54));
    EXPECT_NE(none->bitmap, look->bitmap);
}

namespace {
class ThumbCache : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // The cache is shared across tests, so it is emptied before each one.
        PanelThumbCache::shared().clear();
    }
};
}  // namespace

TEST_F(ThumbCache, AdjustmentChangesRenderNothingAgain) {
    PanelThumbCache& cache = PanelThumbCache::shared();
    auto make = [](const std::optional<imaging::Image>& s) { return PanelThumbFactory::lightOverlayThumb(s, 0.5, 1); };
    // Without a document there is no source, so nothing is rendered or cached.
    EXPECT_FALSE(cache.thumb(editor(), "light/a", make).has_value()) << "no photo, no tile";
    openFlat(400, 300);
    const std::uint64_t start = cache.renderCount();
    ASSERT_TRUE(cache.thumb(editor(), "light/a", make).has_value());
    ASSERT_TRUE(cache.thumb(editor(), "light/b", make).has_value());
    EXPECT_EQ(cache.renderCount(), start + 2);
    editor().adjustments.mutate([](ColorAdjustments& a) { a.exposure = 1; });
    cache.thumb(editor(), "light/a", make);
    cache.thumb(editor(), "light/b", make);
    // Changing adjustments reuses both cached thumbs, and the count stays two above the start.
    EXPECT_EQ(cache.renderCount(), start + 2);
    // A new working image starts afresh.
    ToneOps::applyLevels(editor(), 0, 0.5, 1);
    cache.thumb(editor(), "light/a", make);
    EXPECT_EQ(cache.renderCount(), start + 3);
    EXPECT_EQ(cache.source(editor())->extent(), Rect(0, 0, 72, 54));
}

TEST_F(ThumbCache, TheLightGridAsksOnlyForTilesInView) {
    openFlat(400, 300);
    const std::uint64_t start = PanelThumbCache::shared().renderCount();
    QScrollArea area;
    area.setWidgetResizable(true);
    // The scroll area takes ownership of the panel through setWidget.
    auto* panel = new LightCategoryPanel(app->editorScreen());
    area.setWidget(panel);
    area.resize(320, 300);
    area.show();
    turn();
    const std::uint64_t before = PanelThumbCache::shared().renderCount();
    EXPECT_GT(before, start) << "the tiles in view have pictures";
    // The 300-pixel-high view shows only part of the grid, so fewer tiles ask than the grid holds.
    EXPECT_LT(before - start, 27u) << "only the tiles drawn asked for thumbnails";
    editor().adjustments.mutate([](ColorAdjustments& a) { a.saturation = 0.2; });
    turn();
    panel->itemGrid()->repaint();
    // A repaint after an adjustment change draws the same tiles from the cache.
    EXPECT_EQ(PanelThumbCache::shared().renderCount(), before);
}
