// libFuzzer target for the image decoders. The format is chosen with the
// environment variable QUILMAR_FUZZ_FORMAT (jpeg, png, tiff, webp, heic, gif,
// bmp, raw, any, metadata); built and run by scripts/fuzz-decoders.sh, not by CI.
#include "platform/codecs/CodecInternal.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageMetadata.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string target() {
    const char* f = std::getenv("QUILMAR_FUZZ_FORMAT");
    return f ? f : "any";
}

template <class Fn>
void guarded(Fn&& fn) {
    try {
        codecs::detail::RawDecoded d = fn();
        (void)d;
    } catch (const codecs::detail::DecodeAbort&) {
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string format = target();
    codecs::DecodeOptions options;
    options.maxSide = 4096;  // keeps legitimate allocations inside the fuzzer's memory limit
    using namespace codecs::detail;
    if (format == "jpeg") guarded([&] { return decodeJpeg(data, size, options); });
    else if (format == "png") guarded([&] { return decodePng(data, size, options); });
    else if (format == "tiff") guarded([&] { return decodeTiff(data, size, options); });
    else if (format == "webp") guarded([&] { return decodeWebp(data, size, options); });
    else if (format == "heic") guarded([&] { return decodeHeif(data, size, options); });
    else if (format == "gif") guarded([&] { return decodeGif(data, size, options); });
    else if (format == "bmp") guarded([&] { return decodeBmp(data, size, options); });
    else if (format == "raw") {
        (void)codecs::decodeRawImage(data, size, options);
        (void)codecs::decodeRawEmbeddedPreview(data, size, options);
    } else if (format == "metadata") {
        (void)codecs::ImageMetadata::readFromData(data, size);
    } else {
        (void)codecs::decodeImage(data, size, options);
    }
    return 0;
}
