/*
 * Checks that sourceOverLayers, flattening a list of layers onto a background in one image,
 * renders bit for bit the same as folding sourceOverCompositing over the list one layer at a time,
 * with the same extent. It also checks that an empty list, or one holding only an empty Image,
 * gives back the background's own recipe.
 */
#include "platform/imaging/FiltersLayers.h"

#include "ImagingTestUtil.h"

#include <gtest/gtest.h>

using namespace imaging;
using namespace imaging::testutil;

TEST(ImagingLayers, SameAsNestedSourceOverEachOnlyInsideItself) {
    const RenderContext plain(RenderOptions{false, false, 0});
    const Image background = Image::fromPixels(bitmapF(50, 40, [](int x, int y) {
        return std::array<float, 4>{x / 50.0f, y / 40.0f, 0.3f, 1};
    }));
    // Half-transparent squares, overlapping one another and the edge.
    std::vector<Image> layers;
    for (int k = 0; k < 4; ++k) {
        // Alpha runs 0.3, 0.45, 0.6, 0.75, and the colour is multiplied by it, so each layer is
        // premultiplied.
        const float a = 0.3f + 0.15f * k;
        // Steps of 8 in x and 5 in y make neighbours overlap, and layer 0 at x −3 crosses the
        // background's left edge.
        layers.push_back(solidF(12, 9, {0.9f * a, 0.2f * a, 0.5f * a, a})
                             .transformed(AffineTransform::translation(8.0 * k - 3, 5.0 * k + 0.5)));
    }
    Image nested = background;
    // The first layer goes lowest; each later one is composited over everything before it.
    for (const Image& layer : layers) nested = sourceOverCompositing(layer, nested);
    const Image flat = sourceOverLayers(layers, background);
    EXPECT_EQ(flat.extent(), nested.extent());
    const PixelBuffer a = plain.render(flat, nested.extent(), PixelBuffer::Format::RGBA32F);
    const PixelBuffer b = plain.render(nested, nested.extent(), PixelBuffer::Format::RGBA32F);
    EXPECT_EQ(a.data, b.data);
    // No layers: the background itself.
    EXPECT_TRUE(sourceOverLayers({}, background).isSameRecipe(background));
    EXPECT_TRUE(sourceOverLayers({Image()}, background).isSameRecipe(background));
}
