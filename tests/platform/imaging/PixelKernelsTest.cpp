// The vector kernels must give the very bits of the scalar ones on this CPU
// (rows of awkward lengths, values outside 0...1, transparent, translucent
// and NaN pixels), and the filters at their neutral settings must cost
// nothing: they hand back the recipe they were given.
#include "ImagingTestUtil.h"

#include "platform/imaging/detail/PixelKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace imaging;
using namespace imaging::detail;
using namespace imaging::testutil;

namespace {

// Forces the scalar forms for its lifetime.
struct ScalarOnly {
    // The destructor always turns vector kernels back on, not to whatever setting was in force
    // before.
    ScalarOnly() { setVectorKernelsEnabled(false); }
    ~ScalarOnly() { setVectorKernelsEnabled(true); }
};

// Premultiplied pixels of every kind the kernels meet.
std::vector<float> awkwardPixels(int n) {
    // Kinds by i % 7: 0 transparent, 1 translucent, 2 faint (alpha 1/255), 3 opaque with colours
    // in -2.5 to 2.5, 4 to 6 opaque. Pixels 11 to 31 get NaN red, NaN alpha, a colour near 2 on a
    // faint pixel, negative zero and red 7.5, so only the 37 and 256 lengths hold all of them.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), wide(-2.5f, 2.5f);
    std::vector<float> px(std::size_t(n) * 4);
    for (int i = 0; i < n; ++i) {
        float* p = &px[std::size_t(i) * 4];
        const int kind = i % 7;
        const float a = kind == 0 ? 0.0f : kind == 1 ? unit(rng) : kind == 2 ? 1.0f / 255 : 1.0f;
        for (int c = 0; c < 3; ++c) p[c] = (kind == 3 ? wide(rng) : unit(rng)) * a;
        p[3] = a;
        if (i == 11) p[0] = std::numeric_limits<float>::quiet_NaN();
        if (i == 19) p[3] = std::numeric_limits<float>::quiet_NaN();
        if (i == 23) p[1] = 1.9999f;
        if (i == 29) p[2] = -0.0f;
        if (i == 31) p[0] = 7.5f;
    }
    return px;
}

// name labels the trace; run applies one kernel in place to n pixels.
struct KernelCase {
    std::string name;
    std::function<void(float*, int)> run;
};

std::vector<KernelCase> kernelCases() {
    // Static storage lets the capture-less lambdas below still reach these arrays after
    // kernelCases returns.
    static const float m9[9] = {1.1f, -0.05f, 0.02f, 0.03f, 0.9f, 0.01f, -0.02f, 0.04f, 1.2f};
    static const float m20[20] = {0.9f, 0.1f, 0.0f, 0.0f, 0.05f, 0.8f, 0.1f, 0.0f, 0.0f, 0.2f,
                                  0.7f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6f, 0.02f, -0.01f, 0.03f, 0.1f};
    std::vector<KernelCase> cases;
    // Colour changes on colour already un-premultiplied and perceptual.
    for (auto [sat, contrast, off] : {std::array<float, 3>{1.15f, 1.1f, -0.03f}, {0.0f, 1.4f, -0.2f},
                                      {2.0f, 0.5f, 0.25f}})
        cases.push_back({"controls " + std::to_string(sat),
                         [=](float* p, int n) { colorControlsStraightRow(p, n, sat, contrast, off); }});
    for (float amount : {0.4f, -0.8f, 1.0f})
        cases.push_back({"vibrance " + std::to_string(amount),
                         [=](float* p, int n) { vibranceStraightRow(p, n, amount); }});
    cases.push_back({"invert", [](float* p, int n) { invertStraightRow(p, n); }});
    cases.push_back({"exposure", [](float* p, int n) { exposureRow(p, n, 1.7411f); }});
    cases.push_back({"matrix3", [](float* p, int n) { matrix3Row(p, n, m9); }});
    cases.push_back({"colour matrix", [](float* p, int n) { colorMatrixRow(p, n, m20); }});
    return cases;
}

}  // namespace

TEST(PixelKernels, VectorAndScalarFormsGiveTheSameBits) {
    // With no vector kernels both runs would take the scalar path, so the comparison would prove
    // nothing.
    if (!vectorKernelsActive()) GTEST_SKIP() << "this CPU has no vector kernels; only the scalar forms run";
    // Lengths just around 8, plus 37 and 256, cover rows that do and don't split evenly into
    // blocks.
    for (int n : {1, 7, 8, 9, 37, 256}) {
        const std::vector<float> in = awkwardPixels(n);
        for (const KernelCase& k : kernelCases()) {
            SCOPED_TRACE(k.name + ", " + std::to_string(n) + " pixels");
            // The kernels work in place, so each form gets its own copy of the same input.
            std::vector<float> vec = in, sca = in;
            k.run(vec.data(), n);
            {
                // The scope ends right after the scalar run, so the next case's vector run has
                // vector kernels again.
                ScalarOnly scalar;
                k.run(sca.data(), n);
            }
            // sameBits compares raw bytes, so NaNs and negative zeros must match as well; a float
            // == test would fail on NaN.
            EXPECT_TRUE(sameBits(vec, sca));
        }
        // The 8-bit encode at the end of a pass, both byte orders.
        for (bool managed : {true, false})
            for (bool premul : {true, false})
                for (ByteOrder order : {ByteOrder::RGBA, ByteOrder::BGRA}) {
                    SCOPED_TRACE("encode " + std::to_string(managed) + std::to_string(premul) +
                                 std::to_string(int(order)) + ", " + std::to_string(n));
                    std::vector<std::uint8_t> vec(std::size_t(n) * 4), sca(vec.size());
                    encodeRow8(in.data(), vec.data(), n, managed, premul, order);
                    {
                        ScalarOnly scalar;
                        encodeRow8(in.data(), sca.data(), n, managed, premul, order);
                    }
                    EXPECT_EQ(vec, sca);
                }
        // And the encode of straight perceptual values.
        for (bool managed : {true, false})
            for (bool premul : {true, false})
                for (ByteOrder order : {ByteOrder::RGBA, ByteOrder::BGRA}) {
                    SCOPED_TRACE("straight encode " + std::to_string(managed) + std::to_string(premul) +
                                 std::to_string(int(order)) + ", " + std::to_string(n));
                    std::vector<std::uint8_t> vec(std::size_t(n) * 4), sca(vec.size());
                    encodeStraightRow8(in.data(), vec.data(), n, managed, premul, order);
                    {
                        ScalarOnly scalar;
                        encodeStraightRow8(in.data(), sca.data(), n, managed, premul, order);
                    }
                    EXPECT_EQ(vec, sca);
                }
    }
    // The 8-bit decode at the start, every byte value, opaque and not.
    std::vector<std::uint8_t> bytes(256 * 4 * 2);
    for (int i = 0; i < 512; ++i) {
        bytes[std::size_t(i) * 4 + 0] = std::uint8_t(i);
        bytes[std::size_t(i) * 4 + 1] = std::uint8_t(255 - i);
        bytes[std::size_t(i) * 4 + 2] = std::uint8_t(i * 7);
        bytes[std::size_t(i) * 4 + 3] = i < 256 ? 255 : std::uint8_t(i * 13);
    }
    for (bool linearise : {true, false})
        for (bool premul : {true, false}) {
            SCOPED_TRACE("decode " + std::to_string(linearise) + std::to_string(premul));
            std::vector<float> vec(512 * 4), sca(512 * 4);
            // Only 509 of the 512 pixels are decoded; the last three stay zero in both buffers, so
            // comparing the whole buffers still holds.
            decodeRow8(bytes.data(), vec.data(), 509, linearise, premul);
            {
                ScalarOnly scalar;
                decodeRow8(bytes.data(), sca.data(), 509, linearise, premul);
            }
            EXPECT_TRUE(sameBits(vec, sca));
        }
}

// Whole renders of a chain of colour stages must give identical bytes and floats with and without
// vector kernels.
TEST(PixelKernels, WholeRendersAgreeByteForByteEitherWay) {
    // The film-look chain through the fused pass and its 8-bit encode.
    const Image photo = Image::fromPixels(bitmap8(203, 77, [](int x, int y) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x), std::uint8_t(y * 3), std::uint8_t(x ^ y),
                                           std::uint8_t(x < 20 ? x * 12 : 255)};
    }));
    Image look = colorMatrix(photo, {0.9, 0.1, 0, 0}, {0.05, 0.85, 0.1, 0}, {0, 0.15, 0.8, 0}, {0, 0, 0, 1},
                             {0.02, 0, -0.01, 0});
    look = temperatureAndTint(colorControls(look, 1.2, 0.02, 1.15), {6500, 0}, {5200, 10});
    look = colorInvert(vibrance(exposureAdjust(look, 0.4), 0.3));
    // These options match managedContext: colour-managed with caching off, so the scalar renders
    // can't reuse intermediates left by the vector ones.
    const RenderContext ctx(RenderOptions{false, true, 0});
    const PixelBuffer vec = ctx.render(look, photo.extent());
    const PixelBuffer vecF = ctx.render(look, photo.extent(), PixelBuffer::Format::RGBA32F);
    // Lives to the end of the test, so both renders below take the scalar path.
    ScalarOnly scalar;
    EXPECT_EQ(vec.data, ctx.render(look, photo.extent()).data);
    EXPECT_EQ(vecF.data, ctx.render(look, photo.extent(), PixelBuffer::Format::RGBA32F).data);
}

// Filters at neutral settings must return the input recipe itself rather than add a stage.
TEST(PixelKernels, NeutralSettingsHandBackTheSameRecipe) {
    const Image img = solidF(8, 8, {0.2f, 0.3f, 0.4f, 1.0f});
    const std::pair<const char*, Image> neutral[] = {
        {"colour controls", colorControls(img, 1, 0, 1)},
        {"exposure", exposureAdjust(img, 0)},
        {"vibrance", vibrance(img, 0)},
        {"colour matrix", colorMatrix(img)},
        {"temperature", temperatureAndTint(img, {6500, 0}, {6500, 0})},
    };
    // isSameRecipe checks the recipe, not the pixels, so a stage that merely renders the same is
    // not enough.
    for (const auto& [name, out] : neutral) EXPECT_TRUE(out.isSameRecipe(img)) << name;
    // Anything else is a stage of its own.
    EXPECT_FALSE(colorControls(img, 1, 0, 1.01).isSameRecipe(img));
    EXPECT_FALSE(exposureAdjust(img, 0.01).isSameRecipe(img));
    // Four identity-looking vectors with a single 0.01 in the fifth still make a new stage.
    EXPECT_FALSE(colorMatrix(img, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0.01, 0})
                     .isSameRecipe(img));
}
