#pragma once
// An MPEG-4 movie written frame by frame through FFmpeg: H.264 when this
// build of the library has an encoder for it, else MPEG-4 Part 2. Frames are
// timed in whole ticks of 1/fps seconds. Not thread-safe; use from one thread.

#include "platform/media/MovieFrameReader.h"  // MediaError

#include <QImage>
#include <QString>

#include <memory>

namespace media {

class MovieWriter {
public:
    // Creates the file at `path` (an existing one is overwritten) for frames
    // of width × height (even numbers) at `fps` frames per second (at least 1).
    // Throws MediaError.
    MovieWriter(const QString& path, int width, int height, int fps);
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // "h264" or "mpeg4": the codec the file is written with.
    QString codecName() const;
    // Appends `image` (scaled to the movie's size when it differs) shown from
    // tick `index` on; indices must increase. Throws MediaError.
    void append(const QImage& image, qint64 index);
    // Flushes the encoder and completes the file. Throws MediaError.
    void finish();

private:
    struct State;
    std::unique_ptr<State> d_;
};

}  // namespace media
