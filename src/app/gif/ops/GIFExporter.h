#pragma once
#include "app/gif/model/GIFFrameItem.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// A GIF that could not be written; the message is the sentence shown to the user.
struct GIFWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Frames made one at a time, in order, on the exporting thread: `image(i)`
// gives frame i of `count` (a null image leaves it out), `delay(i)` its
// seconds; `cancelled` is asked between frames.
struct GIFFrameSource {
    int count = 0;
    std::function<QImage(int)> image;
    std::function<double(int)> delay;
    std::function<bool()> cancelled;
};

struct GIFExportResult {
    int framesWritten = 0;  // 0: nothing was written and the file is untouched
    bool cancelled = false;
};

// Writes animated GIFs. No state; safe on any thread.
class GIFExporter {
public:
    // Streams the frames into the file: memory holds a batch of frames, never
    // the whole animation. Every frame must fit `screen`. Writes through a
    // temporary file, so a failed or cancelled write keeps the old file.
    // Throws GIFWriteError.
    GIFExportResult exportGIF(const GIFFrameSource& source, QSize screen, const QString& path,
                              GIFTransitionEffect transition, std::optional<int> loopCount, double speedScale) const;

    // Writes or replaces the file at `path` through a temporary file in the
    // same folder. Delays, speed and loop count are clamped (GIFTiming);
    // `loopCount` 0 repeats without end, n repeats n more times, no value
    // plays once. An empty frame list writes nothing. Throws GIFWriteError.
    void exportGIF(const std::vector<QImage>& frames, const std::vector<double>& delays, const QString& path,
                   GIFTransitionEffect transition = GIFTransitionEffect::none, std::optional<int> loopCount = 0,
                   double speedScale = 1.0) const;
    // Every frame `delaySeconds`, endless loop, no in-between images.
    void exportGIF(const std::vector<QImage>& frames, const QString& path, double delaySeconds = 0.12) const;

    // One image per adjacent pair, of the first frame's size: crossfade is
    // the first frame with the second at half strength over it; fade is the
    // first at 0.35 with the second at 0.65 over it.
    static std::vector<QImage> blendTransitionFrames(const std::vector<QImage>& frames, GIFTransitionEffect transition);
};
