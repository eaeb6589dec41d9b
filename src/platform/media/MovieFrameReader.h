#pragma once
// Still frames of a movie file at exact times, through FFmpeg: the stream's
// rotation (display matrix) and sample aspect applied, scaled down to fit a box.

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace media {

struct MediaError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The movie's frames are over the reader's pixel limit: a refusal, not damage.
struct FrameTooLarge : MediaError {
    using MediaError::MediaError;
};

struct MovieReadLimits {
    // 0 lets the decoder choose; 1 decodes on the calling thread.
    int decodeThreads = 0;
    // A stream may declare any frame size, at its start or on any later key
    // frame, and the decoder allocates what it declares: larger frames are
    // refused. 8192 × 8192 holds 8K movies either way up.
    std::int64_t maxFramePixels = std::int64_t(8192) * 8192;
};

class MovieFrameReader {
public:
    // Opens the first video stream of a regular file. Throws MediaError.
    explicit MovieFrameReader(const QString& path, const MovieReadLimits& limits = {});
    ~MovieFrameReader();
    MovieFrameReader(const MovieFrameReader&) = delete;
    MovieFrameReader& operator=(const MovieFrameReader&) = delete;

    // Seconds; 0 or NaN when the file does not say.
    double duration() const;
    // The upright display size (rotation and sample aspect applied).
    QSize displaySize() const;
    // The frame shown at `seconds` (the last one starting at or before it),
    // upright, fitted into maxLongEdge × maxLongEdge (never enlarged).
    // Requests in increasing time decode forward without seeking again.
    // Throws MediaError when no frame can be decoded there.
    QImage frameAt(double seconds, int maxLongEdge);

private:
    struct State;
    std::unique_ptr<State> d_;
};

}  // namespace media
