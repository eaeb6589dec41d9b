#pragma once
// Still frames of a movie file at exact times, through FFmpeg: the stream's
// rotation (display matrix) and sample aspect applied, scaled down to fit a box.

#include <QImage>
#include <QString>

#include <memory>
#include <stdexcept>

namespace media {

struct MediaError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class MovieFrameReader {
public:
    // Opens the first video stream of a regular file. Throws MediaError.
    // decodeThreads 0 lets the decoder choose; 1 decodes on the calling thread.
    explicit MovieFrameReader(const QString& path, int decodeThreads = 0);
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
