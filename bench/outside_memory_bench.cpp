// Memory at the door for pictures and pages from outside. Each row runs in a
// process of its own and prints its peak resident memory above what was
// resident when the row began:
// `<row>: peak X MB above start (limit 300 MB) <ok|OVER>`.
//   - a 15000 × 15000 PNG of under 1 MB through the viewer's thumbnails (nine
//     copies in a folder, every cell asked for) and Grab Photos' thumbnails
//     (a saved page showing twelve copies, discovered);
//   - a PDF of a few hundred bytes whose page is 8000 pt square, and one of a
//     few hundred kilobytes holding a 20000 × 20000 image, through the PDF
//     page rasterizer;
//   - a GIF of a few dozen bytes on a 30000 × 30000 screen as an image
//     service's reply; progressive JPEGs (all coefficients held at any scale)
//     through Grab Photos' thumbnails; a TIFF of one tall Deflate strip and a
//     JPEG whose scan holds far more blocks than its header states through the
//     viewer's thumbnails; the large PNG through the viewer's Copy to
//     Clipboard and the GIF creator's Add; a 100-megapixel PNG inserted as a
//     layer; a 100-megapixel 16-bit PNG grabbed.
// Rows marked "budget 256 MB" run with the memory budget at its floor: there
// the budget asked before the decode is what keeps memory down, and the row
// shows the refusal naming its figure.
#include "app/core/MemoryBudget.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/PictureWriters.h"
#include "app/generation/ops/GenerationReply.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/grabber/ops/GrabPhotosModel.h"
#include "app/grabber/ops/WebGalleryGrabber.h"
#include "app/shell/AppViewModel.h"
#include "app/viewer/ops/ViewerViewModel.h"
#include "platform/system/Folders.h"
#include "platform/tasks/WorkExecutor.h"

#include "BenchEvents.h"
#include "BenchPhotoSet.h"
#include "OutsideFiles.h"
#include "../tests/support/PictureBomb.h"

using namespace benchset;

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace {

// Side in pixels of the large grey PNG; at 4 bytes a pixel, 15000 × 15000 decodes to about 858 MB,
// nearly three times the limit.
constexpr int kSide = 15000;
// The peak above start, in MB, that a row must stay under to print ok; a row whose output cannot
// be parsed counts as over.
constexpr double kLimitMB = 300;

// A 15000 × 15000 grey PNG of a few hundred kilobytes: rows of zeros pack a thousandfold.
bool writeLargePNG(const QString& path) {
    const QByteArray bytes = picturebomb::png(kSide, kSide);
    // Returns true only when the whole byte array was written; a short write makes main exit with
    // 1.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool writeLargePDF(const QString& path) {
    // Two filled squares of 4000 pt, blue at the origin and red at (4000, 4000), on an 8000 pt
    // page; the row title gives 16000 × 16000 pixels for it.
    const QByteArray content = "0 0 1 rg 0 0 4000 4000 re f 1 0 0 rg 4000 4000 4000 4000 re f";
    // The stream's /Length is taken from content.size(), so the length stays right if the drawing
    // is edited.
    const QByteArray pdf = "%PDF-1.4\n"
                           "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                           "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                           "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 8000 8000] /Contents 4 0 R >> endobj\n"
                           "4 0 obj << /Length " +
                           QByteArray::number(content.size()) + " >> stream\n" + content +
                           "\nendstream endobj\ntrailer << /Root 1 0 R /Size 5 >>\n%%EOF\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(pdf) == pdf.size();
}


void resetPeak() {
    // Writing 5 to clear_refs resets this process's peak resident size to its current resident
    // size; if the file cannot be opened, the peak is left as it was.
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// The row's own process: set up, then the peak above the resident memory at its start.
int runRow(const QString& row, const QString& folder, bool floorBudget) {
    // done decides the exit code and the printed state; note is the short outcome text placed on
    // the parent's line.
    bool done = false;
    QString note;
    AppViewModel app;  // the shell the viewer asks, made before the start is taken
    // Set before resetPeak and the start reading, so the budget's own setup is not counted; 256 <<
    // 20 is 268435456 bytes.
    if (floorBudget) MemoryBudget::setBytesForTesting(std::size_t(256) << 20);
    resetPeak();
    // Taken after the reset, so the peak minus this start is what the row itself added.
    const long startKB = residentKB();
    QElapsedTimer clock;
    clock.start();
    if (row == QLatin1String("viewer")) {
        const QString cells = QDir(folder).filePath(QStringLiteral("viewer"));
        ViewerViewModel viewer(app, &WorkExecutor::threadPool());
        // The folder holds nine links or copies of the large PNG.
        viewer.openFolder(cells);
        // Waits up to 60 s for the listing; the result is not checked here, because the cell count
        // below decides the row.
        waitFor([&viewer] { return viewer.images->size() == 9; }, 60000);
        int ready = 0;
        // Connected before any thumbnail is requested, so no ready signal can be missed.
        QObject::connect(&viewer, &ViewerViewModel::thumbnailReady, [&ready] { ++ready; });
        int loaded = 0;
        // First pass asks for every cell with no picture to fill, only to get the loads going.
        for (const ViewerEntry& e : viewer.images.get()) viewer.thumbnail(e, QSize(220, 165), nullptr);
        // Allows up to ten minutes for nine ready signals; a second pass then counts the cells in
        // the loaded state, and both conditions must hold.
        done = waitFor([&] { return ready >= 9; }, 600000);
        for (const ViewerEntry& e : viewer.images.get()) {
            QImage picture;
            if (viewer.thumbnail(e, QSize(220, 165), &picture) == ViewerViewModel::ThumbnailState::loaded) ++loaded;
        }
        done = done && loaded == 9;
        note = QStringLiteral("%1 of 9 cells").arg(loaded);
    } else if (row == QLatin1String("grab")) {
        GrabPhotosModel grab({}, &WorkExecutor::threadPool());
        // A local file path serves as the page address; the page lists twelve img tags.
        grab.pageURLText = QDir(folder).filePath(QStringLiteral("grab/page.html"));
        grab.discover();
        // Discovery runs on the pool; the row is done when it goes idle within ten minutes with
        // all twelve thumbnails present.
        done = waitFor([&grab] { return !grab.isBusy(); }, 600000);
        done = done && grab.thumbnails->size() == 12;
        note = QStringLiteral("%1 of 12 thumbnails").arg(grab.thumbnails->size());
    } else if (row == QLatin1String("pdf")) {
        // An empty result counts as failure; the note gives the PNG size in whole KB.
        const QByteArray bytes =
            PictureWriters::rasterizePDFPage(QDir(folder).filePath(QStringLiteral("large.pdf")), 0, false, 2.0);
        done = !bytes.isEmpty();
        note = QStringLiteral("%1 KB of PNG").arg(bytes.size() / 1024);
    } else if (row == QLatin1String("pdfimage")) {
        // A refusal is an accepted outcome: a FormatHubError marks the row done and its status
        // text becomes the note, so the row shows either a drawing or the refusal.
        try {
            const QByteArray bytes =
                PictureWriters::rasterizePDFPage(QDir(folder).filePath(QStringLiteral("image.pdf")), 0, false, 2.0);
            done = !bytes.isEmpty();
            note = QStringLiteral("drawn, %1 KB of PNG").arg(bytes.size() / 1024);
        } catch (const FormatHubError& e) {
            done = true;
            note = e.statusText();
        }
    } else if (row == QLatin1String("gifscreen")) {
        QFile f(QDir(folder).filePath(QStringLiteral("screen.gif")));
        f.open(QIODevice::ReadOnly);
        QString refusal;
        // The row passes only when the decode is refused with a reason; a decoded image, however
        // small its frame, counts as failed.
        const QImage image = decodeReplyImage(f.readAll(), &refusal);
        done = image.isNull() && !refusal.isEmpty();
        note = image.isNull() ? refusal : QStringLiteral("decoded %1 x %2").arg(image.width()).arg(image.height());
    } else if (row == QLatin1String("progressive")) {
        GrabPhotosModel grab({}, &WorkExecutor::threadPool());
        grab.pageURLText = QDir(folder).filePath(QStringLiteral("progressive/page.html"));
        grab.discover();
        done = waitFor([&grab] { return !grab.isBusy(); }, 600000);
        // All eight thumbnails of the same progressive JPEG must arrive within the wait.
        done = done && grab.thumbnails->size() == 8;
        note = QStringLiteral("%1 of 8 thumbnails").arg(grab.thumbnails->size());
    } else if (row == QLatin1String("tiff") || row == QLatin1String("surplus")) {
        // Both rows use a folder named after the row id, holding a single file.
        ViewerViewModel viewer(app, &WorkExecutor::threadPool());
        viewer.openFolder(QDir(folder).filePath(row));
        waitFor([&viewer] { return viewer.images->size() == 1; }, 60000);
        int ready = 0;
        QObject::connect(&viewer, &ViewerViewModel::thumbnailReady, [&ready] { ++ready; });
        for (const ViewerEntry& e : viewer.images.get()) viewer.thumbnail(e, QSize(220, 165), nullptr);
        // done comes from the ready signal alone; whether the cell loaded only changes the note,
        // so a refused thumbnail still passes if memory stays low.
        done = waitFor([&] { return ready >= 1; }, 600000);
        QImage picture;
        // front() is read only when the listing is not empty.
        const bool loaded = !viewer.images->empty() && viewer.thumbnail(viewer.images->front(), QSize(220, 165), &picture) ==
                                                            ViewerViewModel::ThumbnailState::loaded;
        note = loaded ? QStringLiteral("1 of 1 cells") : QStringLiteral("0 of 1 cells");
    } else if (row == QLatin1String("clipboard")) {
        ViewerViewModel viewer(app, &WorkExecutor::threadPool());
        viewer.openFolder(QDir(folder).filePath(QStringLiteral("clip")));
        waitFor([&viewer] { return viewer.images->size() == 1; }, 60000);
        viewer.copyToClipboard(viewer.images->front());
        // The row ends when the info display is shown, whether it reports success or a refusal.
        done = waitFor([&viewer] { return viewer.showInfo.get(); }, 600000);
        // Keeps everything after the info text's first line; the newlines become spaces when the
        // line is printed.
        note = viewer.infoText->section(QLatin1Char('\n'), 1);
    } else if (row == QLatin1String("gifadd")) {
        GIFCreatorViewModel gif;
        const QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("big.png")));
        gif.addFrames({url});
        // The first picture() call asks for the frame; once picturesLoaded goes above zero, a
        // second call fetches what is shown, and if that is null the view model's message becomes
        // the note.
        gif.picture(url);
        done = waitFor([&gif] { return gif.picturesLoaded.get() > 0; }, 600000);
        const QImage shown = gif.picture(url);
        done = done && !shown.isNull();
        note = shown.isNull() ? gif.message.get()
                              : QStringLiteral("added, shown at %1 x %2").arg(shown.width()).arg(shown.height());
    } else if (row == QLatin1String("insert")) {
        ImageEditorViewModel& editor = *app.editor;
        // A small 640 × 480 document is opened first, because the layer is inserted into the open
        // image.
        editor.openImage(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("photo.png"))));
        waitFor([&editor] { return editor.hasImage(); }, 60000);
        // Waiting for idle before and after the insert makes the open finish first and lets the
        // insert's work settle before its status is read.
        editor.waitUntilIdle();
        LayerOps::insertImageLayerFromFile(editor, QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("100mp.png"))));
        editor.waitUntilIdle();
        // Either status prefix ends the row as done; with the floor budget a refusal is the
        // outcome expected.
        done = waitFor([&editor] { return editor.statusText->startsWith(QStringLiteral("Image not inserted")) ||
                                          editor.statusText->startsWith(QStringLiteral("Inserted")); },
                       600000);
        note = editor.statusText.get();
    } else if (row == QLatin1String("deep")) {
        WebGalleryGrabber grabber;
        WebGalleryGrabOptions options;
        // PNG output with skipExisting off keeps the grabber from skipping a file left by an
        // earlier run.
        options.outputFormat = GrabOutputFormat::png;
        options.skipExisting = false;
        QStringList skips;
        int saved = 0;
        grabber.grab(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("deep/page.html"))), std::nullopt,
                     QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("deep/out/"))), options,
                     [&](const WebGalleryGrabEvent& e) {
                         // Status events that start with "Skip: " are kept as refusals; Saved
                         // events are counted.
                         if (const auto* s = std::get_if<WebGalleryGrabEvent::Status>(&e.value))
                             if (s->text.startsWith(QStringLiteral("Skip: "))) skips << s->text;
                         if (std::get_if<WebGalleryGrabEvent::Saved>(&e.value)) ++saved;
                     });
        // Exactly one outcome, a save or a skip, marks the row done; the note is "saved" or the
        // first skip text, and is empty when there is neither.
        done = saved + skips.size() == 1;
        note = saved ? QStringLiteral("saved") : skips.value(0);
    }
    // Peak and start are in KB; e.g. a peak 204800 KB above start prints 200.0.
    const double peakMB = double(peakResidentKB() - startKB) / 1024.0;
    // Prints one line: peak MB, elapsed ms, done or failed, then the note, which is the format
    // main's sscanf reads back; the note is cut to 160 characters and its newlines replaced so it
    // stays on that line.
    std::printf("%.1f %.0f %s %s\n", peakMB, double(clock.elapsed()), done ? "done" : "failed",
                qPrintable(note.left(160).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    return done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Child mode takes --row <id> <folder> <floor|default>; any word other than floor in the last
    // place keeps the default budget.
    if (argc == 5 && std::strcmp(argv[1], "--row") == 0) {
        QApplication app(argc, argv);
        return runRow(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::strcmp(argv[4], "floor") == 0);
    }
    QApplication app(argc, argv);
    // QTemporaryDir replaces the XXXXXX and, when main returns, removes the folder along with
    // everything in it.
    QTemporaryDir folder(Folders::temporaryRoot() + QStringLiteral("/outside-memory-bench-XXXXXX"));
    const QString png = folder.filePath(QStringLiteral("big.png"));
    // The large PNG and the square-page PDF are written first; if either fails, the run ends with
    // exit code 1.
    if (!writeLargePNG(png) || !writeLargePDF(folder.filePath(QStringLiteral("large.pdf")))) return 1;
    const qint64 pngBytes = QFileInfo(png).size();
    QDir(folder.path()).mkpath(QStringLiteral("viewer"));
    QDir(folder.path()).mkpath(QStringLiteral("grab"));
    QByteArray page = "<html><body>";
    // Twelve copies go into grab and the first nine also into viewer; the page names each copy by
    // its file name, relative to page.html.
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("copy%1.png").arg(i);
        if (i < 9) linkOrCopy(png, folder.filePath(QStringLiteral("viewer/") + name));
        linkOrCopy(png, folder.filePath(QStringLiteral("grab/") + name));
        page += "<img src=\"" + name.toUtf8() + "\">";
    }
    QFile html(folder.filePath(QStringLiteral("grab/page.html")));
    if (!html.open(QIODevice::WriteOnly) || html.write(page + "</body></html>") < 0) return 1;
    html.close();

    // The files of the other rows.
    const QDir at(folder.path());
    for (const char* sub : {"progressive", "tiff", "surplus", "clip", "deep"}) at.mkpath(QString::fromLatin1(sub));
    // Every file for the other rows must be made, or the run exits with 1 before any row runs.
    bool made = outsidefiles::save(at.filePath("screen.gif"), picturebomb::gifScreen(30000, 30000)) &&
                outsidefiles::greyJpeg(at.filePath("progressive/p0.jpg"), 8000, 8000, true) &&
                outsidefiles::save(at.filePath("tiff/strip.tif"), picturebomb::tiff(15000, 15000)) &&
                outsidefiles::greyJpeg(at.filePath("surplus/tall.jpg"), 4096, 40960, false, 1024) &&
                linkOrCopy(png, at.filePath("clip/big.png")) &&
                outsidefiles::save(at.filePath("100mp.png"), picturebomb::png(10000, 10000)) &&
                outsidefiles::save(at.filePath("photo.png"), picturebomb::png(640, 480)) &&
                outsidefiles::save(at.filePath("deep/deep.png"), picturebomb::png(10000, 10000, 0xFFFFFFFFu, 16)) &&
                outsidefiles::save(at.filePath("deep/page.html"), "<html><body><img src=\"deep.png\"></body></html>") &&
                outsidefiles::save(at.filePath("image.pdf"), outsidefiles::pdfWithImage(20000, 20000));
    QByteArray progressivePage = "<html><body>";
    for (int i = 0; i < 8; ++i) {
        const QString name = QStringLiteral("p%1.jpg").arg(i);
        // p0 is written once above, and p1 to p7 are links or copies of it, so the eight
        // thumbnails share one source.
        if (i > 0) made = made && linkOrCopy(at.filePath("progressive/p0.jpg"), at.filePath("progressive/" + name));
        progressivePage += "<img src=\"" + name.toUtf8() + "\">";
    }
    made = made && outsidefiles::save(at.filePath("progressive/page.html"), progressivePage + "</body></html>");
    if (!made) return 1;

    // id is the child's row argument and must match a name tested in runRow; title is the printed
    // label; floorBudget passes floor to the child.
    struct Row {
        const char* id;
        const char* title;
        bool floorBudget;
    };
    // Rows run in this order, each in a child process of its own, so one row's memory never
    // carries into the next.
    const Row rows[] = {
        {"viewer", "viewer thumbnails, 9 cells of a 15000x15000 PNG", false},
        {"grab", "Grab Photos thumbnails, 12 of a 15000x15000 PNG", false},
        {"pdf", "PDF rasterizer, 8000 pt page (16000x16000)", false},
        {"gifscreen", "image reply, 1x1 GIF frame on a 30000x30000 screen", false},
        {"progressive", "Grab Photos thumbnails, 8 progressive 8000x8000 JPEGs, budget 256 MB", true},
        {"tiff", "viewer thumbnail, 15000x15000 TIFF in one strip", false},
        {"clipboard", "viewer Copy to Clipboard, 15000x15000 PNG, budget 256 MB", true},
        {"gifadd", "GIF creator Add, 15000x15000 PNG", false},
        {"insert", "insert as layer, 100 MP PNG, budget 256 MB", true},
        {"deep", "grab, 100 MP 16-bit PNG, budget 256 MB", true},
        {"pdfimage", "PDF rasterizer, page with a 20000x20000 image", false},
        {"surplus", "viewer thumbnail, JPEG scan with surplus blocks", false},
    };
    std::printf("15000x15000 PNG of %lld KB; PDF of %lld bytes\n", pngBytes / 1024,
                QFileInfo(folder.filePath(QStringLiteral("large.pdf"))).size());
    int failures = 0;
    for (const Row& r : rows) {
        const ChildRun run =
            runChild({QCoreApplication::applicationFilePath(), QStringLiteral("--row"), QString::fromLatin1(r.id), folder.path(),
                      QString::fromLatin1(r.floorBudget ? "floor" : "default")});
        double peakMB = -1, ms = 0;
        char state[16] = {};
        char note[256] = {};
        // If fewer than three fields are parsed, e.g. from a child that crashed before printing,
        // peakMB is set to -1, which fails the row; state and note are bounded by their buffer
        // sizes.
        if (std::sscanf(run.output.c_str(), "%lf %lf %15s %255[^\n]", &peakMB, &ms, state, note) < 3) peakMB = -1;
        // A row is ok only when the child run is ok and its peak was parsed and is below 300 MB.
        const bool ok = run.ok && peakMB >= 0 && peakMB < kLimitMB;
        failures += ok ? 0 : 1;
        std::printf("%-72s peak %7.1f MB above start (limit %.0f MB) in %7.0f ms, %s: %s\n", r.title, peakMB, kLimitMB, ms,
                    note, ok ? "ok" : "OVER");
    }
    // Any row that is not ok makes the exit status 1.
    return failures == 0 ? 0 : 1;
}
