#pragma once
#include "app/gif/model/GIFFrameItem.h"

#include <QImage>
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

// A GIF that could not be written; the message is the sentence shown to the user.
struct GIFWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes animated GIFs. No state; safe on any thread.
class GIFExporter {
public:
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
