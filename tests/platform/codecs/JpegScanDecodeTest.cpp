// Our own reduced-size decode of baseline JPEG scans, pieces decoded side by
// side: against libjpeg's own scaled decode, against itself in one piece, and
// on damaged files.
#include "BaselineJpegs.h"
#include "TestPaths.h"

#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/JpegErrors.h"
#include "platform/codecs/JpegScanDecoder.h"
#include "platform/codecs/ThumbnailDecoder.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <limits>
#include <jpeglib.h>

using codecs::detail::JpegScaledScan;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Texture everywhere (many coefficients, many 0xFF bytes in the scan) with
// smooth colour over it, so chroma matters too.
std::vector<std::uint8_t> texture(int w, int h, int components) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * components);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 27) - 16;
            std::uint8_t* p = px.data() + (std::size_t(y) * w + x) * components;
            const int ring = int(127 + 100 * std::sin((x * x + y * y) / 900.0));
            p[0] = std::uint8_t(std::clamp(ring + noise, 0, 255));
            if (components == 3) {
                p[1] = std::uint8_t(std::clamp(x * 255 / w + noise, 0, 255));
                p[2] = std::uint8_t(std::clamp(((x / 9) ^ (y / 6)) * 23 + noise, 0, 255));
            }
        }
    return px;
}

struct Kind {
    const char* name;
    int components, h, v;  // sampling of the first component
    int restartMcus;       // 0: no restart markers
    bool progressive;
};

Bytes encode(const Kind& k, int w, int h, int quality = 92) {
    std::vector<std::uint8_t> px = texture(w, h, k.components);
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = k.components;
    c.in_color_space = k.components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    c.comp_info[0].h_samp_factor = k.h;
    c.comp_info[0].v_samp_factor = k.v;
    c.restart_interval = unsigned(k.restartMcus);
    if (k.progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = px.data() + std::size_t(c.next_scanline) * w * k.components;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buf, buf + size);
    std::free(buf);
    return out;
}

struct Picture {
    bool ok = false;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
};

// libjpeg's own decode at 1/denom; not ok when it gave up.
Picture libjpeg(const Bytes& file, int denom) {
    struct State {
        jpeg_decompress_struct cinfo{};
        codecs::detail::JpegErrorManager err;
    };
    auto s = std::make_unique<State>();
    Picture p;
    s->cinfo.err = jpeg_std_error(&s->err.pub);
    s->err.pub.error_exit = codecs::detail::jpegErrorExit;
    s->err.pub.emit_message = [](j_common_ptr, int) {};
    jpeg_create_decompress(&s->cinfo);
    if (setjmp(s->err.jump)) {
        jpeg_destroy_decompress(&s->cinfo);
        return Picture{};
    }
    jpeg_mem_src(&s->cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&s->cinfo, TRUE);
    s->cinfo.out_color_space = JCS_EXT_RGBA;
    s->cinfo.scale_num = 1;
    s->cinfo.scale_denom = unsigned(denom);
    jpeg_start_decompress(&s->cinfo);
    p.w = int(s->cinfo.output_width);
    p.h = int(s->cinfo.output_height);
    p.rgba.resize(std::size_t(p.w) * p.h * 4);
    while (s->cinfo.output_scanline < s->cinfo.output_height) {
        JSAMPROW row = p.rgba.data() + std::size_t(s->cinfo.output_scanline) * p.w * 4;
        jpeg_read_scanlines(&s->cinfo, &row, 1);
    }
    jpeg_destroy_decompress(&s->cinfo);
    p.ok = true;
    return p;
}

// Our decode, the scan cut into pieces of `chunkBytes` (the maximum: one piece).
Picture ours(const Bytes& file, int denom, std::size_t chunkBytes,
             std::size_t scratchLimit = JpegScaledScan::kScratchLimitBytes) {
    jpeg_decompress_struct cinfo{};
    codecs::detail::JpegErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = codecs::detail::jpegErrorExit;
    jpeg_create_decompress(&cinfo);
    Picture p;
    if (setjmp(err.jump)) {  // a header libjpeg rejects
        jpeg_destroy_decompress(&cinfo);
        return p;
    }
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    auto scan = std::make_unique<JpegScaledScan>();
    p.ok = scan->decode(cinfo, file.data(), file.size(), denom, chunkBytes, scratchLimit);
    jpeg_destroy_decompress(&cinfo);
    if (!p.ok) return p;
    p.w = scan->width();
    p.h = scan->height();
    p.rgba.resize(std::size_t(p.w) * p.h * 4);
    scan->rgbaRows(0, p.h, p.rgba.data(), std::size_t(p.w) * 4);
    return p;
}

struct Difference {
    double mean = 0;
    int max = 0;
};
Difference differ(const Picture& a, const Picture& b) {
    Difference d;
    long long sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        const int e = std::abs(int(a.rgba[i]) - int(b.rgba[i]));
        sum += e;
        d.max = std::max(d.max, e);
    }
    d.mean = a.rgba.empty() ? 0 : double(sum) / double(a.rgba.size());
    return d;
}

constexpr std::size_t kOnePiece = std::numeric_limits<std::size_t>::max();

const Kind kKinds[] = {
    {"grey", 1, 1, 1, 0, false},          {"444", 3, 1, 1, 0, false},        {"420", 3, 2, 2, 0, false},
    {"422", 3, 2, 1, 0, false},           {"440", 3, 1, 2, 0, false},        {"420 restarts", 3, 2, 2, 7, false},
    {"grey restarts", 1, 1, 1, 50, false}, {"422 restarts", 3, 2, 1, 1, false},
};

}  // namespace

TEST(JpegScanDecode, MatchesLibjpegsScaledDecodeForEverySamplingAndScale) {
    // Sides not multiples of any MCU; pieces small enough that every file is
    // decoded in many and joined.
    for (const Kind& k : kKinds) {
        const Bytes file = encode(k, 333, 229);
        for (const int denom : {2, 4, 8}) {
            SCOPED_TRACE(testing::Message() << k.name << " 1/" << denom);
            const Picture want = libjpeg(file, denom);
            const Picture got = ours(file, denom, 701);
            ASSERT_TRUE(want.ok);
            ASSERT_TRUE(got.ok);
            ASSERT_EQ(got.w, want.w);
            ASSERT_EQ(got.h, want.h);
            const Difference d = differ(got, want);
            // Measured: mean under 0.12 of a level, at most 3 levels apart.
            EXPECT_LE(d.mean, 0.25);
            EXPECT_LE(d.max, 4);
        }
    }
    // One look at a result.
    const Picture p = ours(encode(kKinds[2], 333, 229), 2, 701);
    QImage(p.rgba.data(), p.w, p.h, p.w * 4, QImage::Format_RGBA8888)
        .save(TestPaths::buildDir() + QStringLiteral("/jpeg-scan-420-half.png"));
}

TEST(JpegScanDecode, PiecesStartingAnywhereJoinToTheOnePieceDecode) {
    // Pieces of a few bytes start inside codes, on stuffed 0xFF 0x00 pairs
    // and between them; the joined result must not differ in any byte.
    for (const Kind& k : {kKinds[2], kKinds[0], kKinds[5]}) {
        const Bytes file = encode(k, 120, 88, 97);
        int stuffed = 0;
        for (std::size_t i = 0; i + 1 < file.size(); ++i) stuffed += file[i] == 0xFF && file[i + 1] == 0;
        ASSERT_GT(stuffed, 5) << "the fixture should hold stuffed bytes";
        for (const int denom : {2, 4, 8}) {
            const Picture whole = ours(file, denom, kOnePiece);
            ASSERT_TRUE(whole.ok);
            for (const std::size_t piece : {1, 2, 3, 5, 8, 61, 4096}) {
                SCOPED_TRACE(testing::Message() << k.name << " 1/" << denom << " pieces of " << piece);
                const Picture cut = ours(file, denom, piece);
                ASSERT_TRUE(cut.ok);
                EXPECT_TRUE(cut.rgba == whole.rgba);
            }
        }
    }
}

TEST(JpegScanDecode, OtherKindsAreLeftToLibjpeg) {
    const Kind progressive{"progressive", 3, 2, 2, 0, true};
    const Kind wide{"411", 3, 4, 1, 0, false};
    for (const Kind& k : {progressive, wide}) {
        SCOPED_TRACE(k.name);
        const Bytes file = encode(k, 200, 120);
        EXPECT_FALSE(ours(file, 4, 0).ok);
        // The public decode still reads them.
        const codecs::ReducedDecodeResult r = codecs::decodeReduced(file.data(), file.size(), 50);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.pixels.width, 50);
    }
}

TEST(JpegScanDecode, ADecodeNeedingMoreScratchThanAllowedIsLeftToLibjpeg) {
    // A huge picture at half size would hold about two bytes per source pixel
    // beside its output; past the limit the strip-by-strip decode takes it.
    const Bytes file = encode(kKinds[2], 333, 229);
    EXPECT_TRUE(ours(file, 2, 0).ok);
    EXPECT_FALSE(ours(file, 2, 0, 64 * 1024).ok);
    EXPECT_TRUE(ours(file, 8, 0, 64 * 1024).ok);  // an eighth needs far less
}

TEST(JpegScanDecode, DamagedScansFailOrDecodeAsOnePieceWould) {
    // Truncated files and flipped bits: never a read outside the file
    // (the sanitized run checks), and a piecewise decode that either gives
    // up or agrees with the one-piece decode and with libjpeg.
    for (const Kind& k : {kKinds[2], kKinds[5]}) {
        const Bytes file = encode(k, 160, 112);
        std::vector<Bytes> damaged;
        for (const int tenths : {1, 5, 9}) damaged.emplace_back(file.begin(), file.begin() + long(file.size() * tenths / 10));
        damaged.emplace_back(file.begin(), file.end() - 2);  // no end marker
        // Flipped bits and stray 0xFF bytes over the scan, from a fixed seed.
        std::uint32_t seed = 99;
        for (int n = 0; n < 60; ++n) {
            Bytes b = file;
            seed = seed * 1664525u + 1013904223u;
            const std::size_t at = file.size() / 4 + (seed >> 8) % (file.size() * 3 / 4 - 2);
            if (n % 5 == 4) b[at] = 0xFF;
            else b[at] ^= std::uint8_t(1u << (seed & 7));
            damaged.push_back(std::move(b));
        }
        Bytes markerInside = file;
        markerInside[file.size() / 2] = 0xFF;
        markerInside[file.size() / 2 + 1] = 0xD9;
        damaged.push_back(markerInside);
        int decoded = 0;
        for (std::size_t i = 0; i < damaged.size(); ++i) {
            SCOPED_TRACE(testing::Message() << k.name << " damage " << i);
            const Bytes& bad = damaged[i];
            const Picture whole = ours(bad, 4, kOnePiece);
            for (const std::size_t piece : {3, 37}) {
                const Picture cut = ours(bad, 4, piece);
                EXPECT_EQ(cut.ok, whole.ok);
                if (cut.ok && whole.ok) {
                    EXPECT_TRUE(cut.rgba == whole.rgba);
                }
            }
            if (!whole.ok) continue;
            ++decoded;
            const Picture ref = libjpeg(bad, 4);
            ASSERT_TRUE(ref.ok);
            EXPECT_LE(differ(whole, ref).mean, 1.0);
        }
        EXPECT_GT(decoded, 0);                    // a flipped bit often leaves a readable scan
        EXPECT_LT(decoded, int(damaged.size()));  // the cut files at least are refused
    }
}

TEST(JpegScanDecode, LargeFilesCutShortStillFailThroughThePublicDecode) {
    const Kind k{"420", 3, 2, 2, 0, false};
    const Bytes file = encode(k, 2048, 1100);
    const codecs::ReducedDecodeResult whole = codecs::decodeReduced(file.data(), file.size(), 512);
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.pixels.width, 512);
    for (const int tenths : {2, 7}) {
        const Bytes cut(file.begin(), file.begin() + long(file.size() * tenths / 10));
        const codecs::ReducedDecodeResult r = codecs::decodeReduced(cut.data(), cut.size(), 512);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.message.isEmpty());
    }
}

namespace {

// The most our decode of `file` in one piece may take, by its header alone.
std::size_t headerScratchBytes(const Bytes& file, int denom) {
    jpeg_decompress_struct cinfo{};
    codecs::detail::JpegErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = codecs::detail::jpegErrorExit;
    jpeg_create_decompress(&cinfo);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    auto layout = std::make_unique<codecs::detail::JpegScanLayout>();
    const std::size_t bytes =
        layout->read(cinfo, file.data(), file.size(), denom) ? JpegScaledScan::scratchBytesFor(*layout) : 0;
    jpeg_destroy_decompress(&cinfo);
    return bytes;
}

struct ScratchTaken {
    bool ok = false;
    std::size_t grown = 0, bound = 0;
};
// Our decode of `file`, and the scratch it took.
ScratchTaken scratchTaken(const Bytes& file, int denom, std::size_t chunkBytes) {
    jpeg_decompress_struct cinfo{};
    codecs::detail::JpegErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = codecs::detail::jpegErrorExit;
    jpeg_create_decompress(&cinfo);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return {};
    }
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    auto scan = std::make_unique<JpegScaledScan>();
    ScratchTaken t;
    t.ok = scan->decode(cinfo, file.data(), file.size(), denom, chunkBytes);
    t.grown = scan->scratchBytesGrown();
    t.bound = scan->scratchBytesBound();
    jpeg_destroy_decompress(&cinfo);
    return t;
}

}  // namespace

TEST(JpegScanDecode, TableNumbersAndSamplingOutOfRangeAreRefusedOrDecodedThroughThePublicPaths) {
    // Two megapixels: the size the viewer's thumbnails, the editor's first
    // look and Grab Photos' rows decode with our scan decoder.
    struct Edit {
        const char* what;
        std::uint8_t marker;  // the segment edited
        std::size_t offset;   // from the segment's length field
        std::uint8_t value;
    };
    // From the segment's length field. Frame: components from byte 8 (id,
    // sampling, table), three bytes each. Scan: components from byte 3 (id,
    // tables), two bytes each.
    std::vector<Edit> edits;
    for (std::size_t c = 0; c < 3; ++c) {
        for (const std::uint8_t v : {0xE0, 0x44, 0x04, 0x40, 0xF0, 0x0F, 0x22, 0x11, 0xFF})
            edits.push_back({"scan tables", 0xDA, 4 + c * 2, v});
        for (const std::uint8_t v : {4, 255, 3, 1, 0x10})
            edits.push_back({"frame quantisation table", 0xC0, 10 + c * 3, v});
        for (const std::uint8_t v : {0x00, 0x50, 0x05, 0x33, 0x44, 0x13, 0x31, 0x12, 0x21, 0x22, 0xFF})
            edits.push_back({"frame sampling", 0xC0, 9 + c * 3, v});
    }
    const fixtures::JpegKind kinds[] = {{"420", 3, 2, 2, 0}, {"grey restarts", 1, 1, 1, 40}};
    int decoded = 0, refused = 0;
    for (const fixtures::JpegKind& kind : kinds) {
        const Bytes file = fixtures::baselineJpeg(kind, 1640, 1232);
        for (const Edit& e : edits) {
            const fixtures::JpegSegment seg = fixtures::jpegSegment(file, e.marker);
            ASSERT_NE(seg.at, 0u);
            if (e.offset >= seg.length) continue;  // a component the file does not have
            Bytes bad = file;
            bad[seg.at + e.offset] = e.value;
            SCOPED_TRACE(testing::Message() << kind.name << ": " << e.what << " byte " << e.offset << " = " << int(e.value));
            for (const int edge : {205, 410, 820}) {
                const codecs::ReducedDecodeResult r = codecs::decodeReduced(bad.data(), bad.size(), edge);
                if (r.ok()) {
                    ++decoded;
                    EXPECT_EQ(std::max(r.pixels.width, r.pixels.height), edge);
                } else {
                    ++refused;
                    EXPECT_FALSE(r.message.isEmpty());
                }
            }
            const codecs::ThumbnailDecodeResult t = codecs::decodeThumbnail(bad.data(), bad.size(), QSize(144, 144));
            if (t.ok()) EXPECT_GE(std::min(t.pixels.width, t.pixels.height), 144);
            else EXPECT_FALSE(t.message.isEmpty());
        }
    }
    // Tables that exist (another component's) decode; ones that do not are refused.
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
}

TEST(JpegScanDecode, AScanHoldingFarMoreBlocksThanItsHeaderStatesTakesNoMoreThanTheHeaderAdmits) {
    // The scan of a picture 40 times as tall as the frame header says.
    const int width = 2048, height = 256;
    Bytes file = fixtures::baselineJpeg({"grey", 1, 1, 1, 0}, width, height * 40, 90);
    const fixtures::JpegSegment frame = fixtures::jpegSegment(file, 0xC0);
    ASSERT_NE(frame.at, 0u);
    file[frame.at + 3] = std::uint8_t(height >> 8);
    file[frame.at + 4] = std::uint8_t(height & 0xFF);
    for (const int denom : {8, 2}) {
        SCOPED_TRACE(testing::Message() << "1/" << denom);
        const std::size_t admitted = headerScratchBytes(file, denom);
        ASSERT_GT(admitted, 0u);
        for (const std::size_t piece : {std::size_t(0), std::size_t(1) << 17}) {
            SCOPED_TRACE(testing::Message() << "pieces of " << piece);
            const ScratchTaken taken = scratchTaken(file, denom, piece);
            EXPECT_FALSE(taken.ok);
            EXPECT_LE(taken.grown, taken.bound);
            // Pieces add a little each; the scan's surplus adds nothing.
            EXPECT_LE(taken.grown, 2 * admitted);
        }
        // The public decode reads what the header states.
        const codecs::ReducedDecodeResult r = codecs::decodeReduced(file.data(), file.size(), width / denom);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(r.pixels.height, height / denom);
    }
}
