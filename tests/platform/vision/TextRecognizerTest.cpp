// Printed text read back from pictures made in code.
#include "VisionFixtures.h"

#include "platform/vision/TextRecognizer.h"
#include "platform/vision/VisionError.h"

#include <gtest/gtest.h>

using namespace VisionFixtures;

TEST(TextRecognizer, ReadsDejaVuLinesInOrderOnEveryGround) {
    const QStringList lines = {QStringLiteral("Harbour Street Market 2024"), QStringLiteral("Fresh bread and coffee"),
                               QStringLiteral("Open daily from 7 to 19"), QStringLiteral("Welcome")};
    // Each line is drawn at the size in the same position, so "Welcome" is set at 72.
    const QList<int> sizes = {24, 36, 48, 72};
    struct Case {
        const char* name;
        bool darkOnLight, gradient;
    } cases[] = {{"dark on plain light", true, false},
                 {"light on plain dark", false, false},
                 {"dark on a light gradient", true, true},
                 {"light on a dark gradient", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextPage page = textPage(lines, sizes, c.darkOnLight, c.gradient);
        const std::vector<vision::RecognizedLine> found = vision::recognizeTextLines(page.image);
        QStringList read;
        for (const auto& line : found) {
            read << line.text;
            EXPECT_GE(line.confidence, vision::kMinimumLineConfidence);
            EXPECT_LE(line.confidence, 1.0f);
            EXPECT_TRUE(QRectF(page.image.rect()).contains(line.box)) << "boxes lie on the bitmap, top-left origin";
        }
        const QString expected = lines.join(QLatin1Char('\n')), got = read.join(QLatin1Char('\n'));
        // Character error rate: the expected text is 26 + 22 + 23 + 7 letters plus 3 newlines, 81
        // in all, so under 0.02 allows at most one edit.
        const double cer = double(editDistance(expected, got)) / expected.size();
        EXPECT_LT(cer, 0.02) << got.toStdString();
        // Checked after the error rate so a wrong count still shows the text that was read.
        ASSERT_EQ(found.size(), std::size_t(lines.size()));
        for (std::size_t i = 1; i < found.size(); ++i)
            EXPECT_GT(found[i].box.top(), found[i - 1].box.top()) << "lines top to bottom";
        // The largest line lies lowest, its box about as high as its letters.
        EXPECT_GT(found.back().box.height(), 40);
        EXPECT_LT(found.back().box.height(), 110);
    }
}

TEST(TextRecognizer, GroundsWithoutTextGiveNoLines) {
    // No lines and no sizes give just the bare ground.
    const TextPage plain = textPage({}, {}, true, false);
    const TextPage gradient = textPage({}, {}, false, true);
    EXPECT_TRUE(vision::recognizeTextLines(plain.image).empty());
    EXPECT_TRUE(vision::recognizeTextLines(gradient.image).empty());
    // Busy texture reads as nothing rather than junk.
    SubjectPhoto noisy = subjectOn(Ground::noisy);
    EXPECT_TRUE(vision::recognizeTextLines(noisy.photo).empty());
}

TEST(TextRecognizer, MissingDataAndEmptyBitmapsAreErrors) {
    // A null QImage is an error rather than an empty result.
    EXPECT_THROW(vision::recognizeTextLines(QImage()), vision::VisionError);
    // Pointing TESSDATA_PREFIX at a folder that does not exist makes the recognition data fail to
    // load. The old value is put back afterwards.
    const QByteArray saved = qgetenv("TESSDATA_PREFIX");
    qputenv("TESSDATA_PREFIX", "/nonexistent-tessdata");
    try {
        vision::recognizeTextLines(textPage({"Hello"}, {40}, true, false).image);
        ADD_FAILURE() << "no error without data";
    } catch (const vision::VisionError& e) {
        // The error must say it concerns the recognition data.
        EXPECT_NE(std::string(e.what()).find("recognition data"), std::string::npos);
    }
    // An unset variable is unset again instead of being left as an empty value.
    if (saved.isEmpty())
        qunsetenv("TESSDATA_PREFIX");
    else
        qputenv("TESSDATA_PREFIX", saved);
}
