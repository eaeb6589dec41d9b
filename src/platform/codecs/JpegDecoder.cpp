#include "platform/codecs/CodecInternal.h"
#include "platform/codecs/JpegErrors.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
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

struct JpegState {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager err;
    ScanLimit limit{};
    RawDecoded out;
    std::vector<std::uint8_t> cmykRow;
    CmykTransform profile;
    bool tooLarge = false;
};

}  // namespace

RawDecoded decodeJpeg(const std::uint8_t* data, std::size_t size, const DecodeOptions& options) {
    auto st = std::make_unique<JpegState>();
    JpegState* s = st.get();
    s->cinfo.err = jpeg_std_error(&s->err.pub);
    s->err.pub.error_exit = jpegErrorExit;
    s->err.pub.emit_message = onMessage;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_decompress(&s->cinfo);
        if (s->tooLarge) checkSize(s->cinfo.image_width, s->cinfo.image_height, options);
        corrupt(std::string("JPEG: ") + s->err.message);
    }
    jpeg_create_decompress(&s->cinfo);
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
    for (jpeg_saved_marker_ptr m = s->cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            s->out.orientation = exifOrientation(m->data, m->data_length);
            break;
        }
    }
    JOCTET* iccData = nullptr;
    unsigned int iccLen = 0;
    if (jpeg_read_icc_profile(&s->cinfo, &iccData, &iccLen) && iccData) {
        s->out.icc.assign(iccData, iccData + iccLen);
        std::free(iccData);
    }

    const bool cmyk = s->cinfo.jpeg_color_space == JCS_CMYK || s->cinfo.jpeg_color_space == JCS_YCCK;
    s->cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&s->cinfo);
    s->out.pixels = PixelBuffer::allocate(int(s->cinfo.output_width), int(s->cinfo.output_height), PixelBuffer::Format::RGBA8);
    if (cmyk) s->cmykRow.resize(std::size_t(s->cinfo.output_width) * 4);

    // Adobe writers store CMYK inverted (0 = full ink); a CMYK profile converts the true colours.
    const bool inverted = s->cinfo.saw_Adobe_marker;
    if (cmyk && !s->out.icc.empty()) s->profile = CmykTransform(s->out.icc, inverted);
    while (s->cinfo.output_scanline < s->cinfo.output_height) {
        std::uint8_t* row = s->out.pixels.data.data() + std::size_t(s->cinfo.output_scanline) * s->out.pixels.bytesPerRow();
        JSAMPROW rows[1] = {cmyk ? s->cmykRow.data() : row};
        jpeg_read_scanlines(&s->cinfo, rows, 1);
        if (cmyk) {
            if (s->profile.valid()) s->profile.run(s->cmykRow.data(), row, int(s->cinfo.output_width));
            else cmykToRgba(s->cmykRow.data(), row, int(s->cinfo.output_width), inverted);
        }
    }
    jpeg_finish_decompress(&s->cinfo);
    jpeg_destroy_decompress(&s->cinfo);
    if (cmyk) s->out.icc.clear();  // already converted to sRGB (through the profile when there is one)
    return std::move(s->out);
}

}  // namespace codecs::detail
