/*
 * Checks the size and count floors the GIF studio steps judge by. It also checks that the
 * program's own scene catalogue clears its floor, and that the bridged frame check needs a
 * non-null, same-size and changed image.
 */
#include "app/automation/delivery/DeliveryStudioSteps.h"

#include "app/gif/model/GIFSceneFrameKind.h"

#include <gtest/gtest.h>

using namespace DeliveryDemoRunner;

// Each row pairs a floor function with its last failing and first passing value; zero also fails,
// because a missing file reports size 0.
TEST(DeliveryStudioSteps, TheGIFStepsFloorsFallWhereTheyShould) {
    const struct {
        const char* what;
        bool (*verdict)(qint64);
        qint64 fails, passes;
    } floors[] = {
        {"loop export", &loopExportBigEnough, 199, 200},
        {"scene GIF", &sceneExportBigEnough, 299, 300},
    };
    for (const auto& f : floors) {
        EXPECT_FALSE(f.verdict(f.fails)) << f.what;
        EXPECT_TRUE(f.verdict(f.passes)) << f.what;
        EXPECT_FALSE(f.verdict(0)) << f.what << ": a missing file has size 0";
    }
    EXPECT_FALSE(movieFramesEnough(3));
    EXPECT_TRUE(movieFramesEnough(4));
    EXPECT_FALSE(sceneCatalogueBigEnough(60));
    EXPECT_TRUE(sceneCatalogueBigEnough(61));
}

TEST(DeliveryStudioSteps, TheProgramsSceneCatalogueIsBigEnough) {
    std::size_t kinds = 0;
    // none is skipped, so only real scene kinds count toward the floor of more than 60.
    for (GIFSceneFrameKind kind : allCases<GIFSceneFrameKind>())
        if (kind != GIFSceneFrameKind::none) ++kinds;
    EXPECT_TRUE(sceneCatalogueBigEnough(kinds)) << kinds;
}

// The editor round trip passes only on the written frame showing the edit.
TEST(DeliveryStudioSteps, TheBridgedFrameMustShowTheEditAtItsSize) {
    QImage original(40, 30, QImage::Format_RGB32);
    original.fill(QColor(30, 120, 200));
    QImage edited = original;
    edited.setPixelColor(20, 15, QColor(250, 10, 10));
    struct Case {
        const char* what;
        QImage returned;
        bool passes;
    } cases[] = {
        {"edited", edited, true},
        {"not written", QImage(), false},
        {"unchanged", original, false},
        {"other size", edited.scaled(20, 15), false},
    };
    // Only the edited image passes; a null image, an unchanged copy and a rescaled copy all fail.
    for (const Case& c : cases)
        EXPECT_EQ(DeliveryDemoRunner::bridgedFrameShowsTheEdit(original, c.returned), c.passes) << c.what;
}
