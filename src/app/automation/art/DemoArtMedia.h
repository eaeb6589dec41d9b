#pragma once
// The moving media of the delivery demonstration, made from the demo
// pictures: the cartoon mouse hopping along the street as an endless GIF,
// and a short movie of swatches whose hue turns once around the circle.

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class WorkExecutor;

namespace DemoArtFactory {

// `frames` pictures of 640 × 360, 0.09 s each, repeating forever, written
// through the GIF creator's writer. 0 frames writes nothing. Throws
// GIFWriteError, or std::invalid_argument for a negative count.
void writeCartoonMouseStreetGIF(const QString& path, qint64 frames);

// Writes the 320 × 240 swatch movie (an existing file is removed first):
// frame i with hue i / frames, shown from i / max(fps, 1) s. Runs on the
// calling thread; for workers. Setting `cancelled` ends it between frames.
// Throws media::MediaError, or std::invalid_argument for a negative count
// or one beyond the 32-bit range.
void writeDemoMovie(const QString& path, qint64 frames, int fps,
                    const std::shared_ptr<const std::atomic<bool>>& cancelled = nullptr);

// The same off the main thread; `done` runs on the main thread, while
// `context` lives, with an empty text on success or the error's text.
void writeDemoMovie(QObject* context, WorkExecutor& executor, const QString& path, qint64 frames, int fps,
                    std::function<void(const QString& error)> done);

}  // namespace DemoArtFactory
