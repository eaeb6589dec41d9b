/*
 * Tests what a new ImageDocument starts with: the name Untitled, no file URL, its image as both
 * pristine and original, default adjustments and an id of its own. Replacing the original must
 * leave the pristine image alone.
 */
#include "app/editor/session/ImageDocument.h"
#include "platform/imaging/Filters.h"

#include <gtest/gtest.h>

namespace {

// A 4 × 4 grey square; squares of different grey give images of different recipes.
imaging::Image square(float grey) {
    return imaging::constantColor(imaging::Color::gray(grey)).cropped(imaging::Rect(0, 0, 4, 4));
}

}  // namespace

TEST(ImageDocument, NewDocumentIsUntitledWithItsImageAsPristineAndAFreshIdentity) {
    const imaging::Image image = square(0.5f);
    ImageDocument a(image);
    ImageDocument b(image);
    EXPECT_EQ(a.fileName, "Untitled");
    EXPECT_FALSE(a.fileURL.has_value());
    EXPECT_TRUE(a.pristineCIImage.isSameRecipe(image));
    EXPECT_TRUE(a.originalCIImage.isSameRecipe(image));
    EXPECT_EQ(a.adjustments, ColorAdjustments::defaultValue());
    EXPECT_NE(a.id, b.id) << "two openings of the same picture are two documents";

    // Committing a new image changes the current image only.
    a.originalCIImage = square(0.1f);
    EXPECT_FALSE(a.originalCIImage.isSameRecipe(image));
    EXPECT_TRUE(a.pristineCIImage.isSameRecipe(image));
}
