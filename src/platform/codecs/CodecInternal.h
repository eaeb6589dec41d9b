#pragma once
// Shared pieces of the format decoders and encoders; not part of the public API.
#include "platform/codecs/ImageDecoder.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QByteArray;

namespace codecs::detail {

// The whole file's bytes; false when it cannot be read.
bool readWholeFile(const QString& path, QByteArray& out);

// Thrown inside a decoder; decodeImage turns it into a DecodeResult.
struct DecodeAbort : std::runtime_error {
    DecodeFailure failure;
    DecodeAbort(DecodeFailure f, const std::string& m) : std::runtime_error(m), failure(f) {}
};

[[noreturn]] inline void corrupt(const std::string& what) { throw DecodeAbort(DecodeFailure::Corrupt, what); }
void checkSize(long long width, long long height, const DecodeOptions& options);
// True when checkSize would refuse the size.
bool overLimit(long long width, long long height, const DecodeOptions& options);

// A read cursor over the encoded bytes, for libraries that pull their input
// through a callback.
struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;

    std::size_t remaining() const { return size - pos; }
    // Copies up to n bytes to out and returns how many it copied.
    std::size_t read(void* out, std::size_t n) {
        const std::size_t take = n < remaining() ? n : remaining();
        std::memcpy(out, data + pos, take);
        pos += take;
        return take;
    }
};

// Each decoder fills the bitmap (un-oriented), the orientation tag it found and any ICC profile.
struct RawDecoded {
    PixelBuffer pixels;
    int orientation = 1;
    std::vector<std::uint8_t> icc;
    bool orientationApplied = false;  // the decoder already turned the pixels (HEIF transforms)
};

// minLongEdge > 0: the smallest DCT-scaled decode at least that long.
RawDecoded decodeJpeg(const std::uint8_t* data, std::size_t size, const DecodeOptions& options, int minLongEdge = 0);

// What a JPEG decode found before its first row.
struct JpegInfo {
    int width = 0, height = 0;          // of the rows to come (reduced when asked)
    int fullWidth = 0, fullHeight = 0;  // stored size
    int orientation = 1;
    std::vector<std::uint8_t> icc;      // RGB profile still to apply (CMYK is converted already)
};
// Takes one horizontal band of a JPEG's rows, decoded on a worker while other
// bands are decoded on others: each band has its own, and bands never overlap.
struct JpegBandSink {
    virtual ~JpegBandSink() = default;
    // Where row `row` may be decoded straight into (rows `bytesPerRow` apart
    // to the band's end), or null for strips handed to rows().
    virtual std::uint8_t* directRows(int row, std::size_t& bytesPerRow) { return nullptr; }
    virtual void rows(int firstRow, std::uint8_t* rows, int count, std::size_t bytesPerRow) = 0;
};
// Receives a JPEG's RGBA8 rows, top-down, a strip at a time; or, when it can
// take bands, in bands decoded side by side.
struct JpegRowSink {
    virtual ~JpegRowSink() = default;
    virtual void start(const JpegInfo& info) = 0;
    virtual void rows(std::uint8_t* rows, int count, std::size_t bytesPerRow) = 0;  // the sink may change them
    // Null when the sink takes rows in order only. Called after start().
    virtual std::unique_ptr<JpegBandSink> band() { return nullptr; }
};
// Throws DecodeAbort like the other decoders; minLongEdge as for decodeJpeg.
void decodeJpegRows(const std::uint8_t* data, std::size_t size, const DecodeOptions& options, int minLongEdge,
                    JpegRowSink& sink);
RawDecoded decodePng(const std::uint8_t* data, std::size_t size, const DecodeOptions& options);
RawDecoded decodeTiff(const std::uint8_t* data, std::size_t size, const DecodeOptions& options);
RawDecoded decodeWebp(const std::uint8_t* data, std::size_t size, const DecodeOptions& options);
RawDecoded decodeHeif(const std::uint8_t* data, std::size_t size, const DecodeOptions& options);
RawDecoded decodeGif(const std::uint8_t* data, std::size_t size, const DecodeOptions& options);
RawDecoded decodeBmp(const std::uint8_t* data, std::size_t size, const DecodeOptions& options);

// Orientation tag (1..8) from an EXIF block in TIFF layout, optionally after "Exif\0\0".
// Returns 1 when absent or unreadable.
int exifOrientation(const std::uint8_t* data, std::size_t size);

// Turns a bitmap by an EXIF orientation tag so that it displays upright.
PixelBuffer applyOrientation(const PixelBuffer& in, int orientation);

// An RGB ICC profile to sRGB for RGBA8 rows, made once and run per strip;
// invalid (run does nothing) when the profile is not a usable RGB one.
class RgbProfileTransform {
public:
    RgbProfileTransform() = default;
    explicit RgbProfileTransform(const std::vector<std::uint8_t>& icc);
    RgbProfileTransform(const RgbProfileTransform&) = delete;
    RgbProfileTransform& operator=(const RgbProfileTransform&) = delete;
    ~RgbProfileTransform();
    bool valid() const { return t_ != nullptr; }
    void run(std::uint8_t* rgba, int width, int rows, std::size_t bytesPerRow) const;

private:
    void* t_ = nullptr;
};

// Converts RGBA8/RGBA16 pixels tagged with an ICC profile to sRGB in place.
// Profiles that are not RGB, or that cannot be read, leave the pixels as they are.
void convertProfileToSRGB(PixelBuffer& pixels, const std::vector<std::uint8_t>& icc);

// CMYK through a CMYK ICC profile to sRGB RGBA8; invalid when the profile is not a usable CMYK one.
class CmykTransform {
public:
    CmykTransform() = default;
    CmykTransform(const std::vector<std::uint8_t>& icc, bool inverted);
    CmykTransform(CmykTransform&& o) noexcept : t_(o.t_) { o.t_ = nullptr; }
    CmykTransform& operator=(CmykTransform&& o) noexcept;
    ~CmykTransform();
    bool valid() const { return t_ != nullptr; }
    void run(const std::uint8_t* cmyk, std::uint8_t* rgba, int width) const;

private:
    void* t_ = nullptr;
};

// CMYK scanline to RGBA8; `inverted` for Adobe-style data (0 = full ink).
void cmykToRgba(const std::uint8_t* cmyk, std::uint8_t* rgba, int width, bool inverted);

}  // namespace codecs::detail

namespace codecs::detail {

// Encoders over 8-bit un-premultiplied sRGB RGBA; `dpi` > 0 is written where the format has a field.
// Each throws CodecError.
std::vector<std::uint8_t> encodeJpeg(const PixelBuffer& rgba8, double quality, double dpi);
std::vector<std::uint8_t> encodePng(const PixelBuffer& rgba8, double dpi);
std::vector<std::uint8_t> encodeTiff(const PixelBuffer& rgba8, double dpi);
std::vector<std::uint8_t> encodeBmp(const PixelBuffer& rgba8, double dpi);
std::vector<std::uint8_t> encodeGif(const PixelBuffer& rgba8);
std::vector<std::uint8_t> encodeWebp(const PixelBuffer& rgba8, double quality);
std::vector<std::uint8_t> encodeHeif(const PixelBuffer& rgba8, double quality, const std::vector<std::uint8_t>& exif,
                                     const std::string& xmp);

}  // namespace codecs::detail
