#pragma once
// The photos of a composite (a collage, a combine): every file is read and
// its header looked at first, then each photo is decoded no larger than its
// place in the result needs (JPEG by DCT scaling, a camera RAW file by its
// embedded preview when that is large enough), several at once on the
// worker pool. Results keep the order of the files. For workers only.

#include "platform/imaging/Geometry.h"
#include "platform/imaging/Image.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PhotoSetDecoder {
public:
    struct Photo {
        imaging::Image image;    // at the scale asked for or larger, origin at 0
        imaging::Rect fullSize;  // (0, 0, w, h) of the full decode, which the image stands for
        bool opaque = false;     // no pixel has any transparency
        // True when the image has at least `scale` of the full size on each
        // side (a full decode covers every scale).
        bool covers(double scale) const;
    };
    // The least scale of its full size a photo's place needs on each side;
    // 1 or more decodes it in full.
    using ScaleFor = std::function<double(int index, const imaging::Rect& fullSize)>;

    // Reads every file, several at once.
    explicit PhotoSetDecoder(const QList<QUrl>& files);
    ~PhotoSetDecoder();
    PhotoSetDecoder(const PhotoSetDecoder&) = delete;
    PhotoSetDecoder& operator=(const PhotoSetDecoder&) = delete;

    int count() const;
    bool readable(int index) const;
    // The upright size the full decode will have, from the header; none when
    // the file is unreadable or its header does not say (camera RAW).
    std::optional<imaging::Rect> headerSize(int index) const;
    // Decodes the photos at `indices` at once; none where a decode failed.
    // The bytes stay, so a photo may be decoded again at another scale.
    std::vector<std::optional<Photo>> decode(const std::vector<int>& indices, const ScaleFor& scaleFor) const;

    // fn(0 … count-1) on the program's worker pool, the calling thread taking
    // part; returns when all are done.
    static void forEach(int count, const std::function<void(int)>& fn);

private:
    struct Source;
    std::vector<std::unique_ptr<Source>> sources_;
};
