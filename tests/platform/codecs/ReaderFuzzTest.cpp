// Every reader of outside bytes written here, fed a fixed number of mutants
// of files the test makes (deterministic, so CI finds the same inputs each
// run). Under the sanitizers (scripts/test.sh --sanitize-input) a read out
// of bounds, an overflow or a leak fails the test; in every build, a body's
// own check does (see ReaderFuzzBodies.h).
#include "BaselineJpegs.h"
#include "CodecFixtures.h"
#include "ReaderFuzzBodies.h"

#include "platform/codecs/ImageEncoder.h"
#include "support/ByteMutator.h"

#include <gtest/gtest.h>

#include <functional>

using fixtures::Bytes;

namespace {

// Collects what the bodies found, with the run that found it.
struct FuzzFindings {
    int runs = 0;
    std::vector<std::string> found;
    void operator()(const std::string& wrong) {
        ++runs;
        if (!wrong.empty() && found.size() < 5) found.push_back("run " + std::to_string(runs) + ": " + wrong);
    }
};

std::string fuzzReport(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Two megapixels and a little more: the size the program hands our scan decoder.
constexpr int kFuzzSeedWidth = 1640, kFuzzSeedHeight = 1232;

std::vector<Bytes> jpegFuzzSeeds() {
    std::vector<Bytes> seeds;
    for (const fixtures::JpegKind& k : fixtures::baselineJpegKinds())
        seeds.push_back(fixtures::baselineJpeg(k, kFuzzSeedWidth, kFuzzSeedHeight, 75));
    return seeds;
}

PixelBuffer fuzzGradient(int w, int h, std::uint8_t alpha) {
    PixelBuffer px = fixtures::quadrants(w, h, alpha);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.data[(std::size_t(y) * w + x) * 4 + 2] = std::uint8_t((x * 255) / std::max(1, w - 1));
    return px;
}

}  // namespace

TEST(JpegScanFuzz, MutatedBaselineFilesAreDecodedOrRefusedWithinTheirBound) {
    const std::vector<Bytes> seeds = jpegFuzzSeeds();
    for (const Bytes& s : seeds) ASSERT_GT(s.size(), 1000u);
    FuzzFindings findings;
    int n = 0;
    // The scan decoder alone at every scale, in the program's pieces and in
    // small ones; one run in eight through the public paths besides.
    fuzzing::fuzzSeeds(
        seeds, 2400, 90,
        [&](const Bytes& b) {
            const int denom = 2 << (n % 3);
            const std::size_t piece = n % 2 ? 0 : 4093;
            findings(fuzzbodies::jpegScan(b.data(), b.size(), denom, piece));
            if (n % 8 == 0) findings(fuzzbodies::jpegReducedAndThumbnail(b.data(), b.size()));
            ++n;
        },
        fixtures::jpegTrustedFields);
    EXPECT_TRUE(findings.found.empty()) << fuzzReport(findings.found);
    EXPECT_GT(findings.runs, 2400);
}

TEST(ThumbnailStreamFuzz, MutatedPngGifTiffAndWebpFilesGiveThumbnailsOrReasons) {
    using codecs::ImageFormat;
    const std::vector<Bytes> seeds = {
        codecs::encodeImage(fuzzGradient(211, 143, 200), ImageFormat::PNG),
        fixtures::png16(97, 61),
        fixtures::pngAdam7(fuzzGradient(101, 67, 180)),
        codecs::encodeImage(fuzzGradient(211, 143, 255), ImageFormat::GIF),
        codecs::encodeImage(fuzzGradient(211, 143, 220), ImageFormat::TIFF),
        codecs::encodeImage(fuzzGradient(211, 143, 255), ImageFormat::WebP),
    };
    FuzzFindings findings;
    fuzzing::fuzzSeeds(seeds, 3000, 91, [&](const Bytes& b) { findings(fuzzbodies::thumbnailStream(b.data(), b.size())); });
    EXPECT_TRUE(findings.found.empty()) << fuzzReport(findings.found);
}

TEST(PngBytesFuzz, PicturesOfAnySizeAndFormatBecomePngBytesThatReadBack) {
    std::vector<Bytes> seeds;
    for (std::uint8_t format = 0; format < 17; ++format) {
        Bytes b = {std::uint8_t(format * 11), std::uint8_t(format * 7), format, std::uint8_t(format * 3)};
        for (int i = 0; i < 300; ++i) b.push_back(std::uint8_t(i * 37 + format));
        seeds.push_back(b);
    }
    FuzzFindings findings;
    fuzzing::fuzzSeeds(seeds, 3000, 92, [&](const Bytes& b) { findings(fuzzbodies::pngBytes(b.data(), b.size())); });
    EXPECT_TRUE(findings.found.empty()) << fuzzReport(findings.found);
}

TEST(StoredZipFuzz, EntriesOfAnyNamesAndContentsMakeArchivesLibzipReadsBack) {
    const std::vector<Bytes> seeds = {
        Bytes{0, 10, 4, 's', 'c', 'e', 'n', 'e', '.', 'u', 's', 'd', 'a', 1, 2, 3, 4},
        Bytes{4, 3, 20, 'a', '/', 'b', 'c', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 0, 0},
        Bytes{9, 23, 1, 'x', 7, 2, 'y'},
    };
    FuzzFindings findings;
    fuzzing::fuzzSeeds(seeds, 3000, 93, [&](const Bytes& b) { findings(fuzzbodies::storedZip(b.data(), b.size())); });
    EXPECT_TRUE(findings.found.empty()) << fuzzReport(findings.found);
}
