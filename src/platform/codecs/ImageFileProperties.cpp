#include "platform/codecs/ImageFileProperties.h"

#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageFormat.h"
#include "platform/system/SafeFileRead.h"

#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>

#include <utility>

namespace codecs {

namespace {

unsigned readU16(const std::uint8_t* p) { return unsigned(p[0]) << 8 | p[1]; }

// Colour components of the first frame header.
QString jpegColorModel(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return {};
        const std::uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const unsigned length = readU16(data + at + 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 10 > size) return {};
            switch (data[at + 9]) {
            case 1: return QStringLiteral("Gray");
            case 3: return QStringLiteral("RGB");
            case 4: return QStringLiteral("CMYK");
            default: return {};
            }
        }
        if (marker == 0xDA || length < 2) return {};
        at += 2 + length;
    }
    return {};
}

QString pngColorModel(const std::uint8_t* data, std::size_t size) {
    if (size < 26) return {};
    const std::uint8_t type = data[25];
    return type == 0 || type == 4 ? QStringLiteral("Gray") : QStringLiteral("RGB");
}

QString tiffColorModel(const ImageMetadata& metadata) {
    const std::optional<double> photometric = metadata.number(QStringLiteral("Exif.Image.PhotometricInterpretation"));
    if (!photometric) return QStringLiteral("RGB");
    switch (int(*photometric)) {
    case 0:
    case 1: return QStringLiteral("Gray");
    case 5: return QStringLiteral("CMYK");
    case 8:
    case 9:
    case 10: return QStringLiteral("Lab");
    default: return QStringLiteral("RGB");
    }
}

// The screen from the header, or where the first frame ends; none for a
// header cut short.
std::optional<std::pair<int, int>> gifCanvas(const std::uint8_t* data, std::size_t size) {
    if (size < 13) return std::nullopt;
    const int screenW = data[6] | data[7] << 8, screenH = data[8] | data[9] << 8;
    if (screenW > 0 && screenH > 0) return std::make_pair(screenW, screenH);
    std::size_t at = 13;
    if (data[10] & 0x80) at += 3u * (2u << (data[10] & 7));  // the global colour table
    while (at < size) {
        if (data[at] == 0x2C) {  // the first image descriptor
            if (at + 9 > size) return std::nullopt;
            const int left = data[at + 1] | data[at + 2] << 8, top = data[at + 3] | data[at + 4] << 8;
            const int w = data[at + 5] | data[at + 6] << 8, h = data[at + 7] | data[at + 8] << 8;
            return std::make_pair(left + w, top + h);
        }
        if (data[at] != 0x21 || at + 2 >= size) return std::nullopt;  // not an extension
        at += 2;
        while (at < size && data[at] != 0) at += 1u + data[at];  // its sub-blocks
        ++at;
    }
    return std::nullopt;
}

bool readHeifSize(const std::uint8_t* data, std::size_t size, ImageFileProperties& out) {
    heif_context* ctx = heif_context_alloc();
    bool ok = false;
    if (heif_context_read_from_memory_without_copy(ctx, data, size, nullptr).code == heif_error_Ok) {
        heif_image_handle* h = nullptr;
        if (heif_context_get_primary_image_handle(ctx, &h).code == heif_error_Ok) {
            out.pixelWidth = heif_image_handle_get_width(h);
            out.pixelHeight = heif_image_handle_get_height(h);
            ok = true;
            heif_image_handle_release(h);
        }
    }
    heif_context_free(ctx);
    return ok;
}

}  // namespace

std::optional<ImageFileProperties> readImageFileProperties(const std::uint8_t* data, std::size_t size) {
    if (!data || size == 0) return std::nullopt;
    const ImageFormat format = sniffImageFormat(data, size);
    if (format == ImageFormat::Unknown) return std::nullopt;
    std::optional<ImageMetadata> metadata = ImageMetadata::readFromData(data, size);
    if (!metadata && format == ImageFormat::GIF) metadata = ImageMetadata();  // its size is read below
    if (!metadata) return std::nullopt;
    ImageFileProperties out;
    out.metadata = *metadata;
    if (format == ImageFormat::HEIC) {
        if (!readHeifSize(data, size, out)) return std::nullopt;
    } else {
        try {
            auto image = Exiv2::ImageFactory::open(data, long(size));
            if (image.get()) {
                image->readMetadata();
                if (image->pixelWidth() > 0) out.pixelWidth = image->pixelWidth();
                if (image->pixelHeight() > 0) out.pixelHeight = image->pixelHeight();
            }
        } catch (const std::exception&) {
        }
    }
    // A GIF is painted onto its logical screen, which may be far larger than
    // the frames on it: the screen is the size a decode makes (the first
    // frame's extent when the screen says none).
    if (format == ImageFormat::GIF) {
        if (const std::optional<std::pair<int, int>> canvas = gifCanvas(data, size)) {
            out.pixelWidth = canvas->first;
            out.pixelHeight = canvas->second;
        } else {
            return std::nullopt;
        }
    }
    switch (format) {
    case ImageFormat::JPEG: out.colorModel = jpegColorModel(data, size); break;
    case ImageFormat::PNG: out.colorModel = pngColorModel(data, size); break;
    case ImageFormat::TIFF:
    case ImageFormat::RAW: out.colorModel = tiffColorModel(out.metadata); break;
    default: out.colorModel = QStringLiteral("RGB"); break;
    }
    if (const std::optional<double> o = out.metadata.number(QStringLiteral("Exif.Image.Orientation")))
        out.orientation = int(*o);
    return out;
}

std::optional<ImageFileProperties> readImageFileProperties(const QString& path) {
    const SafeFileRead::Result read = SafeFileRead::readFile(path, kMaxImageFileBytes);
    if (!read.ok()) return std::nullopt;
    return readImageFileProperties(reinterpret_cast<const std::uint8_t*>(read.bytes.constData()),
                                   std::size_t(read.bytes.size()));
}

}  // namespace codecs
