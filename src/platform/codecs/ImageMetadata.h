#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace codecs {

// EXIF, IPTC and XMP of an image file, read and written with exiv2. A copy is
// cheap until it is changed.
class ImageMetadata {
public:
    ImageMetadata();
    ~ImageMetadata();
    ImageMetadata(const ImageMetadata&);
    ImageMetadata& operator=(const ImageMetadata&);

    // None when the file cannot be opened as an image; an image without tags gives an empty set.
    static std::optional<ImageMetadata> readFromFile(const QString& path);
    static std::optional<ImageMetadata> readFromData(const std::uint8_t* data, std::size_t size);

    bool isEmpty() const;
    bool hasExif() const;
    int orientation() const;               // 1 when absent
    std::optional<double> resolution() const;  // EXIF XResolution in dots per inch
    QString value(const QString& key) const;   // e.g. "Exif.Image.Make"; empty when absent
    // Element `index` of a numeric EXIF tag (rationals divided out); none when
    // the tag is absent, not numeric, too short or a rational over zero.
    std::optional<double> number(const QString& key, long index = 0) const;
    void setValue(const QString& key, const QString& value);

    // Horizontal and vertical resolution in dots per inch.
    void setResolution(double dpi);
    // Makes the tags true for an upright bitmap of the given size: orientation 1, pixel
    // dimensions updated, the stale thumbnail and any file-structure or colour-profile tags dropped.
    void prepareForUprightPixels(int width, int height);

    // Binary EXIF in TIFF layout (no "Exif\0\0" prefix); empty when there is none.
    std::vector<std::uint8_t> exifBlob() const;
    std::string xmpPacket() const;

    // Puts the tags into an encoded JPEG, PNG, TIFF or WebP file in memory. Throws CodecError.
    void writeInto(std::vector<std::uint8_t>& encoded) const;

private:
    struct Data;
    std::shared_ptr<Data> d_;
    void detach();
};

}  // namespace codecs
