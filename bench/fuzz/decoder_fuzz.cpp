// libFuzzer target for the image decoders. The format is chosen with the
// environment variable QUILMAR_FUZZ_FORMAT (jpeg, png, tiff, webp, heic, gif,
// bmp, raw, any, metadata, and our own readers: scan, pngbytes, storedzip);
// built and run by scripts/fuzz-decoders.sh. CI runs our own readers' bodies
// on deterministic mutants (tests/platform/codecs/ReaderFuzzTest.cpp).
#include "../../tests/platform/codecs/ReaderFuzzBodies.h"
#include "platform/codecs/CodecInternal.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageMetadata.h"

#include <cstdio>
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
    } else if (format == "scan" || format == "pngbytes" || format == "storedzip") {
        // The last byte picks the scale and the pieces, so the fuzzer steers them too.
        const int pick = size ? data[size - 1] : 0;
        const std::string wrong = format == "scan"    ? fuzzbodies::jpegScan(data, size, 2 << (pick % 3), pick & 8 ? 0 : 61)
                                  : format == "pngbytes" ? fuzzbodies::pngBytes(data, size)
                                                         : fuzzbodies::storedZip(data, size);
        if (!wrong.empty()) {
            std::fprintf(stderr, "%s: %s\n", format.c_str(), wrong.c_str());
            std::abort();
        }
    } else {
        (void)codecs::decodeImage(data, size, options);
    }
    return 0;
}
