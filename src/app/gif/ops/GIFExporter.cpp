/*
 * Streams frames from a source callback into an animated GIF encoder that writes through an atomic
 * file write. The source-based exportGIF holds one frame back, so that frame's delay and its
 * optional blended in-between image can be planned with the next frame by GIFTiming::plan. Frames
 * are queued and passed to the encoder in batches sized by screen area and thread count. The
 * vector overloads wrap an in-memory list as a GIFFrameSource and turn a result with no frames
 * written into a GIFWriteError.
 */
#include "app/gif/ops/GIFExporter.h"

#include "app/gif/model/GIFTiming.h"
#include "platform/codecs/AnimatedGifWriter.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/system/FileOps.h"

#include <QIODevice>
#include <QPainter>
#include <QThread>

std::vector<QImage> GIFExporter::blendTransitionFrames(const std::vector<QImage>& frames,
                                                       GIFTransitionEffect transition) {
    std::vector<QImage> out;
    // Fewer than two frames form no pair, so the result is empty.
    if (frames.size() < 2) return out;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        // The canvas takes frame i's size, at least 1x1, so an empty frame still yields a valid
        // image; frame i+1 is drawn scaled into the same rect.
        QImage canvas(frames[i].size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        // With no transition the canvas stays fully transparent but is still pushed, so the output
        // always has frames.size() - 1 entries.
        if (transition != GIFTransitionEffect::none) {
            const bool cross = transition == GIFTransitionEffect::crossfade;
            QPainter p(&canvas);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const QRect r = canvas.rect();
            // Crossfade draws the first frame at full opacity and the second at half over it; any
            // other effect uses 0.35 and then 0.65.
            p.setOpacity(cross ? 1.0 : 0.35);
            p.drawImage(r, frames[i]);
            p.setOpacity(cross ? 0.5 : 0.65);
            p.drawImage(r, frames[i + 1]);
        }
        out.push_back(std::move(canvas));
    }
    return out;
}

GIFExportResult GIFExporter::exportGIF(const GIFFrameSource& source, QSize screen, const QString& path,
                                       GIFTransitionEffect transition, std::optional<int> loopCount,
                                       double speedScale) const {
    GIFExportResult result;
    codecs::AnimatedGifOptions options;
    // The loop count is clamped only when given; no value passes through unchanged.
    options.loopCount = loopCount ? std::optional<int>(GIFTiming::clampLoopCount(*loopCount)) : std::nullopt;
    // Enough frames to keep every core quantising, few enough to stay small
    // (a frame costs about 8 bytes a pixel while it is reduced to 256 colours).
    const qint64 perFrame = std::max<qint64>(qint64(screen.width()) * screen.height() * 8, 1);
    // The batch is 256 MiB divided by the per-frame cost, kept between 1 and max(4, twice the
    // thread count). For example, 1920x1080 costs 16,588,800 bytes, giving 16; with 4 threads the
    // cap of 8 wins.
    const std::size_t batch =
        std::size_t(std::clamp<qint64>((qint64(256) << 20) / perFrame, 1, std::max(4, 2 * QThread::idealThreadCount())));
    QString codecError;
    QString error;
    bool noImages = false;
    // With no cancelled callback the export is never cancelled.
    auto cancelled = [&] { return source.cancelled && source.cancelled(); };
    // The writer can only return a bool, so the reason for a failure leaves it through codecError,
    // noImages or result.cancelled. Returning false abandons the temporary file.
    const bool written = FileOps::writeFileAtomically(path, [&](QIODevice& device) {
        try {
            codecs::AnimatedGifEncoder encoder(
                std::max(screen.width(), 1), std::max(screen.height(), 1), options,
                [&device](const std::uint8_t* data, std::size_t n) {
                    // The sink reports failure whenever the device takes fewer bytes than it was
                    // given.
                    return device.write(reinterpret_cast<const char*>(data), qint64(n)) == qint64(n);
                });
            std::vector<codecs::AnimatedGifFrame> pending;
            // Queues a frame with its delay in centiseconds and hands a full batch to the encoder,
            // so memory holds at most one batch.
            auto put = [&](const QImage& image, double seconds) {
                pending.push_back({image, GIFTiming::centiseconds(seconds)});
                if (pending.size() >= batch) {
                    encoder.add(pending);
                    pending.clear();
                }
            };
            // One frame is held back: its delay and the in-between image after it need the next one.
            QImage held;
            double heldDelay = 0;
            // Counts the non-null source images, not the blended in-between images.
            int images = 0;
            for (int i = 0; i < source.count; ++i) {
                if (cancelled()) {
                    result.cancelled = true;
                    return false;
                }
                QImage image = source.image(i);
                // A null image is skipped entirely: it is not counted and does not replace the
                // held frame.
                if (image.isNull()) continue;
                const double delay = source.delay ? source.delay(i) : GIFTiming::defaultDelay;
                ++images;
                if (!held.isNull()) {
                    // The held frame's delay is taken from the first entry of the two-entry plan,
                    // and the in-between image's delay from the second.
                    const auto pair = GIFTiming::plan(2, {heldDelay, delay}, transition, speedScale);
                    put(held, pair[0].delay);
                    if (transition != GIFTransitionEffect::none)
                        put(blendTransitionFrames({held, image}, transition).front(), pair[1].delay);
                }
                // The current frame now waits for its successor before it is queued.
                held = std::move(image);
                heldDelay = delay;
            }
            // A count of zero or only null images writes nothing, so the existing file is kept.
            if (held.isNull()) {
                noImages = true;
                return false;
            }
            // The last frame has no successor. With more than one image it is planned as a pair
            // with itself, so it is timed like the earlier frames; a lone image is planned alone.
            const auto last = images > 1 ? GIFTiming::plan(2, {heldDelay, heldDelay}, transition, speedScale)
                                         : GIFTiming::plan(1, {heldDelay}, transition, speedScale);
            put(held, last.front().delay);
            // The remainder of the last partial batch must reach the encoder before finish.
            if (!pending.empty()) encoder.add(pending);
            encoder.finish();
            result.framesWritten = images;
            return true;
        } catch (const codecs::CodecError& e) {
            codecError = QString::fromUtf8(e.what());
            return false;
        }
    }, &error);
    // Cancellation wins over any other outcome and reports no frames.
    if (result.cancelled) return {0, true};
    // A codec error is reported ahead of the generic file-writing error.
    if (!codecError.isEmpty())
        throw GIFWriteError(QStringLiteral("The GIF could not be written (%1).").arg(codecError).toStdString());
    // With no images the result is a default one (0 frames) and nothing is thrown.
    if (noImages) return {};
    // Any remaining failure came from the file write itself, described by writeFileAtomically.
    if (!written) throw GIFWriteError(error.toStdString());
    return result;
}

void GIFExporter::exportGIF(const std::vector<QImage>& frames, const std::vector<double>& delays, const QString& path,
                            GIFTransitionEffect transition, std::optional<int> loopCount, double speedScale) const {
    // An empty list returns without writing or throwing.
    if (frames.empty()) return;
    // The screen takes the largest width and the largest height, at least 1x1; for example, frames
    // of 200x100 and 100x300 give 200x300.
    QSize screen(1, 1);
    for (const QImage& f : frames) screen = screen.expandedTo(f.size());
    // A delay list of another length gives every frame its first entry.
    const bool own = delays.size() == frames.size();
    GIFFrameSource source;
    source.count = int(frames.size());
    // The lambdas capture by reference, which holds because the source is used only during the
    // call below.
    source.image = [&](int i) { return frames[std::size_t(i)]; };
    source.delay = [&](int i) {
        return own ? delays[std::size_t(i)] : delays.empty() ? GIFTiming::defaultDelay : delays.front();
    };
    // This source has no cancel callback, so zero frames here means every frame was a null image.
    if (exportGIF(source, screen, path, transition, loopCount, speedScale).framesWritten == 0)
        throw GIFWriteError("The GIF could not be written: no frame has pixels.");
}

void GIFExporter::exportGIF(const std::vector<QImage>& frames, const QString& path, double delaySeconds) const {
    // Loop count 0 repeats without end, and speed 1.0 leaves the delays unscaled.
    exportGIF(frames, std::vector<double>(frames.size(), delaySeconds), path, GIFTransitionEffect::none, 0, 1.0);
}
