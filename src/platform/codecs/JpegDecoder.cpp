#include "platform/codecs/CodecInternal.h"
#include "platform/codecs/JpegErrors.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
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
struct ScanLimit {
    jpeg_progress_mgr pub;
    int maxScans;
};
void onProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        auto* limit = reinterpret_cast<ScanLimit*>(cinfo->progress);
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

}  // namespace

// Reads the file's rows in strips and hands each strip on: into a whole
// bitmap, or straight into tiles. `minLongEdge` > 0 asks libjpeg-turbo for
// the smallest DCT-scaled decode (1/2, 1/4, 1/8) still that long.
void decodeJpegRows(const std::uint8_t* data, std::size_t size, const DecodeOptions& options, int minLongEdge,
                    JpegRowSink& sink) {
    auto st = std::make_unique<JpegState>();
    JpegState* s = st.get();
    s->cinfo.err = jpeg_std_error(&s->err.pub);
    s->err.pub.error_exit = jpegErrorExit;
    s->err.pub.emit_message = onMessage;
    if (setjmp(s->err.jump)) {
        if (s->tooLarge) checkSize(s->cinfo.image_width, s->cinfo.image_height, options);
        corrupt(std::string("JPEG: ") + s->err.message);
    }
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    s->limit.pub.progress_monitor = onProgress;
    s->limit.maxScans = 500;
    s->cinfo.progress = &s->limit.pub;
    jpeg_mem_src(&s->cinfo, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&s->cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&s->cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&s->cinfo, TRUE);

    const long long w = s->cinfo.image_width, h = s->cinfo.image_height;
    if (w <= 0 || h <= 0 || w > options.maxSide || h > options.maxSide) {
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
    jpeg_start_decompress(&s->cinfo);
    const int outW = int(s->cinfo.output_width), outH = int(s->cinfo.output_height);
    info.width = outW;
    info.height = outH;
    // Adobe writers store CMYK inverted (0 = full ink); a CMYK profile converts the true colours.
    const bool inverted = s->cinfo.saw_Adobe_marker;
    if (cmyk && !info.icc.empty()) s->profile = CmykTransform(info.icc, inverted);
    if (cmyk) info.icc.clear();  // converted to sRGB here (through the profile when there is one)
    sink.start(info);
    constexpr int kStripRows = 16;
    const std::size_t bpr = std::size_t(outW) * 4;
    std::vector<std::uint8_t>& strip = s->strip;
    strip.resize(bpr * kStripRows);
    if (cmyk) s->cmykRow.resize(bpr * kStripRows);
    while (s->cinfo.output_scanline < s->cinfo.output_height) {
        const int want = std::min<int>(kStripRows, int(s->cinfo.output_height - s->cinfo.output_scanline));
        JSAMPROW rows[kStripRows];
        std::uint8_t* target = cmyk ? s->cmykRow.data() : strip.data();
        for (int k = 0; k < want; ++k) rows[k] = target + std::size_t(k) * bpr;
        int got = 0;
        while (got < want) {
            const int n = int(jpeg_read_scanlines(&s->cinfo, rows + got, JDIMENSION(want - got)));
            if (n <= 0) break;
            got += n;
        }
        if (got <= 0) corrupt("JPEG: no rows");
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
};
}  // namespace

RawDecoded decodeJpeg(const std::uint8_t* data, std::size_t size, const DecodeOptions& options, int minLongEdge) {
    BitmapSink sink;
    decodeJpegRows(data, size, options, minLongEdge, sink);
    return std::move(sink.out);
}

}  // namespace codecs::detail
