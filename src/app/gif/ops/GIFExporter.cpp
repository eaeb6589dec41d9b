#include "app/gif/ops/GIFExporter.h"

#include "app/gif/model/GIFTiming.h"
#include "platform/codecs/AnimatedGifWriter.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/system/FileOps.h"

#include <QPainter>

std::vector<QImage> GIFExporter::blendTransitionFrames(const std::vector<QImage>& frames,
                                                       GIFTransitionEffect transition) {
    std::vector<QImage> out;
    if (frames.size() < 2) return out;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        QImage canvas(frames[i].size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        if (transition != GIFTransitionEffect::none) {
            const bool cross = transition == GIFTransitionEffect::crossfade;
            QPainter p(&canvas);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const QRect r = canvas.rect();
            p.setOpacity(cross ? 1.0 : 0.35);
            p.drawImage(r, frames[i]);
            p.setOpacity(cross ? 0.5 : 0.65);
            p.drawImage(r, frames[i + 1]);
        }
        out.push_back(std::move(canvas));
    }
    return out;
}

void GIFExporter::exportGIF(const std::vector<QImage>& frames, const std::vector<double>& delays, const QString& path,
                            GIFTransitionEffect transition, std::optional<int> loopCount, double speedScale) const {
    if (frames.empty()) return;
    const auto sequence = GIFTiming::plan(int(frames.size()), delays, transition, speedScale);
    const auto between = transition == GIFTransitionEffect::none ? std::vector<QImage>{}
                                                                 : blendTransitionFrames(frames, transition);
    std::vector<codecs::AnimatedGifFrame> images;
    images.reserve(sequence.size());
    for (const auto& s : sequence) {
        const QImage& img = s.inBetween ? between[std::size_t(s.source)] : frames[std::size_t(s.source)];
        // An image without pixels is left out; the others keep their own delays.
        if (img.isNull()) continue;
        images.push_back({img, GIFTiming::centiseconds(s.delay)});
    }
    if (images.empty()) throw GIFWriteError("The GIF could not be written: no frame has pixels.");
    codecs::AnimatedGifOptions options;
    options.loopCount = loopCount ? std::optional<int>(GIFTiming::clampLoopCount(*loopCount)) : std::nullopt;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = codecs::encodeAnimatedGif(images, options);
    } catch (const codecs::CodecError& e) {
        throw GIFWriteError(QStringLiteral("The GIF could not be written (%1).").arg(QString::fromUtf8(e.what())).toStdString());
    }
    QString error;
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    if (!FileOps::writeFileAtomically(path, data, &error)) throw GIFWriteError(error.toStdString());
}

void GIFExporter::exportGIF(const std::vector<QImage>& frames, const QString& path, double delaySeconds) const {
    exportGIF(frames, std::vector<double>(frames.size(), delaySeconds), path, GIFTransitionEffect::none, 0, 1.0);
}
