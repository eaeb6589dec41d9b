/*
 * Renders two demonstration media files from the demo pictures: a GIF of the cartoon mouse moving
 * along the street and a movie of solid swatches. The GIF builds every frame in memory first, then
 * hands them all to GIFExporter with one fixed delay. The movie streams frames one at a time to a
 * MovieWriter and checks an optional cancel flag before each one. The writer is finished only
 * after the loop. The asynchronous overload runs the synchronous writer on a WorkExecutor and
 * turns any exception into the text handed to `done`.
 */
#include "app/automation/art/DemoArtMedia.h"

#include "app/automation/art/DemoArtFactory.h"
#include "app/gif/ops/GIFExporter.h"

#include "platform/media/MovieWriter.h"
#include "platform/tasks/WorkExecutor.h"

#include <QFile>
#include <QPainter>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace DemoArtFactory {

namespace {

// Both the writer's dimensions and every frame's size come from this one constant, so they always
// agree.
constexpr QSize kMovieSize(320, 240);

// The picture drawn over (0, 0, W, H) of an opaque trunc(W) × trunc(H)
// frame; what the picture leaves uncovered stays black. Null when the size
// cannot hold a pixel.
QImage movieFrame(const QImage& image, QSizeF size) {
    if (!(size.width() >= 1 && size.height() >= 1) || image.isNull()) return {};
    QImage frame(int(size.width()), int(size.height()), QImage::Format_RGB32);
    if (frame.isNull()) return {};
    frame.fill(Qt::black);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
    return frame;
}

}  // namespace

void writeCartoonMouseStreetGIF(const QString& path, qint64 frames) {
    if (frames < 0) throw std::invalid_argument("the frame count must not be negative");
    std::vector<QImage> images;
    images.reserve(std::size_t(frames));
    // Dividing by frames − 1 lets t run from 0 to 1 inclusive; for example, 5 frames give t = 0,
    // 0.25, 0.5, 0.75, 1. The floor of 2 keeps a single frame from dividing by zero, so 1 frame
    // gives t = 0.
    const double last = double(std::max<qint64>(frames, 2) - 1);
    for (qint64 i = 0; i < frames; ++i) {
        const double t = double(i) / last;
        // |sin(4πt)| repeats every 0.25 of t, so the mouse makes four hops of height 0 to 10 while
        // x moves from 40 to 540.
        const double bounce = 10 * std::abs(std::sin(4 * std::numbers::pi * t));
        images.push_back(cartoonMouse(40 + 500 * t, QSizeF(640, 360), bounce));
    }
    const std::vector<double> delays(images.size(), 0.09);
    GIFExporter().exportGIF(images, delays, path, GIFTransitionEffect::none, 0, 1.0);
}

void writeDemoMovie(const QString& path, qint64 frames, int fps,
                    const std::shared_ptr<const std::atomic<bool>>& cancelled) {
    if (frames < 0) throw std::invalid_argument("the frame count must not be negative");
    if (frames > std::numeric_limits<qint32>::max()) throw std::invalid_argument("too many movie frames");
    QFile::remove(path);
    media::MovieWriter writer(path, kMovieSize.width(), kMovieSize.height(), std::max(fps, 1));
    for (qint64 i = 0; i < frames; ++i) {
        // The flag is read before each frame, so a cancel takes effect between frames; the throw
        // skips writer.finish().
        if (cancelled && cancelled->load()) throw media::MediaError("the movie was cancelled");
        // The hue is i / frames, which never reaches 1; with 4 frames it is 0, 0.25, 0.5, 0.75.
        // The loop runs only when frames > 0, so there is no division by zero.
        const QImage swatch = solidSwatch(QSizeF(kMovieSize), double(i) / double(frames));
        const QImage frame = movieFrame(swatch, QSizeF(kMovieSize));
        if (frame.isNull()) continue;  // left out; the next frame keeps its own time
        writer.append(frame, i);
    }
    writer.finish();
}

void writeDemoMovie(QObject* context, WorkExecutor& executor, const QString& path, qint64 frames, int fps,
                    std::function<void(const QString& error)> done) {
    // This overload passes no cancel flag, so this write runs to its end or to an error. The
    // returned closure carries the error text to `done`.
    executor.run(context, [path, frames, fps, done = std::move(done)]() -> WorkExecutor::Delivery {
        QString error;
        try {
            writeDemoMovie(path, frames, fps);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
            // An exception with an empty message still gets a text, because an empty text means
            // success to `done`.
            if (error.isEmpty()) error = QStringLiteral("the movie could not be written");
        }
        return [done, error] { done(error); };
    });
}

}  // namespace DemoArtFactory
