// Real subject masks on pictures of known outline, through the cut-out cascade.
#include "VisionFixtures.h"

#include "app/editor/vision/CutOutManager.h"
#include "app/editor/vision/VisionBitmaps.h"
#include "platform/imaging/RenderContext.h"
#include "platform/vision/SubjectMasks.h"

#include <cstring>
#include "TestPaths.h"

#include <gtest/gtest.h>

using namespace VisionFixtures;

namespace {

// Copies bytesPerRow() bytes per row, which fits the 4 bytes per pixel of
// Format_RGBA8888_Premultiplied.
QImage rendered(const imaging::Image& image) {
    imaging::RenderContext context;
    const PixelBuffer b = context.render(image, image.extent(), PixelBuffer::Format::RGBA8, true);
    QImage out(b.width, b.height, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < b.height; ++y) std::memcpy(out.scanLine(y), b.data.data() + y * b.bytesPerRow(), b.bytesPerRow());
    return out;
}

}  // namespace

TEST(SubjectMasks, CutOutMatchesTheKnownSubject) {
    struct Case {
        const char* name;
        SubjectPhoto photo;
        double least;
    } cases[] = {
        {"plain", subjectOn(Ground::plain), 0.9},
        {"gradient", subjectOn(Ground::gradient), 0.9},
        {"noisy", subjectOn(Ground::noisy), 0.9},
        {"striped", subjectOn(Ground::striped), 0.9},
        {"cut by the bottom edge", subjectOn(Ground::plain, true), 0.8},
        {"drawn figure with a face", drawnFigureWithFace(), 0.9},
    };
    const CutOutManager cutOut;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage result = rendered(cutOut.cutOutSubject(c.photo.photo));
        const double score = iou(result, c.photo.truth);
        // Each cut-out is saved to the build folder for inspection; "cut by the bottom edge"
        // becomes cutout-cut-by-the-bottom-edge.png.
        result.save(TestPaths::buildDir() + QStringLiteral("/cutout-") + QString::fromLatin1(c.name).replace(' ', '-') +
                    QStringLiteral(".png"));
        EXPECT_GE(score, c.least);
    }
}

TEST(SubjectMasks, FlatColourHasNoSubject) {
    EXPECT_FALSE(vision::foregroundInstanceMask(flatColour()).has_value());
    const CutOutManager cutOut;
    // cutOutSubject must throw a Failure carrying noSubject; getting past the call records a
    // failure.
    try {
        cutOut.cutOutSubject(flatColour());
        ADD_FAILURE() << "a flat photo has no subject";
    } catch (const CutOutManager::Failure& f) {
        EXPECT_EQ(f.error, CutOutManager::CutOutError::noSubject);
        EXPECT_STREQ(f.what(), "No subject detected.");
    }
}

TEST(SubjectMasks, MasksComeAtTheWorkingSize) {
    const SubjectPhoto s = subjectOn(Ground::plain, false, 1200, 900);
    const std::optional<QImage> mask = vision::foregroundInstanceMask(s.photo);
    ASSERT_TRUE(mask.has_value());
    // The aspect ratio is kept with the long side at 512: 1200 × 900 becomes 512 × 384.
    EXPECT_EQ(mask->size(), QSize(512, 384));
    EXPECT_EQ(mask->format(), QImage::Format_Grayscale8);
    const std::optional<QImage> attention = vision::attentionSaliency(s.photo);
    ASSERT_TRUE(attention.has_value());
    EXPECT_EQ(attention->size(), QSize(512, 384));
    // The subject is more salient than the plain ground around it.
    EXPECT_GT(qGray(attention->pixel(256, 200)) + 1, qGray(attention->pixel(20, 20)));
    EXPECT_FALSE(vision::personMask(flatColour()).has_value()) << "nobody on a flat photo";
}
