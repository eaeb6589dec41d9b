#include "platform/codecs/ImageFormat.h"

#include <cstring>

namespace codecs {

ImageFormat sniffImageFormat(const std::uint8_t* d, std::size_t n) {
    auto starts = [&](const char* sig, std::size_t off = 0) {
        const std::size_t len = std::strlen(sig);
        return n >= off + len && std::memcmp(d + off, sig, len) == 0;
    };
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return ImageFormat::JPEG;
    if (starts("\x89PNG\r\n\x1a\n")) return ImageFormat::PNG;
    if (starts("GIF87a") || starts("GIF89a")) return ImageFormat::GIF;
    if (starts("RIFF") && starts("WEBP", 8)) return ImageFormat::WebP;
    if (starts("BM") && n >= 26) return ImageFormat::BMP;
    if (starts("ftyp", 4) && n >= 12) {
        // Brands of still HEIF images (HEVC, AVIF and the generic mif1).
        static const char* brands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif"};
        for (const char* b : brands)
            if (starts(b, 8)) return ImageFormat::HEIC;
        if (starts("crx ", 8)) return ImageFormat::RAW;  // Canon CR3
        return ImageFormat::Unknown;
    }
    if (starts("FUJIFILMCCD-RAW")) return ImageFormat::RAW;
    if (starts("IIRO") || starts("IIRS") || starts("MMOR")) return ImageFormat::RAW;  // Olympus ORF
    if (starts("IIU\0", 0) && n >= 4 && d[3] == 0) return ImageFormat::RAW;          // Panasonic RW2
    if (n >= 4 && ((d[0] == 'I' && d[1] == 'I' && d[2] == 0x2A && d[3] == 0) ||
                   (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && d[3] == 0x2A)))
        return ImageFormat::TIFF;
    return ImageFormat::Unknown;
}

ImageFormat imageFormatForExtension(const QString& extension) {
    const QString e = extension.toLower();
    if (e == "jpg" || e == "jpeg" || e == "jpe" || e == "jfif") return ImageFormat::JPEG;
    if (e == "png") return ImageFormat::PNG;
    if (e == "heic" || e == "heif" || e == "hif") return ImageFormat::HEIC;
    if (e == "tif" || e == "tiff") return ImageFormat::TIFF;
    if (e == "gif") return ImageFormat::GIF;
    if (e == "webp") return ImageFormat::WebP;
    if (e == "bmp" || e == "dib") return ImageFormat::BMP;
    static const char* raw[] = {"dng", "cr2", "cr3", "nef", "arw", "orf", "rw2", "raf", "pef", "srw", "raw"};
    for (const char* r : raw)
        if (e == QLatin1String(r)) return ImageFormat::RAW;
    return ImageFormat::Unknown;
}

const char* imageFormatName(ImageFormat f) {
    switch (f) {
    case ImageFormat::JPEG: return "JPEG";
    case ImageFormat::PNG: return "PNG";
    case ImageFormat::HEIC: return "HEIC";
    case ImageFormat::TIFF: return "TIFF";
    case ImageFormat::GIF: return "GIF";
    case ImageFormat::WebP: return "WebP";
    case ImageFormat::BMP: return "BMP";
    case ImageFormat::RAW: return "RAW";
    case ImageFormat::Unknown: break;
    }
    return "unknown";
}

}  // namespace codecs
