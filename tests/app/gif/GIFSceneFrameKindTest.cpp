/*
 * Checks the catalogue of scene-frame kinds: how many there are, how they split into categories
 * and in what order, how raw names and titles map to kinds, and the viewports some kinds use.
 */
#include "app/gif/model/GIFSceneFrameKind.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(GIFSceneFrameKind, SixtyThreeKindsInSevenCategories) {
    // The category counts below add up to this total: 1 + 13 + 7 + 10 + 16 + 6 + 10 = 63.
    EXPECT_EQ(allCases<GIFSceneFrameKind>().size(), 63u);
    const std::vector<std::pair<QString, std::size_t>> counts = {{"None", 1},  {"Screens", 13}, {"Appliances", 7},
                                                                 {"Vehicles", 10}, {"Funny", 16}, {"Horror", 6},
                                                                 {"Seasonal", 10}};
    std::set<GIFSceneFrameKind> seen;
    ASSERT_EQ(GIFSceneFrames::categories().size(), 7);
    for (const auto& [cat, n] : counts) {
        const auto kinds = GIFSceneFrames::kinds(cat);
        EXPECT_EQ(kinds.size(), n) << cat.toStdString();
        // Insertion fails for a kind already seen, so no kind may appear in two categories.
        for (auto k : kinds) EXPECT_TRUE(seen.insert(k).second);
    }
    // With the count checks, this proves that the seven categories together cover every kind
    // exactly once.
    EXPECT_EQ(seen.size(), 63u);
    const auto screens = GIFSceneFrames::kinds("Screens");
    // Gives a kind's position in the Screens list, or the list length if it is absent, so a
    // missing kind fails the ordering checks.
    const auto at = [&](GIFSceneFrameKind k) { return std::find(screens.begin(), screens.end(), k) - screens.begin(); };
    EXPECT_EQ(at(GIFSceneFrameKind::securityCamera), at(GIFSceneFrameKind::computerMonitor) + 1);
    EXPECT_EQ(at(GIFSceneFrameKind::pictureInPictureTV), at(GIFSceneFrameKind::securityCamera) + 1);
    // Category lookup is case-sensitive, and unknown or empty names yield an empty list instead of
    // throwing.
    EXPECT_TRUE(GIFSceneFrames::kinds("screens").empty());
    EXPECT_TRUE(GIFSceneFrames::kinds("").empty());
}

TEST(GIFSceneFrameKind, NamesTitlesAndViewports) {
    EXPECT_EQ(fromRaw<GIFSceneFrameKind>("retroTV"), GIFSceneFrameKind::retroTV);
    // Raw names must match case exactly; a near miss gives nullopt.
    EXPECT_EQ(fromRaw<GIFSceneFrameKind>("RetroTV"), std::nullopt);
    EXPECT_EQ(title(GIFSceneFrameKind::retroTV), "Retro TV");
    EXPECT_EQ(title(GIFSceneFrameKind::toiletSeat), "Toilet Seat (funny)");
    // The none kind must use this viewport.
    EXPECT_EQ(GIFSceneFrames::viewport(GIFSceneFrameKind::none), (GIFViewport{0, 0, 1, 1, 0, false}));
    EXPECT_EQ(GIFSceneFrames::viewport(GIFSceneFrameKind::airplaneWindowOutside),
              GIFSceneFrames::viewport(GIFSceneFrameKind::airplaneWindowInside));
    // These three kinds are expected to share one viewport.
    const GIFViewport port{0.22, 0.18, 0.56, 0.56, 0.50, true};
    for (auto k : {GIFSceneFrameKind::washingMachine, GIFSceneFrameKind::submarinePorthole,
                   GIFSceneFrameKind::spaceshipViewport})
        EXPECT_EQ(GIFSceneFrames::viewport(k), port);
    EXPECT_EQ(GIFSceneFrames::viewport(GIFSceneFrameKind::binoculars), (GIFViewport{0.12, 0.28, 0.32, 0.36, 0.5, true}));
    EXPECT_EQ(GIFSceneFrames::viewport(GIFSceneFrameKind::fireplace), (GIFViewport{0.22, 0.22, 0.56, 0.48, 0.08, false}));
}

}  // namespace
