#include "app/gif/ops/GIFMovieImport.h"

#include "app/gif/ops/GIFFrameImages.h"
#include "platform/media/MovieFrameReader.h"
#include "platform/system/FileOps.h"
#include "platform/system/Folders.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <deque>
#include <future>
#include <stdexcept>

namespace GIFMovieImport {

QString corruptFileText(const QString& name) {
    return QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened because it isn\u2019t in the correct format.")
        .arg(name);
}

namespace {
QString tooLargeText(const QString& name, const std::exception& e) {
    return QStringLiteral("The movie \u201c%1\u201d was not read: %2.").arg(name, QString::fromUtf8(e.what()));
}
}  // namespace

Plan plan(double seconds, const GIFMovieOptions& o, const QString& name) {
    if (!std::isfinite(seconds) || seconds <= 0) throw std::runtime_error(corruptFileText(name).toStdString());
    Plan p;
    p.fps = (std::isnan(o.fps) || o.fps >= 30) ? 30.0 : std::max(o.fps, 1.0);
    // In floating point: a long movie at a high rate must not overflow the count.
    const double wanted = std::ceil(seconds * p.fps);
    p.count = int(std::max(1.0, std::min(double(o.maxFrames), wanted)));
    p.step = seconds / p.count;
    p.delay = std::max(1.0 / p.fps, 0.05);
    return p;
}

std::vector<std::pair<QUrl, double>> extractFrames(const QUrl& movie, const GIFMovieOptions& options,
                                                   const std::function<bool(int, int)>& progress) {
    const QString path = movie.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    std::unique_ptr<media::MovieFrameReader> reader;
    try {
        reader = std::make_unique<media::MovieFrameReader>(path);
    } catch (const media::FrameTooLarge& e) {
        throw std::runtime_error(tooLargeText(name, e).toStdString());
    } catch (const media::MediaError&) {
        throw std::runtime_error(corruptFileText(name).toStdString());
    }
    const Plan p = plan(reader->duration(), options, name);
    double edge = options.maxLongEdge;
    if (!std::isfinite(edge) || edge < 1) edge = 640;
    edge = std::min(edge, maxLongEdgeCap);

    QString error;
    const QString folder = Folders::makeTemporaryFolder(QStringLiteral("gif-movie-"), &error);
    if (folder.isEmpty()) throw std::runtime_error(error.toStdString());
    std::vector<std::pair<QUrl, double>> out;
    // Encoding a PNG takes longer than decoding a sample: the last few samples
    // are encoded and written on their own threads while the next decodes.
    // Each gives the file written, empty when the sample could not be encoded;
    // it throws when the file could not be written.
    constexpr std::size_t inFlight = 3;
    std::deque<std::future<QString>> pending;
    auto collectOne = [&] {
        std::future<QString> next = std::move(pending.front());
        pending.pop_front();
        const QString file = next.get();
        if (!file.isEmpty()) out.emplace_back(QUrl::fromLocalFile(file), p.delay);
    };
    auto waitAll = [&] {
        for (auto& f : pending) f.wait();
    };
    for (int i = 0; i < p.count; ++i) {
        if (progress && !progress(i, p.count)) {
            waitAll();
            return {};
        }
        QImage img;
        try {
            img = reader->frameAt(i * p.step, int(edge));
        } catch (const media::FrameTooLarge& e) {
            waitAll();
            throw std::runtime_error(tooLargeText(name, e).toStdString());
        } catch (const media::MediaError& e) {
            waitAll();
            throw std::runtime_error(QStringLiteral("Frame %1 of \u201c%2\u201d could not be decoded (%3).")
                                         .arg(i + 1).arg(name, QString::fromUtf8(e.what())).toStdString());
        }
        while (pending.size() >= inFlight) collectOne();
        const QString file = QDir(folder).filePath(QString::asprintf("frame_%04d.png", i));
        pending.push_back(std::async(std::launch::async, [img = std::move(img), file]() -> QString {
            // Movie pictures are opaque: three channels encode faster and smaller.
            const QByteArray png = GIFFrameImages::png(img.convertToFormat(QImage::Format_RGB888));
            if (png.isEmpty()) return {};  // an unencodable sample is skipped; the numbering goes on
            QString error;
            if (!FileOps::writeFileAtomically(file, png, &error)) throw std::runtime_error(error.toStdString());
            return file;
        }));
    }
    while (!pending.empty()) collectOne();
    if (progress) progress(p.count, p.count);
    if (out.empty()) throw std::runtime_error(corruptFileText(name).toStdString());
    return out;
}

}  // namespace GIFMovieImport
