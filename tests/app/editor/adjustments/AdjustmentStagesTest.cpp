#include "app/editor/adjustments/AdjustmentStages.h"
#include "platform/imaging/RenderContext.h"
#include "support/SyntheticPhoto.h"

#include "AdjustmentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace imaging;

namespace {

using adjustmenttest::Edit;
using adjustmenttest::edited;

// A record that switches on one stage, by the stage's name in the table. A
// stage may have several rows; every stage of the table needs one.
struct StageRecord {
    const char* stage;
    const char* what;
    Edit edit;
};

const std::vector<StageRecord>& stageRecords() {
    static const std::vector<StageRecord> rows = {
        {"Exposure, contrast, saturation", "exposure, contrast, saturation",
         [](ColorAdjustments& a) { a.exposure = 0.5; a.contrast = 1.3; a.saturation = 0.6; }},
        {"Colour panel", "brighten, deepen, vibrance",
         [](ColorAdjustments& a) { a.brighten = 10; a.deepen = 30; a.vibrance = 40; }},
        {"Colour panel", "vibrance switch", [](ColorAdjustments& a) { a.vibranceProxy = true; }},
        {"Clarity", "clarity 60", [](ColorAdjustments& a) { a.clarity = 60; }},
        {"Clarity", "clarity switch", [](ColorAdjustments& a) { a.clarityFeel = true; }},
        {"Colour profile", "vivid", [](ColorAdjustments& a) { a.colorProfile = 2; }},
        {"Temperature and tint", "4500 K, tint 12", [](ColorAdjustments& a) { a.temperature = 4500; a.tint = 12; }},
        {"Highlights and shadows", "0.5, 0.4", [](ColorAdjustments& a) { a.highlights = 0.5; a.shadows = 0.4; }},
        {"Sharpen", "0.8", [](ColorAdjustments& a) { a.sharpness = 0.8; }},
        {"Blur", "radius 3", [](ColorAdjustments& a) { a.blur = 3; }},
        {"Film look", "Velvia at 70 %", [](ColorAdjustments& a) { a.filmLookKey = "Velvia"; a.filmAmount = 70; }},
        {"Film grain", "0.6", [](ColorAdjustments& a) { a.filmGrain = 0.6; }},
        {"Vignette", "0.9", [](ColorAdjustments& a) { a.vignette = 0.9; }},
        {"Light overlay", "flare", [](ColorAdjustments& a) { a.lightOverlayAmount = 0.8; a.lightOverlayStyle = 0; }},
        {"Light overlay", "bokeh", [](ColorAdjustments& a) { a.lightOverlayAmount = 0.8; a.lightOverlayStyle = 1; }},
        {"Light overlay", "glow", [](ColorAdjustments& a) { a.lightOverlayAmount = 0.8; a.lightOverlayStyle = 4; }},
        {"Light overlay", "flare turned", [](ColorAdjustments& a) {
             a.lightOverlayAmount = 0.8;
             a.lightOverlayRotate = 90;
             a.lightOverlayFlipH = true;
         }},
        {"Star overlay", "star", [](ColorAdjustments& a) { a.lightOverlayAmount = 0.8; a.lightOverlayStyle = 2; }},
        {"Negative", "on", [](ColorAdjustments& a) { a.negative = true; }},
    };
    return rows;
}

const AdjustmentStage* stageNamed(const char* name) {
    for (const AdjustmentStage& s : adjustmentStages())
        if (std::strcmp(s.name, name) == 0) return &s;
    return nullptr;
}

const RenderContext& ctx() {
    static const RenderContext c(RenderOptions{false, true, 0});
    return c;
}

double meanDiff(const Image& a, const Image& b, const Rect& r) {
    const PixelBuffer pa = ctx().readArea(a, r), pb = ctx().readArea(b, r);
    const auto* fa = reinterpret_cast<const float*>(pa.data.data());
    const auto* fb = reinterpret_cast<const float*>(pb.data.data());
    const std::size_t n = pa.data.size() / 4;
    double s = 0;
    for (std::size_t i = 0; i < n; ++i)
        s += std::fabs(fa[i] - fb[i]);
    return s / double(n);
}

// The photo with every pixel repeated over a 2 x 2 block: scaled by a half it
// gives back exactly the small photo, so only a stage's own sensitivity to
// the pixel grid separates scaling first from scaling after.
Image blockyPhoto(int w, int h) {
    const PixelBuffer small = testsupport::makeSyntheticPhoto(w, h);
    PixelBuffer big = PixelBuffer::allocate(2 * w, 2 * h, small.format);
    big.encoding = small.encoding;
    big.premultiplied = small.premultiplied;
    for (int y = 0; y < 2 * h; ++y)
        for (int x = 0; x < 2 * w; ++x)
            std::memcpy(&big.data[(std::size_t(y) * 2 * w + x) * 4],
                        &small.data[(std::size_t(y / 2) * w + x / 2) * 4], 4);
    return Image::fromPixels(big);
}

}  // namespace

// Every stage of the table has a record that switches it on, and every row
// names a stage of the table.
TEST(AdjustmentStages, EveryStageHasARecordThatSwitchesItOn) {
    for (const AdjustmentStage& stage : adjustmentStages()) {
        const bool covered = std::ranges::any_of(
            stageRecords(), [&](const StageRecord& row) { return std::strcmp(row.stage, stage.name) == 0; });
        EXPECT_TRUE(covered) << stage.name << ": add a row to stageRecords()";
    }
    for (const StageRecord& row : stageRecords()) {
        SCOPED_TRACE(std::string(row.stage) + ", " + row.what);
        const AdjustmentStage* stage = stageNamed(row.stage);
        ASSERT_NE(stage, nullptr);
        EXPECT_TRUE(stage->isActive(edited(row.edit)));
    }
}

// What isActive says is what apply does: an inactive stage hands back its
// input recipe, an active one builds on it. The preview's full-size decision
// trusts isActive, so a stage that works while claiming to be idle would
// slip past it.
TEST(AdjustmentStages, IsActiveAgreesWithApply) {
    const Image x = Image::fromPixels(testsupport::makeSyntheticPhoto(48, 32));
    std::vector<std::pair<std::string, ColorAdjustments>> records{{"default", ColorAdjustments()}};
    for (const StageRecord& row : stageRecords())
        records.emplace_back(std::string(row.stage) + ", " + row.what, edited(row.edit));
    for (const auto& [what, a] : records) {
        for (const AdjustmentStage& stage : adjustmentStages()) {
            SCOPED_TRACE(what + " / " + stage.name);
            EXPECT_EQ(stage.apply(x, a).isSameRecipe(x), !stage.isActive(a));
        }
    }
    // The default record runs no stage at all.
    for (const AdjustmentStage& stage : adjustmentStages())
        EXPECT_FALSE(stage.isActive(ColorAdjustments())) << stage.name;
}

TEST(AdjustmentStages, FullSizeDecisionFollowsTheFlags) {
    EXPECT_FALSE(readsNeighbouringPixels(ColorAdjustments()));
    // One stage at a time: full size exactly when that stage reads neighbours.
    ColorAdjustments everyPerPixelStage;
    for (const StageRecord& row : stageRecords()) {
        SCOPED_TRACE(std::string(row.stage) + ", " + row.what);
        const AdjustmentStage* stage = stageNamed(row.stage);
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(readsNeighbouringPixels(edited(row.edit)), stage->readsNeighbours);
        if (!stage->readsNeighbours) row.edit(everyPerPixelStage);
    }
    // Per-pixel stages together stay on the scaled copy; any one stage that
    // reads neighbours added to them forces full size.
    EXPECT_FALSE(readsNeighbouringPixels(everyPerPixelStage));
    for (const StageRecord& row : stageRecords()) {
        if (!stageNamed(row.stage)->readsNeighbours) continue;
        SCOPED_TRACE(std::string(row.stage) + ", " + row.what);
        ColorAdjustments a = everyPerPixelStage;
        row.edit(a);
        EXPECT_TRUE(readsNeighbouringPixels(a));
    }
}

// The flags tell the truth: a stage flagged per-pixel gives the same picture
// whether the photo is halved before or after it (what the preview's scaled
// copy relies on), and a stage flagged as reading neighbours does not.
TEST(AdjustmentStages, FlagsMatchWhatScalingFirstDoes) {
    const Image x = blockyPhoto(120, 80);
    const AffineTransform half = AffineTransform::scale(0.5, 0.5);
    const Rect small(0, 0, 120, 80);
    ASSERT_EQ(x.transformed(half).extent(), small);
    ASSERT_EQ(meanDiff(x.transformed(half), Image::fromPixels(testsupport::makeSyntheticPhoto(120, 80)), small), 0);
    for (const StageRecord& row : stageRecords()) {
        SCOPED_TRACE(std::string(row.stage) + ", " + row.what);
        const AdjustmentStage* stage = stageNamed(row.stage);
        ASSERT_NE(stage, nullptr);
        const ColorAdjustments a = edited(row.edit);
        const Image scaledFirst = stage->apply(x.transformed(half), a);
        const Image scaledAfter = stage->apply(x, a).transformed(half);
        const double diff = meanDiff(scaledFirst, scaledAfter, small);
        // Per-pixel stages differ only where a smooth overlay is sampled at
        // other points (below 1e-4); grid-bound ones by several thousandths.
        if (stage->readsNeighbours) {
            EXPECT_GT(diff, 0.002);
        } else {
            EXPECT_LT(diff, 0.0005);
        }
    }
}
