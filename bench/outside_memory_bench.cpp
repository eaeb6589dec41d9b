// Memory at the door for pictures and pages from outside: a 15000 × 15000
// PNG of under 1 MB through the viewer's thumbnails (nine copies in a folder,
// every cell asked for) and Grab Photos' thumbnails (a saved page showing
// twelve copies, discovered), and a PDF of a few hundred bytes whose page is
// 8000 pt square (16000 × 16000 pixels at the rasterizer's scale) through the
// PDF page rasterizer. Each row runs in a process of its own and prints its
// peak resident memory above what was resident when the row began:
// `<row>: peak X MB above start (limit 300 MB) <ok|OVER>`.
#include "app/formats/ops/PictureWriters.h"
#include "app/grabber/ops/GrabPhotosModel.h"
#include "app/shell/AppViewModel.h"
#include "app/viewer/ops/ViewerViewModel.h"
#include "platform/system/Folders.h"
#include "platform/tasks/WorkExecutor.h"

#include "BenchEvents.h"
#include "BenchPhotoSet.h"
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

constexpr int kSide = 15000;
constexpr double kLimitMB = 300;

// A 15000 × 15000 grey PNG of a few hundred kilobytes: rows of zeros pack a thousandfold.
bool writeLargePNG(const QString& path) {
    const QByteArray bytes = picturebomb::png(kSide, kSide);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool writeLargePDF(const QString& path) {
    const QByteArray content = "0 0 1 rg 0 0 4000 4000 re f 1 0 0 rg 4000 4000 4000 4000 re f";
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
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// The row's own process: set up, then the peak above the resident memory at its start.
int runRow(const QString& row, const QString& folder) {
    bool done = false;
    QString note;
    AppViewModel app;  // the shell the viewer asks, made before the start is taken
    resetPeak();
    const long startKB = residentKB();
    QElapsedTimer clock;
    clock.start();
    if (row == QLatin1String("viewer")) {
        const QString cells = QDir(folder).filePath(QStringLiteral("viewer"));
        ViewerViewModel viewer(app, &WorkExecutor::threadPool());
        viewer.openFolder(cells);
        waitFor([&viewer] { return viewer.images->size() == 9; }, 60000);
        int ready = 0;
        QObject::connect(&viewer, &ViewerViewModel::thumbnailReady, [&ready] { ++ready; });
        int loaded = 0;
        for (const ViewerEntry& e : viewer.images.get()) viewer.thumbnail(e, QSize(220, 165), nullptr);
        done = waitFor([&] { return ready >= 9; }, 600000);
        for (const ViewerEntry& e : viewer.images.get()) {
            QImage picture;
            if (viewer.thumbnail(e, QSize(220, 165), &picture) == ViewerViewModel::ThumbnailState::loaded) ++loaded;
        }
        done = done && loaded == 9;
        note = QStringLiteral("%1 of 9 cells").arg(loaded);
    } else if (row == QLatin1String("grab")) {
        GrabPhotosModel grab({}, &WorkExecutor::threadPool());
        grab.pageURLText = QDir(folder).filePath(QStringLiteral("grab/page.html"));
        grab.discover();
        done = waitFor([&grab] { return !grab.isBusy(); }, 600000);
        done = done && grab.thumbnails->size() == 12;
        note = QStringLiteral("%1 of 12 thumbnails").arg(grab.thumbnails->size());
    } else if (row == QLatin1String("pdf")) {
        const QByteArray bytes =
            PictureWriters::rasterizePDFPage(QDir(folder).filePath(QStringLiteral("large.pdf")), 0, false, 2.0);
        done = !bytes.isEmpty();
        note = QStringLiteral("%1 KB of PNG").arg(bytes.size() / 1024);
    }
    const double peakMB = double(peakResidentKB() - startKB) / 1024.0;
    std::printf("%.1f %.0f %s %s\n", peakMB, double(clock.elapsed()), done ? "done" : "failed", qPrintable(note));
    return done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--row") == 0) {
        QApplication app(argc, argv);
        return runRow(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QApplication app(argc, argv);
    QTemporaryDir folder(Folders::temporaryRoot() + QStringLiteral("/outside-memory-bench-XXXXXX"));
    const QString png = folder.filePath(QStringLiteral("big.png"));
    if (!writeLargePNG(png) || !writeLargePDF(folder.filePath(QStringLiteral("large.pdf")))) return 1;
    const qint64 pngBytes = QFileInfo(png).size();
    QDir(folder.path()).mkpath(QStringLiteral("viewer"));
    QDir(folder.path()).mkpath(QStringLiteral("grab"));
    QByteArray page = "<html><body>";
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("copy%1.png").arg(i);
        if (i < 9) linkOrCopy(png, folder.filePath(QStringLiteral("viewer/") + name));
        linkOrCopy(png, folder.filePath(QStringLiteral("grab/") + name));
        page += "<img src=\"" + name.toUtf8() + "\">";
    }
    QFile html(folder.filePath(QStringLiteral("grab/page.html")));
    if (!html.open(QIODevice::WriteOnly) || html.write(page + "</body></html>") < 0) return 1;
    html.close();

    struct Row {
        const char* id;
        const char* title;
    };
    const Row rows[] = {
        {"viewer", "viewer thumbnails, 9 cells of a 15000x15000 PNG"},
        {"grab", "Grab Photos thumbnails, 12 of a 15000x15000 PNG"},
        {"pdf", "PDF rasterizer, 8000 pt page (16000x16000)"},
    };
    std::printf("15000x15000 PNG of %lld KB; PDF of %lld bytes\n", pngBytes / 1024,
                QFileInfo(folder.filePath(QStringLiteral("large.pdf"))).size());
    int failures = 0;
    for (const Row& r : rows) {
        const ChildRun run =
            runChild({QCoreApplication::applicationFilePath(), QStringLiteral("--row"), QString::fromLatin1(r.id), folder.path()});
        double peakMB = -1, ms = 0;
        char state[16] = {};
        char note[128] = {};
        if (std::sscanf(run.output.c_str(), "%lf %lf %15s %127[^\n]", &peakMB, &ms, state, note) < 3) peakMB = -1;
        const bool ok = run.ok && peakMB >= 0 && peakMB < kLimitMB;
        failures += ok ? 0 : 1;
        std::printf("%-50s peak %7.1f MB above start (limit %.0f MB) in %6.0f ms, %s: %s\n", r.title, peakMB, kLimitMB, ms,
                    note, ok ? "ok" : "OVER");
    }
    return failures == 0 ? 0 : 1;
}
