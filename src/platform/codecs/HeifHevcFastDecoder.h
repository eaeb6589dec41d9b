#pragma once
// HEVC pictures of a HEIF file decoded by FFmpeg's decoder on several
// threads (wavefront rows), for the small pictures of a grid: a 12-megapixel
// photo then takes a fraction of libheif's own single-threaded decode.

struct heif_context;

namespace codecs::detail {

// Makes `ctx` decode its HEVC images with FFmpeg; other contexts keep
// libheif's decoder. A picture FFmpeg cannot hand over in a layout libheif
// takes fails to decode, and the caller falls back to its whole decode.
void useFastHevcDecoder(heif_context* ctx);

}  // namespace codecs::detail
