// The viewer on a generated folder of photos (12-megapixel JPEGs with some
// PNGs and HEICs): the time from opening the folder until the first screen
// of thumbnails is drawn, and from there, a page at a time, until the last
// page is drawn with every visible cell's picture, through the real screen
// offscreen. Beside it a plain thumbnailer: QImageReader with setScaledSize
// to the same cell size on a pool of as many threads as our decodes use,
// decoding the same cells page by page. Each side runs in a process of its
// own, for its peak resident memory. QUILMAR_VIEWER_PHOTOS sets the number of
// photos (default 200), QUILMAR_VIEWER_NO_HEIC leaves the HEICs out. Run it
// also under `taskset -c 0,1`.
//
// The files are as cameras and phones write them, in halves: half the JPEGs
// carry a 160×120 EXIF thumbnail (as cameras write; edited exports have
// none), the HEICs are 4:2:0 and half carry a 320×240 thumbnail (as phones
// write). Qt here has no HEIF image plugin, so the plain side reads HEICs as
// such a plugin over libheif does: the primary image decoded whole, then
// scaled like the rest.
#include "app/shell/AppViewModel.h"
#include "app/viewer/model/ViewerImageInfo.h"
#include "app/viewer/ops/ViewerViewModel.h"
#include "app/viewer/view/ViewerModuleView.h"
#include "app/viewer/view/ViewerThumbnailGrid.h"
#include "platform/system/Folders.h"
#include "platform/system/ProcessAllocator.h"

#include "BenchPhotoSet.h"
#include "BenchSupport.h"

#include <libheif/heif.h>

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPaintEvent>
#include <QScrollBar>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr int kW = 4000, kH = 3000;  // 12 megapixels
constexpr int kWindowW = 1380, kWindowH = 860;

int decodeThreads() { return std::min(ViewerViewModel::maxDecodesInFlight, QThreadPool::globalInstance()->maxThreadCount()); }

// ---- the folder -------------------------------------------------------------------

// A nearest-sample shrink, enough for a stored thumbnail.
PixelBuffer shrink(const PixelBuffer& from, int w, int h) {
    PixelBuffer out = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(out.data.data() + (std::size_t(y) * w + x) * 4,
                        from.data.data() + (std::size_t(y * from.height / h) * from.width + x * from.width / w) * 4, 4);
    return out;
}

// A camera's EXIF block right after SOI: orientation 1 and the thumbnail in IFD1.
std::vector<std::uint8_t> withExifThumbnail(const std::vector<std::uint8_t>& jpeg, const std::vector<std::uint8_t>& thumb) {
    std::vector<std::uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto u16 = [&](unsigned v) { tiff.push_back(std::uint8_t(v)); tiff.push_back(std::uint8_t(v >> 8)); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    auto entry = [&](unsigned tag, unsigned type, std::uint32_t value) {
        u16(tag); u16(type); u32(1);
        if (type == 3) { u16(value); u16(0); } else u32(value);
    };
    u16(1); entry(0x0112, 3, 1); u32(26);                       // IFD0, then IFD1 at 26
    u16(3); entry(0x0103, 3, 6); entry(0x0201, 4, 68); entry(0x0202, 4, std::uint32_t(thumb.size())); u32(0);
    tiff.insert(tiff.end(), thumb.begin(), thumb.end());
    const std::size_t length = 2 + 6 + tiff.size();
    std::vector<std::uint8_t> out = {0xFF, 0xD8, 0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length), 'E', 'x', 'i', 'f', 0, 0};
    out.insert(out.end(), tiff.begin(), tiff.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

heif_error appendBytes(heif_context*, const void* data, size_t size, void* user) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(user);
    out->insert(out->end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// As a phone writes it: YCbCr 4:2:0 (BT.601, full range), optionally a 320-wide thumbnail.
std::vector<std::uint8_t> phoneHeic(const PixelBuffer& rgba, bool thumbnail) {
    const int w = rgba.width, h = rgba.height;
    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    std::vector<std::uint8_t> bytes;
    if (heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder).code == heif_error_Ok) {
        heif_encoder_set_lossy_quality(encoder, 85);
        heif_image* image = nullptr;
        heif_image_create(w, h, heif_colorspace_YCbCr, heif_chroma_420, &image);
        heif_image_add_plane(image, heif_channel_Y, w, h, 8);
        heif_image_add_plane(image, heif_channel_Cb, (w + 1) / 2, (h + 1) / 2, 8);
        heif_image_add_plane(image, heif_channel_Cr, (w + 1) / 2, (h + 1) / 2, 8);
        int sy = 0, sb = 0, sr = 0;
        std::uint8_t* Y = heif_image_get_plane(image, heif_channel_Y, &sy);
        std::uint8_t* Cb = heif_image_get_plane(image, heif_channel_Cb, &sb);
        std::uint8_t* Cr = heif_image_get_plane(image, heif_channel_Cr, &sr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = rgba.data.data() + (std::size_t(y) * w + x) * 4;
                const double r = p[0], g = p[1], b = p[2];
                const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
                Y[std::size_t(y) * sy + x] = std::uint8_t(std::clamp(luma + 0.5, 0.0, 255.0));
                if (x % 2 == 0 && y % 2 == 0) {
                    Cb[std::size_t(y / 2) * sb + x / 2] = std::uint8_t(std::clamp((b - luma) / 1.772 + 128.5, 0.0, 255.0));
                    Cr[std::size_t(y / 2) * sr + x / 2] = std::uint8_t(std::clamp((r - luma) / 1.402 + 128.5, 0.0, 255.0));
                }
            }
        heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
        nclx->color_primaries = heif_color_primaries_ITU_R_BT_709_5;
        nclx->transfer_characteristics = heif_transfer_characteristic_IEC_61966_2_1;
        nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
        nclx->full_range_flag = 1;
        heif_image_set_nclx_color_profile(image, nclx);
        heif_image_handle* handle = nullptr;
        if (heif_context_encode_image(ctx, image, encoder, nullptr, &handle).code == heif_error_Ok) {
            if (thumbnail) heif_context_encode_thumbnail(ctx, image, handle, encoder, nullptr, 320, nullptr);
            heif_writer writer{1, appendBytes};
            if (heif_context_write(ctx, &writer, &bytes).code != heif_error_Ok) bytes.clear();
            heif_image_handle_release(handle);
        }
        heif_nclx_color_profile_free(nclx);
        heif_image_release(image);
        heif_encoder_release(encoder);
    }
    heif_context_free(ctx);
    return bytes;
}

struct FolderMix {
    int jpeg = 0, png = 0, heic = 0;
    QString samples[5];  // JPEG with and without EXIF thumbnail, PNG, HEIC with and without thumbnail
};

// One in twenty is a PNG (a 3-megapixel screenshot-like picture), one in
// twenty a 12-megapixel HEIC, the rest 12-megapixel JPEGs. A few distinct
// files of each kind; the rest are further names of them.
FolderMix makeFolder(const QString& folder, int count) {
    struct Kind {
        const char* ext;
        codecs::ImageFormat format;
        int w, h, distinct;
    };
    const Kind kinds[] = {{"jpg", codecs::ImageFormat::JPEG, kW, kH, 6},
                          {"png", codecs::ImageFormat::PNG, 2000, 1500, 2},
                          {"heic", codecs::ImageFormat::HEIC, kW, kH, 2}};
    std::vector<QString> originals[3];
    std::vector<std::thread> makers;
    // QUILMAR_VIEWER_NO_HEIC: JPEGs and PNGs only, files both sides read.
    std::atomic<bool> heicFailed{qEnvironmentVariableIsSet("QUILMAR_VIEWER_NO_HEIC")};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < kinds[k].distinct; ++i) {
            if (k == 2 && heicFailed) continue;
            const QString path = folder + QStringLiteral("/.original-%1-%2.%3").arg(k).arg(i).arg(QLatin1String(kinds[k].ext));
            originals[k].push_back(path);
            makers.emplace_back([&kinds, &heicFailed, path, k, i] {
                codecs::EncodeOptions o;
                o.quality = 0.9;
                const PixelBuffer pixels = benchset::photoPixels(kinds[k].w, kinds[k].h, std::uint32_t(k * 10 + i + 1));
                try {
                    // Every other original carries a stored thumbnail.
                    if (k == 2) {
                        const std::vector<std::uint8_t> heic = phoneHeic(pixels, i % 2 == 0);
                        if (heic.empty()) heicFailed = true;
                        else benchset::writeBytes(path, heic);
                    } else if (k == 0 && i % 2 == 0) {
                        benchset::writeBytes(path, withExifThumbnail(codecs::encodeImage(pixels, kinds[k].format, o),
                                                                     codecs::encodeImage(shrink(pixels, 160, 120),
                                                                                         codecs::ImageFormat::JPEG, o)));
                    } else {
                        benchset::writeBytes(path, codecs::encodeImage(pixels, kinds[k].format, o));
                    }
                } catch (const std::exception&) {
                    if (k == 2) heicFailed = true;
                }
            });
        }
    for (std::thread& t : makers) t.join();
    FolderMix mix;
    mix.samples[0] = originals[0][0];
    mix.samples[1] = originals[0][1];
    mix.samples[2] = originals[1][0];
    if (!heicFailed) {
        mix.samples[3] = originals[2][0];
        mix.samples[4] = originals[2][1];
    }
    for (int i = 0; i < count; ++i) {
        int k = 0;
        if (i % 20 == 7) k = 1;
        else if (i % 20 == 13 && !heicFailed) k = 2;
        const std::vector<QString>& from = originals[k];
        const int n = k == 0 ? mix.jpeg++ : k == 1 ? mix.png++ : mix.heic++;
        benchset::linkOrCopy(from[std::size_t(n) % from.size()],
                             folder + QStringLiteral("/photo %1.%2").arg(i + 1).arg(QLatin1String(kinds[k].ext)));
    }
    // The originals are hidden files: the viewer lists no hidden file, and the plain thumbnailer skips them too.
    return mix;
}

// ---- ours: the real screen, offscreen ---------------------------------------------

// Marks a full repaint of the grid that draws every visible cell's picture.
struct DrawWatch : QObject {
    ViewerThumbnailGrid* grid = nullptr;
    ViewerViewModel* model = nullptr;
    bool complete = false;
    int firstRow = -1, lastRow = -1;

    bool visibleReady() {
        const QRect view = grid->viewport()->rect();
        const qreal dpr = grid->devicePixelRatioF();
        firstRow = lastRow = -1;
        bool ready = true;
        for (int row = 0; row < grid->entryCount(); ++row) {
            const QRect cell = grid->cellRect(row);
            if (!cell.intersects(view)) {
                if (firstRow >= 0) break;  // rows run in reading order
                continue;
            }
            if (firstRow < 0) firstRow = row;
            lastRow = row;
            const QSize box(int(std::ceil(cell.width() * dpr)), int(std::ceil(ViewerThumbnailGrid::pictureHeight * dpr)));
            if (model->thumbnail(*grid->entryAt(row), box, nullptr) == ViewerViewModel::ThumbnailState::loading)
                ready = false;
        }
        return ready && firstRow >= 0;
    }
    bool eventFilter(QObject*, QEvent* e) override {
        // The paint about to run uses exactly the thumbnails there are now.
        if (e->type() == QEvent::Paint && static_cast<QPaintEvent*>(e)->rect().contains(grid->viewport()->rect()) &&
            visibleReady())
            complete = true;
        return false;
    }
};

// Sleeps in the event loop until `done` holds: a busy loop would take a
// core from the workers being measured.
template <class F>
bool until(F done, int timeoutMs = 600000) {
    QElapsedTimer t;
    t.start();
    QTimer wake;  // only so the time-out is noticed when nothing else happens
    wake.start(100);
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

int runOurs(const QString& folder) {
    AppViewModel app;
    ViewerViewModel model(app);
    ViewerModuleView view(model, [] { return std::optional<QUrl>(); });
    view.resize(kWindowW, kWindowH);
    view.show();
    QCoreApplication::processEvents();
    ViewerThumbnailGrid* grid = view.grid();
    DrawWatch watch;
    watch.grid = grid;
    watch.model = &model;
    grid->viewport()->installEventFilter(&watch);
    const long startKB = benchset::residentKB();
    // Work the program started on the shared pool delays the first decodes.
    std::fprintf(stderr, "ours: the shared thread pool runs %d of %d threads as the folder opens\n",
                 QThreadPool::globalInstance()->activeThreadCount(), QThreadPool::globalInstance()->maxThreadCount());

    QElapsedTimer t;
    t.start();
    model.openFolder(folder);
    if (!until([&] { return watch.complete; })) return 1;
    const double firstMs = double(t.nsecsElapsed()) / 1e6;
    std::ostringstream pages;
    pages << watch.firstRow << ' ' << watch.lastRow << '\n';
    QScrollBar* bar = grid->verticalScrollBar();
    int pageCount = 1;
    while (bar->value() < bar->maximum()) {
        watch.complete = false;
        bar->setValue(std::min(bar->maximum(), bar->value() + grid->viewport()->height()));
        if (!until([&] { return watch.complete; })) return 1;
        pages << watch.firstRow << ' ' << watch.lastRow << '\n';
        ++pageCount;
    }
    const double endMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("%.3f %.3f %ld %d %d %d %d %ld\n%s", firstMs, endMs, startKB, pageCount, grid->entryCount(),
                model.decodesStarted(), grid->cellRect(0).width(), benchset::peakResidentKB(), pages.str().c_str());
    return 0;
}

// ---- the plain thumbnailer ---------------------------------------------------------

// What a Qt HEIF plugin over libheif does: the primary image whole.
QImage plainHeic(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    heif_context* ctx = heif_context_alloc();
    QImage out;
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    if (heif_context_read_from_memory_without_copy(ctx, bytes.constData(), size_t(bytes.size()), nullptr).code ==
            heif_error_Ok &&
        heif_context_get_primary_image_handle(ctx, &handle).code == heif_error_Ok &&
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code ==
            heif_error_Ok) {
        int stride = 0;
        const std::uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
        out = QImage(plane, heif_image_get_width(image, heif_channel_interleaved),
                     heif_image_get_height(image, heif_channel_interleaved), stride, QImage::Format_RGBA8888)
                  .copy();
    }
    if (image) heif_image_release(image);
    if (handle) heif_image_handle_release(handle);
    heif_context_free(ctx);
    return out;
}

QImage plainThumbnail(const QString& path, QSize box) {
    if (path.endsWith(QLatin1String(".heic"))) {
        const QImage whole = plainHeic(path);
        if (whole.isNull()) return {};
        const double scale = std::max(double(box.width()) / whole.width(), double(box.height()) / whole.height());
        const QSize covered(std::max(box.width(), int(std::ceil(whole.width() * scale))),
                            std::max(box.height(), int(std::ceil(whole.height() * scale))));
        return whole.scaled(covered, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .copy((covered.width() - box.width()) / 2, (covered.height() - box.height()) / 2, box.width(), box.height());
    }
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return {};
    const double scale = std::max(double(box.width()) / size.width(), double(box.height()) / size.height());
    const QSize covered(std::max(box.width(), int(std::ceil(size.width() * scale))),
                        std::max(box.height(), int(std::ceil(size.height() * scale))));
    reader.setScaledSize(covered);
    const QImage image = reader.read();
    if (image.isNull()) return {};
    return image.copy((covered.width() - box.width()) / 2, (covered.height() - box.height()) / 2, box.width(),
                      box.height());
}

// The same pages as ours (first and last row of each), the same cell box.
int runPlain(const QString& folder, const QString& pagesFile, int cellWidth) {
    std::vector<std::pair<int, int>> pages;
    {
        QFile f(pagesFile);
        if (!f.open(QIODevice::ReadOnly)) return 1;
        while (!f.atEnd()) {
            const QList<QByteArray> parts = f.readLine().trimmed().split(' ');
            if (parts.size() == 2) pages.emplace_back(parts[0].toInt(), parts[1].toInt());
        }
    }
    QThreadPool pool;
    pool.setMaxThreadCount(decodeThreads());
    const QSize box(cellWidth, ViewerThumbnailGrid::pictureHeight);
    const long startKB = benchset::residentKB();
    QElapsedTimer t;
    t.start();
    const QDir dir(folder);
    QStringList names =
        dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.heic")}, QDir::Files);
    // Natural order, as a file manager (and the viewer) sorts.
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), collator);
    std::vector<QImage> thumbs(std::size_t(names.size()));
    std::vector<bool> asked(std::size_t(names.size()), false);
    std::atomic<int> failed{0};
    double firstMs = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (int row = pages[p].first; row <= pages[p].second && row < names.size(); ++row) {
            if (row < 0 || asked[std::size_t(row)]) continue;
            asked[std::size_t(row)] = true;
            const QString path = dir.absoluteFilePath(names[row]);
            QImage* slot = &thumbs[std::size_t(row)];
            pool.start([path, box, slot, &failed] {
                *slot = plainThumbnail(path, box);
                if (slot->isNull()) ++failed;
            });
        }
        pool.waitForDone();
        if (p == 0) firstMs = double(t.nsecsElapsed()) / 1e6;
    }
    const double endMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("%.3f %.3f %ld %d %ld\n", firstMs, endMs, startKB, failed.load(), benchset::peakResidentKB());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (mode == "--ours" && argc >= 3) {
        configureProcessAllocator();  // as the program starts
        QApplication app(argc, argv);
        return runOurs(QString::fromLocal8Bit(argv[2]));
    }
    if (mode == "--plain" && argc >= 5) {
        QApplication app(argc, argv);
        return runPlain(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    }

    printProcessorLine();
    QApplication app(argc, argv);
    const int count = qEnvironmentVariableIntValue("QUILMAR_VIEWER_PHOTOS") > 0
                          ? qEnvironmentVariableIntValue("QUILMAR_VIEWER_PHOTOS")
                          : 200;
    const QString root = Folders::makeTemporaryFolder(QStringLiteral("viewer-bench-"));
    if (root.isEmpty()) return 1;
    const QString folder = root + QStringLiteral("/photos");
    QDir().mkpath(folder);
    const FolderMix mix = makeFolder(folder, count);

    const QString self = QString::fromLocal8Bit(argv[0]);
    const benchset::ChildRun ours = benchset::runChild({self, QStringLiteral("--ours"), folder});
    double oFirst = 0, oEnd = 0;
    long oStartKB = 0, oPeakKB = 0;
    int pagesCount = 0, listed = 0, decodes = 0, cellW = 0;
    std::istringstream oursOut(ours.output);
    if (!ours.ok || !(oursOut >> oFirst >> oEnd >> oStartKB >> pagesCount >> listed >> decodes >> cellW >> oPeakKB)) {
        std::printf("ours failed\n");
        QDir(root).removeRecursively();
        return 1;
    }
    std::string pagesText;
    std::getline(oursOut, pagesText);  // the rest of the first line
    pagesText.assign(std::istreambuf_iterator<char>(oursOut), {});
    const QString pagesFile = root + QStringLiteral("/pages.txt");
    {
        QFile f(pagesFile);
        if (f.open(QIODevice::WriteOnly)) f.write(pagesText.c_str(), qint64(pagesText.size()));
    }
    const benchset::ChildRun plain =
        benchset::runChild({self, QStringLiteral("--plain"), folder, pagesFile, QString::number(cellW)});
    double pFirst = 0, pEnd = 0;
    long pStartKB = 0, pPeakKB = 0;
    int pFailed = 0;
    const bool plainOk = plain.ok && std::sscanf(plain.output.c_str(), "%lf %lf %ld %d %ld", &pFirst, &pEnd, &pStartKB,
                                                 &pFailed, &pPeakKB) == 5;
    const double oursPeakMB = oPeakKB / 1024.0, plainPeakMB = pPeakKB / 1024.0;

    std::printf("\n%d photos (%d JPEG 12 MP, half with an EXIF thumbnail; %d PNG 3 MP; %d HEIC 12 MP 4:2:0, half with "
                "a stored thumbnail; no camera RAW: the viewer lists none); "
                "%dx%d screen, %d CPUs usable, %d decode threads\n",
                count, mix.jpeg, mix.png, mix.heic, kWindowW, kWindowH, QThread::idealThreadCount(), decodeThreads());
    std::printf("ours:  %d listed, %d pages, %d decodes; first screen %.1f ms, last page drawn %.1f ms; peak RSS %.1f MB "
                "(%.1f MB before the folder opened) (goal 300 MB)\n",
                listed, pagesCount, decodes, oFirst, oEnd, oursPeakMB, oStartKB / 1024.0);
    if (plainOk)
        std::printf("plain: first screen %.1f ms, last page %.1f ms, %d files it could not read (HEICs through libheif "
                    "whole, as a Qt HEIF plugin reads them); peak RSS %.1f MB (%.1f MB at the start)\n",
                    pFirst, pEnd, pFailed, plainPeakMB, pStartKB / 1024.0);
    else
        std::printf("plain thumbnailer failed\n");
    if (plainOk) {
        benchset::printRatio("viewer first screen of thumbnails", oFirst, "QImageReader", pFirst, "ms");
        benchset::printRatio("viewer scroll to the end, all drawn", oEnd, "QImageReader", pEnd, "ms");
        benchset::printRatio("viewer peak RSS", oursPeakMB, "QImageReader", plainPeakMB, "MB");
    }

    // Where the time goes: one thumbnail of each kind of file, one thread, best of three.
    const QSize box(cellW, ViewerThumbnailGrid::pictureHeight);
    auto bestMs = [](const std::function<bool()>& decode) {
        double best = 1e300;
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            ok = decode() && ok;
            best = std::min(best, double(t.nsecsElapsed()) / 1e6);
        }
        return ok ? best : -1.0;
    };
    const char* kindNames[5] = {"one thumbnail, 12 MP JPEG, EXIF thumbnail", "one thumbnail, 12 MP JPEG",
                                "one thumbnail, 3 MP PNG", "one thumbnail, 12 MP HEIC, stored thumbnail",
                                "one thumbnail, 12 MP HEIC"};
    for (int k = 0; k < 5; ++k) {
        const QString path = mix.samples[k];
        if (path.isEmpty()) continue;
        const double ours1 = bestMs([&] { return !ViewerImageInfo::decodeThumbnail(path, box).isNull(); });
        const double plain1 = bestMs([&] { return !plainThumbnail(path, box).isNull(); });
        if (plain1 < 0)
            std::printf("%-50s ours %9.2f ms; QImageReader cannot read it here\n", kindNames[k], ours1);
        else
            benchset::printRatio(kindNames[k], ours1, "QImageReader", plain1, "ms");
    }
    QDir(root).removeRecursively();
    return 0;
}
