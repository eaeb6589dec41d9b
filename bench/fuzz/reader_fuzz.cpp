// libFuzzer target for the readers beyond the plain decoders: the path the
// editor opens photos through (the tiled decode with its reduced levels, the
// quick reduced decode, a RAW file's preview, the thumbnails of the viewer
// and of Grab Photos) and the readers of files and replies from outside (PDF
// pages and the PDF page rasterizer, movies, web pages, the image service's
// reply, project records, sticker files). The reader is chosen with the
// environment variable QUILMAR_FUZZ_READER; built and run by
// scripts/fuzz-decoders.sh, not by CI.
#include "app/core/MemoryBudget.h"
#include "app/editor/project/ProjectRecords.h"
#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/PictureWriters.h"
#include "app/generation/ops/GenerationReply.h"
#include "app/grabber/model/GalleryDiscovery.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/ThumbnailDecoder.h"
#include "platform/codecs/tiles/TiledDecode.h"
#include "platform/imaging/RenderContext.h"
#include "platform/media/MovieFrameReader.h"
#include "platform/pdf/PdfPages.h"
#include "platform/tasks/JobProgress.h"

#include <QFile>
#include <QGuiApplication>
#include <QStringDecoder>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::string reader() {
    const char* r = std::getenv("QUILMAR_FUZZ_READER");
    return r ? r : "tiled";
}

codecs::DecodeOptions bounded() {
    codecs::DecodeOptions options;
    options.maxSide = 4096;  // keeps legitimate allocations inside the fuzzer's memory limit
    return options;
}

// What the editor does with a freshly opened photo: its reduced levels read
// for the screen, a corner pixel read at full size.
void look(const imaging::TiledImage& tiles, const imaging::RenderContext& context) {
    if (tiles.isEmpty()) return;
    const imaging::Image whole = tiles.image();
    const imaging::Rect extent = tiles.extent();
    (void)context.readPixel8(whole, {extent.x, extent.y});
    for (double scale : {0.5, 0.2, 0.07}) {
        const imaging::Image reduced = tiles.imageAtScale(scale);
        QImage target(48, 32, QImage::Format_ARGB32_Premultiplied);
        (void)context.renderToARGB32(reduced, reduced.extent().intersected({extent.x, extent.y, 48, 32}), target);
    }
}

void tiled(const std::uint8_t* data, std::size_t size) {
    // Two workers: the threaded tile and level paths run, on a shared machine.
    static imaging::RenderContext context([] {
        imaging::RenderOptions o;
        o.threads = 2;
        return o;
    }());
    const codecs::TiledDecodeResult r = codecs::decodeImageTiled(data, size, context, bounded());
    if (r.ok()) look(r.tiles, context);
}

void reduced(const std::uint8_t* data, std::size_t size) {
    for (int edge : {64, 144, 1024}) (void)codecs::decodeReduced(data, size, edge, bounded());
}

void rawPreview(const std::uint8_t* data, std::size_t size) {
    (void)codecs::decodeRawReduced(data, size, 144, bounded());
    (void)codecs::decodeRawReduced(data, size, 2048, bounded());
}

void pdfPages(const std::uint8_t* data, std::size_t size) {
    const auto doc = pdf::PdfDocument::fromData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!doc) return;
    const int pages = std::min(doc->pageCount(), 3);
    for (int i = -1; i <= pages; ++i) {
        const auto box = doc->mediaBoxPoints(i);
        QImage target(64, 64, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::white);
        (void)doc->renderInto(i, box && box->width() > 0 ? std::min(1.0, 64.0 / box->width()) : 0.1, target);
    }
}

// A thumbnail as the viewer's cells and Grab Photos' rows ask for one, and
// one stopped part-way as a cancel stops it.
void thumbnail(const std::uint8_t* data, std::size_t size) {
    for (QSize box : {QSize(144, 144), QSize(1, 1), QSize(40, 900)}) (void)codecs::decodeThumbnail(data, size, box, bounded());
    int rows = 0;
    (void)codecs::decodeThumbnail(data, size, QSize(72, 72), bounded(), [&rows] { return ++rows > 3; });
}

// The formats module's PDF page rasterizer on a file, in bands, PNG and JPEG;
// its pages are kept to a megapixel by the scale, and one try at the real
// scale meets the memory check.
void pdfRaster(const std::uint8_t* data, std::size_t size) {
    static const QString path = QStringLiteral("/tmp/quilmar-fuzz-pdf-%1.pdf").arg(getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const auto doc = pdf::PdfDocument::fromData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const auto box = doc ? doc->mediaBoxPoints(0) : std::nullopt;
    const double side = box ? std::max(box->width(), box->height()) : 0;
    const double scale = side > 0 ? std::min(2.0, 1000.0 / side) : 1.0;
    for (bool jpeg : {false, true}) {
        try {
            JobProgress progress;
            (void)PictureWriters::rasterizePDFPage(path, 0, jpeg, scale, &progress);
        } catch (const FormatHubError&) {
        }
    }
    if (side * 2 > 4000) {  // only the check runs: the budget holds less than such a page
        MemoryBudget::setBytesForTesting(std::size_t(16) << 20);
        try {
            (void)PictureWriters::rasterizePDFPage(path, 0, false, 2.0);
        } catch (const FormatHubError&) {
        }
        MemoryBudget::setBytesForTesting(std::size_t(512) << 20);
    }
}

// The movie reader takes a path: every input goes through one private file.
// Decoded on the calling thread: a decoder's thread pool per input would cost
// more than the decode of these small files. Frames up to a megapixel keep
// each input's decode short; the limit itself is what is exercised above it.
void movie(const std::uint8_t* data, std::size_t size) {
    static const QString path = QStringLiteral("/tmp/quilmar-fuzz-movie-%1").arg(getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        media::MovieReadLimits limits;
        limits.decodeThreads = 1;
        limits.maxFramePixels = 1024 * 1024;
        media::MovieFrameReader reader(path, limits);
        (void)reader.duration();
        (void)reader.displaySize();
        for (double t : {0.0, 0.04, 1.0}) (void)reader.frameAt(t, 64);
    } catch (const media::MediaError&) {
    }
}

// A page as the grabber reads it: UTF-8, else Latin-1, then its images found.
void galleryPage(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString html = utf8.decode(bytes);
    if (utf8.hasError()) html = QString::fromLatin1(bytes);
    const QUrl page(QStringLiteral("https://example.com/gallery/page.html"));
    const QUrl saved = QUrl::fromLocalFile(QStringLiteral("/tmp/saved/page.html"));
    (void)GalleryDiscovery::filterAndMerge(GalleryDiscovery::parseCandidates(html, page), page, true);
    (void)GalleryDiscovery::filterAndMerge(GalleryDiscovery::parseCandidates(html, saved), saved, false);
}

void generationReply(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)readGenerationReply(body);
    (void)errorReplyText(500, body);
}

void projectRecord(const std::uint8_t* data, std::size_t size) {
    try {
        (void)QuilmarProjectFile::fromJsonBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const std::exception&) {
    }
}

// A sticker file as the sticker store reads it (decode, RGBA, a picture) and
// imports it (re-encoded as PNG).
void sticker(const std::uint8_t* data, std::size_t size) {
    const codecs::DecodeResult d = codecs::decodeImage(data, size, bounded());
    if (!d.ok()) return;
    const PixelBuffer rgba = codecs::toRGBA8(d.pixels);
    const QImage view(rgba.data.data(), rgba.width, rgba.height, qsizetype(rgba.bytesPerRow()), QImage::Format_RGBA8888);
    (void)view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    (void)codecs::encodeImage(d.pixels, codecs::ImageFormat::PNG);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // PDF pages and pictures need a GUI application object; offscreen set by the script.
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
    // Pictures in replies are admitted against this, not the machine's memory.
    MemoryBudget::setBytesForTesting(std::size_t(512) << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string which = reader();
    if (which == "tiled") tiled(data, size);
    else if (which == "reduced") reduced(data, size);
    else if (which == "rawpreview") rawPreview(data, size);
    else if (which == "thumbnail") thumbnail(data, size);
    else if (which == "pdfraster") pdfRaster(data, size);
    else if (which == "pdf") pdfPages(data, size);
    else if (which == "movie") movie(data, size);
    else if (which == "html") galleryPage(data, size);
    else if (which == "reply") generationReply(data, size);
    else if (which == "project") projectRecord(data, size);
    else if (which == "sticker") sticker(data, size);
    else std::abort();
    return 0;
}
