#include "platform/codecs/CodecInternal.h"
#include "platform/codecs/JpegErrors.h"
#include "platform/codecs/JpegScanDecoder.h"
#include "platform/imaging/detail/ThreadPool.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <jpeglib.h>
#include <jerror.h>

namespace codecs::detail {
namespace {

void onMessage(j_common_ptr cinfo, int level) {
    // A truncated file is a failure, not a grey-filled picture; other warnings are tolerated.
    if (level == -1 && cinfo->err->msg_code == JWRN_JPEG_EOF) jpegErrorExit(cinfo);
}

// Bounds the work of hostile progressive files (thousands of tiny scans).
// Also where a long decode (a progressive file's scans) hears the caller's cancel.
struct ScanLimit {
    jpeg_progress_mgr pub;
    int maxScans;
    const std::function<bool()>* isCancelled = nullptr;
    bool cancelled = false;
};
void onProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        auto* limit = reinterpret_cast<ScanLimit*>(cinfo->progress);
        if (limit->isCancelled && *limit->isCancelled && (*limit->isCancelled)()) {
            limit->cancelled = true;
            JpegErrorManager* err = JpegErrorManager::of(cinfo);
            std::snprintf(err->message, sizeof err->message, "cancelled");
            std::longjmp(err->jump, 1);
        }
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > limit->maxScans) {
            JpegErrorManager* err = JpegErrorManager::of(cinfo);
            std::snprintf(err->message, sizeof err->message, "too many progressive scans");
            std::longjmp(err->jump, 1);
        }
    }
}

// Everything the decode owns lives here, made before setjmp: a longjmp back
// must not skip a destructor. An exception from a sink still frees libjpeg.
struct JpegState {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager err;
    ScanLimit limit{};
    bool created = false;
    JpegInfo info;
    std::vector<std::uint8_t> strip;
    std::vector<std::uint8_t> cmykRow;
    ~JpegState() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
    CmykTransform profile;
    bool tooLarge = false;
};

constexpr int kStripRows = 16;

// Large baseline pictures decode in bands side by side: each band's own
// decompressor skips to its first row (entropy decoding only, no transform
// or colour work) and decodes its rows. Smaller ones are not worth the
// second look at the header.
constexpr long long kBandMinPixels = 2'000'000;
constexpr int kBandMinRows = 256;

// Reads up to `want` rows into `target` (rows `bpr` apart) and returns how
// many came; none is a damaged file. Locals stay trivial: a libjpeg error
// jumps back over this frame.
int readStrip(jpeg_decompress_struct& cinfo, std::uint8_t* target, int want, std::size_t bpr, JSAMPROW* rows) {
    for (int k = 0; k < want; ++k) rows[k] = target + std::size_t(k) * bpr;
    int got = 0;
    while (got < want) {
        const int n = int(jpeg_read_scanlines(&cinfo, rows + got, JDIMENSION(want - got)));
        if (n <= 0) break;
        got += n;
    }
    if (got <= 0) corrupt("JPEG: no rows");
    return got;
}

void startErrors(JpegState& s) {
    s.cinfo.err = jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = jpegErrorExit;
    s.err.pub.emit_message = onMessage;
}

// Rows [first, first + count) of a baseline colour JPEG, into `out`.
void decodeBand(const std::uint8_t* data, std::size_t size, int first, int count, JpegBandSink& out) {
    auto st = std::make_unique<JpegState>();
    JpegState* s = st.get();
    startErrors(*s);
    if (setjmp(s->err.jump)) corrupt(std::string("JPEG: ") + s->err.message);
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    jpeg_mem_src(&s->cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s->cinfo, TRUE);
    s->cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&s->cinfo);
    if (first > 0 && int(jpeg_skip_scanlines(&s->cinfo, JDIMENSION(first))) != first) corrupt("JPEG: no rows");
    const std::size_t stripBpr = std::size_t(s->cinfo.output_width) * 4;
    const int end = first + count;
    int row = first;
    while (row < end) {
        const int want = std::min(kStripRows, end - row);
        std::size_t bpr = stripBpr;
        std::uint8_t* target = out.directRows(row, bpr);
        if (!target) {
            s->strip.resize(stripBpr * kStripRows);
            target = s->strip.data();
            bpr = stripBpr;
        }
        JSAMPROW rows[kStripRows];
        const int got = readStrip(s->cinfo, target, want, bpr, rows);
        if (target == s->strip.data()) out.rows(row, target, got, bpr);
        row += got;
    }
    jpeg_abort_decompress(&s->cinfo);
}

// The bands for `rows` rows: whole iMCU rows each, one per thread at most.
std::vector<std::pair<int, int>> bandsFor(int rows, int imcuRows, int threads) {
    std::vector<std::pair<int, int>> bands;
    const int n = std::min(threads, rows / kBandMinRows);
    if (n < 2) return bands;
    const int units = (rows + imcuRows - 1) / imcuRows;
    for (int i = 0, at = 0; i < n; ++i) {
        const int endUnit = int((long long)units * (i + 1) / n);
        const int end = std::min(rows, endUnit * imcuRows);
        if (end > at) bands.emplace_back(at, end - at);
        at = end;
    }
    return bands;
}

// Rows of a scan decoded by our own decoder into the sink, in order: groups
// of rows made side by side, each handed on whole.
void writeScaledRows(const JpegScaledScan& scan, JpegRowSink& sink) {
    auto& pool = imaging::detail::ThreadPool::shared();
    const int height = scan.height();
    const std::size_t bpr = std::size_t(scan.width()) * 4;
    const int parts = pool.threadCount();
    const int groupRows = std::min(height, parts * 4 * kStripRows);
    std::vector<std::uint8_t> group(bpr * std::size_t(groupRows));
    for (int row = 0; row < height; row += groupRows) {
        const int count = std::min(groupRows, height - row);
        pool.parallelFor(parts, [&](int i) {
            const int first = int((long long)count * i / parts), end = int((long long)count * (i + 1) / parts);
            if (end > first) scan.rgbaRows(row + first, end - first, group.data() + std::size_t(first) * bpr, bpr);
        });
        sink.rows(group.data(), count, bpr);
    }
}

}  // namespace

// Reads the file's rows in strips and hands each strip on: into a whole
// bitmap, or straight into tiles. `minLongEdge` > 0 asks libjpeg-turbo for
// the smallest DCT-scaled decode (1/2, 1/4, 1/8) still that long.
void decodeJpegRows(const std::uint8_t* data, std::size_t size, const DecodeOptions& options, int minLongEdge,
                    JpegRowSink& sink) {
    auto st = std::make_unique<JpegState>();
    JpegState* s = st.get();
    startErrors(*s);
    if (setjmp(s->err.jump)) {
        if (s->tooLarge) checkSize(s->cinfo.image_width, s->cinfo.image_height, options);
        if (s->limit.cancelled) throw DecodeAbort(DecodeFailure::Cancelled, "cancelled");
        corrupt(std::string("JPEG: ") + s->err.message);
    }
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    s->limit.pub.progress_monitor = onProgress;
    s->limit.maxScans = 500;
    s->limit.isCancelled = &options.isCancelled;
    s->cinfo.progress = &s->limit.pub;
    jpeg_mem_src(&s->cinfo, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&s->cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&s->cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&s->cinfo, TRUE);

    const long long w = s->cinfo.image_width, h = s->cinfo.image_height;
    if (overLimit(w, h, options)) {
        s->tooLarge = true;
        std::snprintf(s->err.message, sizeof s->err.message, "bad size");
        std::longjmp(s->err.jump, 1);
    }
    JpegInfo& info = s->info;
    info.fullWidth = int(w);
    info.fullHeight = int(h);
    for (jpeg_saved_marker_ptr m = s->cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            info.orientation = exifOrientation(m->data, m->data_length);
            break;
        }
    }
    JOCTET* iccData = nullptr;
    unsigned int iccLen = 0;
    if (jpeg_read_icc_profile(&s->cinfo, &iccData, &iccLen) && iccData) {
        info.icc.assign(iccData, iccData + iccLen);
        std::free(iccData);
    }

    const bool cmyk = s->cinfo.jpeg_color_space == JCS_CMYK || s->cinfo.jpeg_color_space == JCS_YCCK;
    s->cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    int denom = 1;
    if (minLongEdge > 0)
        for (int d : {8, 4, 2})
            if ((std::max(w, h) + d - 1) / d >= minLongEdge) {
                denom = d;
                break;
            }
    s->cinfo.scale_num = 1;
    s->cinfo.scale_denom = unsigned(denom);
    // Reduced sizes of large files: our own scan decode, side by side. On
    // one CPU libjpeg's own decode is the quicker.
    if (!cmyk && denom > 1 && w * h >= kBandMinPixels && imaging::detail::ThreadPool::shared().threadCount() > 1) {
        auto scan = std::make_unique<JpegScaledScan>();
        if (scan->decode(s->cinfo, data, size, denom)) {
            info.width = scan->width();
            info.height = scan->height();
            sink.start(info);
            writeScaledRows(*scan, sink);
            return;
        }
    }
    bool started = false;  // a sink that takes no bands still gets its rows in order
    if (!cmyk && denom == 1 && !jpeg_has_multiple_scans(&s->cinfo) && w * h >= kBandMinPixels) {
        auto& pool = imaging::detail::ThreadPool::shared();
        const auto bands = bandsFor(int(h), s->cinfo.max_v_samp_factor * DCTSIZE, pool.threadCount());
        if (!bands.empty()) {
            info.width = int(w);
            info.height = int(h);
            sink.start(info);
            started = true;
            std::vector<std::unique_ptr<JpegBandSink>> outs;
            for (std::size_t i = 0; i < bands.size(); ++i)
                if (auto b = sink.band()) outs.push_back(std::move(b));
            if (outs.size() == bands.size()) {
                jpeg_abort_decompress(&s->cinfo);
                pool.parallelFor(int(bands.size()), [&](int i) {
                    decodeBand(data, size, bands[std::size_t(i)].first, bands[std::size_t(i)].second, *outs[std::size_t(i)]);
                });
                return;
            }
        }
    }
    jpeg_start_decompress(&s->cinfo);
    const int outW = int(s->cinfo.output_width), outH = int(s->cinfo.output_height);
    info.width = outW;
    info.height = outH;
    // Adobe writers store CMYK inverted (0 = full ink); a CMYK profile converts the true colours.
    const bool inverted = s->cinfo.saw_Adobe_marker;
    if (cmyk && !info.icc.empty()) s->profile = CmykTransform(info.icc, inverted);
    if (cmyk) info.icc.clear();  // converted to sRGB here (through the profile when there is one)
    if (!started) sink.start(info);
    const std::size_t bpr = std::size_t(outW) * 4;
    std::vector<std::uint8_t>& strip = s->strip;
    strip.resize(bpr * kStripRows);
    if (cmyk) s->cmykRow.resize(bpr * kStripRows);
    while (s->cinfo.output_scanline < s->cinfo.output_height) {
        if (options.isCancelled && options.isCancelled()) throw DecodeAbort(DecodeFailure::Cancelled, "cancelled");
        const int want = std::min<int>(kStripRows, int(s->cinfo.output_height - s->cinfo.output_scanline));
        JSAMPROW rows[kStripRows];
        std::uint8_t* target = cmyk ? s->cmykRow.data() : strip.data();
        const int got = readStrip(s->cinfo, target, want, bpr, rows);
        if (cmyk)
            for (int k = 0; k < got; ++k) {
                std::uint8_t* out = strip.data() + std::size_t(k) * bpr;
                if (s->profile.valid()) s->profile.run(rows[k], out, outW);
                else cmykToRgba(rows[k], out, outW, inverted);
            }
        sink.rows(strip.data(), got, bpr);
    }
    jpeg_finish_decompress(&s->cinfo);
}

namespace {
// Rows into one whole bitmap.
struct BitmapSink final : JpegRowSink {
    RawDecoded out;
    int next = 0;
    void start(const JpegInfo& info) override {
        out.orientation = info.orientation;
        out.icc = info.icc;
        out.pixels = PixelBuffer::allocate(info.width, info.height, PixelBuffer::Format::RGBA8);
    }
    void rows(std::uint8_t* rows, int count, std::size_t bytesPerRow) override {
        std::memcpy(out.pixels.data.data() + std::size_t(next) * out.pixels.bytesPerRow(), rows, bytesPerRow * count);
        next += count;
    }
    // Bands decode straight into the bitmap's rows.
    struct Band final : JpegBandSink {
        PixelBuffer* pixels;
        explicit Band(PixelBuffer* p) : pixels(p) {}
        std::uint8_t* directRows(int row, std::size_t& bytesPerRow) override {
            bytesPerRow = pixels->bytesPerRow();
            return pixels->data.data() + std::size_t(row) * bytesPerRow;
        }
        void rows(int, std::uint8_t*, int, std::size_t) override {}
    };
    std::unique_ptr<JpegBandSink> band() override { return std::make_unique<Band>(&out.pixels); }
};
}  // namespace

RawDecoded decodeJpeg(const std::uint8_t* data, std::size_t size, const DecodeOptions& options, int minLongEdge) {
    BitmapSink sink;
    decodeJpegRows(data, size, options, minLongEdge, sink);
    return std::move(sink.out);
}

}  // namespace codecs::detail
