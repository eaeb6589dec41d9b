#include "platform/codecs/ImageMetadata.h"

#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageFormat.h"
#include "platform/system/SafeFileRead.h"

#include <algorithm>
#include <cmath>
#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>
#include <libheif/heif.h>
#include <mutex>
#include <zlib.h>

namespace codecs {

struct ImageMetadata::Data {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
};

namespace {

void initExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
        Exiv2::enableBMFF(true);
    });
}

// The IPTC keywords added to XMP's subject bag, for containers without an
// IPTC block (WebP, HEIC); keywords XMP already lists are not repeated.
Exiv2::XmpData withIptcKeywords(const Exiv2::XmpData& xmp, const Exiv2::IptcData& iptc) {
    std::vector<std::string> keywords;
    for (const Exiv2::Iptcdatum& d : iptc)
        if (d.key() == "Iptc.Application2.Keywords") keywords.push_back(d.toString());
    if (keywords.empty()) return xmp;
    Exiv2::XmpData out = xmp;
    const Exiv2::XmpKey subjectKey("Xmp.dc.subject");
    std::vector<std::string> listed;
    auto it = out.findKey(subjectKey);
    if (it != out.end())
        for (long i = 0; i < it->count(); ++i) listed.push_back(it->toString(i));
    Exiv2::Value::AutoPtr bag = Exiv2::Value::create(Exiv2::xmpBag);
    for (const std::string& k : listed) bag->read(k);
    for (const std::string& k : keywords)
        if (std::find(listed.begin(), listed.end(), k) == listed.end()) bag->read(k);
    if (it != out.end()) out.erase(it);
    out.add(subjectKey, bag.get());
    return out;
}

// A PNG chunk: length, type, data and the CRC of type and data.
std::vector<std::uint8_t> pngChunk(const char type[4], const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> chunk;
    const auto be32 = [&chunk](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(std::uint8_t(v >> shift));
    };
    be32(std::uint32_t(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), chunk.data() + 4, uInt(chunk.size() - 4));
    be32(std::uint32_t(crc));
    return chunk;
}

// Puts the standard eXIf chunk right after IHDR (before any image data).
void insertPngExif(std::vector<std::uint8_t>& png, const std::vector<std::uint8_t>& tiff) {
    constexpr std::size_t kSignature = 8, kIhdr = 8 + 13 + 4;
    if (tiff.empty() || png.size() < kSignature + kIhdr) return;
    const std::vector<std::uint8_t> chunk = pngChunk("eXIf", tiff);
    png.insert(png.begin() + std::ptrdiff_t(kSignature + kIhdr), chunk.begin(), chunk.end());
}

// EXIF of a HEIF file through libheif: exiv2 0.27 reads BMFF only partly.
bool readHeifExif(const std::uint8_t* data, std::size_t size, Exiv2::ExifData& exif) {
    heif_context* ctx = heif_context_alloc();
    bool ok = false;
    if (heif_context_read_from_memory_without_copy(ctx, data, size, nullptr).code == heif_error_Ok) {
        heif_image_handle* h = nullptr;
        if (heif_context_get_primary_image_handle(ctx, &h).code == heif_error_Ok) {
            ok = true;
            heif_item_id id = 0;
            if (heif_image_handle_get_list_of_metadata_block_IDs(h, "Exif", &id, 1) == 1) {
                const std::size_t n = heif_image_handle_get_metadata_size(h, id);
                std::vector<std::uint8_t> blob(n);
                if (n > 4 && heif_image_handle_get_metadata(h, id, blob.data()).code == heif_error_Ok) {
                    // Four bytes of offset to the TIFF header come first.
                    const std::uint32_t skip = std::uint32_t(blob[0]) << 24 | std::uint32_t(blob[1]) << 16 |
                                               std::uint32_t(blob[2]) << 8 | blob[3];
                    if (skip < n - 4 && n - 4 - skip >= 8) {
                        try {
                            Exiv2::ExifParser::decode(exif, blob.data() + 4 + skip, uint32_t(n - 4 - skip));
                        } catch (const std::exception&) {
                            exif.clear();
                        }
                    }
                }
            }
            heif_image_handle_release(h);
        }
    }
    heif_context_free(ctx);
    return ok;
}

}  // namespace

ImageMetadata::ImageMetadata() : d_(std::make_shared<Data>()) {}
ImageMetadata::~ImageMetadata() = default;
ImageMetadata::ImageMetadata(const ImageMetadata&) = default;
ImageMetadata& ImageMetadata::operator=(const ImageMetadata&) = default;

void ImageMetadata::detach() {
    if (d_.use_count() > 1) d_ = std::make_shared<Data>(*d_);
}

std::optional<ImageMetadata> ImageMetadata::readFromData(const std::uint8_t* data, std::size_t size) {
    initExiv2();
    if (!data || size == 0) return std::nullopt;
    ImageMetadata m;
    if (sniffImageFormat(data, size) == ImageFormat::HEIC) {
        if (!readHeifExif(data, size, m.d_->exif)) return std::nullopt;
        return m;
    }
    try {
        auto image = Exiv2::ImageFactory::open(data, long(size));
        if (!image.get()) return std::nullopt;
        image->readMetadata();
        m.d_->exif = image->exifData();
        m.d_->iptc = image->iptcData();
        m.d_->xmp = image->xmpData();
        return m;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<ImageMetadata> ImageMetadata::readFromFile(const QString& path) {
    const SafeFileRead::Result read = SafeFileRead::readFile(path, kMaxImageFileBytes);
    if (!read.ok()) return std::nullopt;
    const QByteArray& bytes = read.bytes;
    return readFromData(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
}

bool ImageMetadata::isEmpty() const { return d_->exif.empty() && d_->iptc.empty() && d_->xmp.empty(); }
bool ImageMetadata::hasExif() const { return !d_->exif.empty(); }

int ImageMetadata::orientation() const {
    auto it = d_->exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (it == d_->exif.end() || it->count() == 0) return 1;
    const long v = it->toLong();
    return v >= 1 && v <= 8 ? int(v) : 1;
}

std::optional<double> ImageMetadata::resolution() const {
    auto it = d_->exif.findKey(Exiv2::ExifKey("Exif.Image.XResolution"));
    if (it == d_->exif.end() || it->count() == 0) return std::nullopt;
    const Exiv2::Rational r = it->toRational();
    if (r.second == 0) return std::nullopt;
    double v = double(r.first) / double(r.second);
    auto unit = d_->exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"));
    if (unit != d_->exif.end() && unit->count() > 0 && unit->toLong() == 3) v *= 2.54;  // per centimetre
    return v;
}

QString ImageMetadata::value(const QString& key) const {
    try {
        const std::string k = key.toStdString();
        if (key.startsWith("Exif.")) {
            auto it = d_->exif.findKey(Exiv2::ExifKey(k));
            if (it != d_->exif.end()) return QString::fromStdString(it->toString());
        } else if (key.startsWith("Iptc.")) {
            auto it = d_->iptc.findKey(Exiv2::IptcKey(k));
            if (it != d_->iptc.end()) return QString::fromStdString(it->toString());
        } else if (key.startsWith("Xmp.")) {
            auto it = d_->xmp.findKey(Exiv2::XmpKey(k));
            if (it != d_->xmp.end()) return QString::fromStdString(it->toString());
        }
    } catch (const std::exception&) {
    }
    return {};
}

std::optional<double> ImageMetadata::number(const QString& key, long index) const {
    if (!key.startsWith("Exif.") || index < 0) return std::nullopt;
    try {
        auto it = d_->exif.findKey(Exiv2::ExifKey(key.toStdString()));
        if (it == d_->exif.end() || index >= it->count()) return std::nullopt;
        switch (it->typeId()) {
        case Exiv2::unsignedByte:
        case Exiv2::unsignedShort:
        case Exiv2::unsignedLong:
        case Exiv2::signedByte:
        case Exiv2::signedShort:
        case Exiv2::signedLong:
            return double(it->toLong(index));
        case Exiv2::unsignedRational:
        case Exiv2::signedRational: {
            const Exiv2::Rational r = it->toRational(index);
            if (r.second == 0) return std::nullopt;
            return double(r.first) / double(r.second);
        }
        case Exiv2::tiffFloat:
        case Exiv2::tiffDouble:
            return double(it->toFloat(index));
        default:
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void ImageMetadata::setValue(const QString& key, const QString& value) {
    initExiv2();
    detach();
    const std::string k = key.toStdString(), v = value.toStdString();
    if (key.startsWith("Exif.")) d_->exif[k] = v;
    else if (key.startsWith("Iptc.")) d_->iptc[k] = v;
    else if (key.startsWith("Xmp.")) d_->xmp[k] = v;
}

void ImageMetadata::setResolution(double dpi) {
    if (!(dpi > 0) || !std::isfinite(dpi)) return;
    detach();
    // Rational with three decimals, independent of any locale.
    const long scale = 1000;
    const long num = long(std::llround(std::min(dpi, 2.0e6) * scale));
    // Unsigned, as the standard types these two tags.
    const Exiv2::URational r{static_cast<uint32_t>(num), static_cast<uint32_t>(scale)};
    d_->exif["Exif.Image.XResolution"] = r;
    d_->exif["Exif.Image.YResolution"] = r;
    d_->exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
}

void ImageMetadata::prepareForUprightPixels(int width, int height) {
    detach();
    auto& exif = d_->exif;
    // The bitmap is written upright, so the next reader must not turn it again.
    auto o = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (o != exif.end()) o->setValue("1");
    auto xo = d_->xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
    if (xo != d_->xmp.end()) xo->setValue("1");
    if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != exif.end())
        exif["Exif.Photo.PixelXDimension"] = uint32_t(width);
    if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension")) != exif.end())
        exif["Exif.Photo.PixelYDimension"] = uint32_t(height);
    // Tags that describe the source file's own layout, colour profile or previews.
    static const char* structural[] = {
        "Exif.Image.ImageWidth", "Exif.Image.ImageLength", "Exif.Image.BitsPerSample", "Exif.Image.Compression",
        "Exif.Image.PhotometricInterpretation", "Exif.Image.StripOffsets", "Exif.Image.SamplesPerPixel",
        "Exif.Image.RowsPerStrip", "Exif.Image.StripByteCounts", "Exif.Image.PlanarConfiguration",
        "Exif.Image.TileWidth", "Exif.Image.TileLength", "Exif.Image.TileOffsets", "Exif.Image.TileByteCounts",
        "Exif.Image.SampleFormat", "Exif.Image.ExtraSamples", "Exif.Image.Predictor", "Exif.Image.SubIFDs",
        "Exif.Image.NewSubfileType", "Exif.Image.InterColorProfile", "Exif.Image.JPEGInterchangeFormat",
        "Exif.Image.JPEGInterchangeFormatLength", "Exif.Image.FillOrder",
    };
    for (const char* key : structural) {
        try {
            auto it = exif.findKey(Exiv2::ExifKey(key));
            if (it != exif.end()) exif.erase(it);
        } catch (const std::exception&) {
        }
    }
    Exiv2::ExifThumb thumb(exif);
    thumb.erase();
}

std::vector<std::uint8_t> ImageMetadata::exifBlob() const {
    if (d_->exif.empty()) return {};
    try {
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, d_->exif);
        return {blob.begin(), blob.end()};
    } catch (const std::exception&) {
        return {};
    }
}

std::string ImageMetadata::xmpPacket() const {
    if (d_->xmp.empty() && d_->iptc.empty()) return {};
    std::string packet;
    try {
        // Asked for by containers without an IPTC block: the keywords ride along in XMP.
        const Exiv2::XmpData xmp = withIptcKeywords(d_->xmp, d_->iptc);
        if (Exiv2::XmpParser::encode(packet, xmp, Exiv2::XmpParser::useCompactFormat) != 0) return {};
    } catch (const std::exception&) {
        return {};
    }
    return packet;
}

void ImageMetadata::writeInto(std::vector<std::uint8_t>& encoded) const {
    initExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(encoded.data(), long(encoded.size()));
        if (!image.get()) throw CodecError("metadata: unsupported file");
        const bool png = image->imageType() == Exiv2::ImageType::png;
        const bool webp = image->imageType() == Exiv2::ImageType::webp;
        // PNG's EXIF goes into its standard eXIf chunk below, not a legacy text chunk.
        image->setExifData(png ? Exiv2::ExifData() : d_->exif);
        image->setIptcData(d_->iptc);
        image->setXmpData(webp ? withIptcKeywords(d_->xmp, d_->iptc) : d_->xmp);
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        io.seek(0, Exiv2::BasicIo::beg);
        const long size = io.size();
        Exiv2::DataBuf buf = io.read(size);
        if (buf.size_ != size) throw CodecError("metadata: write failed");
        encoded.assign(buf.pData_, buf.pData_ + buf.size_);
        if (png) insertPngExif(encoded, exifBlob());
    } catch (const CodecError&) {
        throw;
    } catch (const std::exception& e) {
        throw CodecError(std::string("metadata: ") + e.what());
    }
}

}  // namespace codecs
