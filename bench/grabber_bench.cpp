// How long discovery takes on a large gallery page: a saved page of 15 MB
// holding 10 000 image tags with long source sets and links, read, scanned,
// filtered and merged as Discover does it. The median of three runs, one
// line: `discover <size> MB page (<n> images) X ms`. Then a page of 330 000
// image tags discovered through the Grab Photos screen (offscreen, 1280 × 800):
// the status line with both counts, and the longest the event loop stood
// still while the run went on and the list arrived (a 1 ms timer's largest gap).
#include "app/grabber/ops/GrabPhotosModel.h"
#include "app/grabber/ops/WebGalleryGrabber.h"
#include "app/grabber/view/GrabPhotosModuleView.h"
#include "platform/system/Folders.h"
#include "platform/tasks/WorkExecutor.h"

#include "BenchEvents.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>


int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir folder(Folders::temporaryRoot() + QStringLiteral("/grabber-bench-XXXXXX"));
    QByteArray html = "<html><body>";
    for (int i = 0; html.size() < (15 << 20); ++i) {
        const QByteArray n = QByteArray::number(i);
        QByteArray srcset;
        for (int w : {320, 480, 640, 800, 1024, 1280, 1600, 2048, 2560, 3200})
            srcset += "https://cdn.example.com/gallery/2026/photos/" + n + "-" + QByteArray::number(w) +
                      ".jpg?quality=82&format=auto " + QByteArray::number(w) + "w, ";
        html += "<figure class=\"gallery-item\" data-index=\"" + n + "\"><a href=\"https://cdn.example.com/full/" + n +
                ".jpg\"><img loading=\"lazy\" decoding=\"async\" class=\"photo\" alt=\"Photo number " + n +
                " of the gallery\" width=\"1600\" height=\"1067\" src=\"https://cdn.example.com/gallery/" + n +
                ".jpg\" srcset=\"" + srcset + "\" sizes=\"(max-width: 800px) 100vw, 50vw\"></a></figure>\n";
    }
    html += "</body></html>";
    const QString path = folder.filePath(QStringLiteral("gallery.html"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(html) != html.size()) return 1;
    f.close();

    std::vector<double> ms;
    std::size_t found = 0, kept = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        WebGalleryGrabber grabber;
        kept = grabber.discover(QUrl::fromLocalFile(path)).size();
        found = grabber.foundCount();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("discover %.1f MB page (%zu images, %zu kept) %.0f ms\n", double(html.size()) / (1 << 20), found, kept, ms[1]);

    // 330 000 plain image tags, through the screen.
    QByteArray tags = "<html><body>";
    for (int i = 0; i < 330000; ++i) tags += "<img src=\"p" + QByteArray::number(i) + ".png\">";
    tags += "</body></html>";
    const QString tagsPath = folder.filePath(QStringLiteral("tags.html"));
    QFile t(tagsPath);
    if (!t.open(QIODevice::WriteOnly) || t.write(tags) != tags.size()) return 1;
    t.close();
    GrabPhotosModel model({}, &WorkExecutor::threadPool());
    GrabPhotosModuleView view(model, [] { return std::optional<QUrl>(); });
    view.resize(1280, 800);
    view.show();
    waitFor([] { return false; }, 200);
    QElapsedTimer gap;
    double longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QString during;  // the status when the longest stall ended
    // The main thread's own CPU time in each gap: on a loaded machine a gap
    // may be mostly waiting for a core, which is no work of ours.
    const auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    double cpuBefore = cpuMs(), longestBusy = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double ms = double(gap.nsecsElapsed()) / 1e6;
        const double cpu = cpuMs();
        longestBusy = std::max(longestBusy, cpu - cpuBefore);
        cpuBefore = cpu;
        if (ms > longest) {
            longest = ms;
            during = model.status();
        }
        if (std::getenv("QUILMAR_GRAB_STALLS") && ms > 30) std::fprintf(stderr, "stall %.1f ms at \"%s\"\n", ms, qPrintable(model.status()));
        gap.restart();
    });
    model.pageURLText = tagsPath;
    QElapsedTimer whole;
    whole.start();
    gap.start();
    tick.start();
    model.discover();
    waitFor([&model] { return !model.isBusy(); }, 600000);
    waitFor([] { return false; }, 300);  // the list's first paint
    tick.stop();
    std::printf("discover 330000 tags through the screen: \"%s\", %.0f ms, longest event-loop stall %.1f ms (limit 50), ending at \"%s\"; "
                "longest main-thread work between two turns %.1f ms\n",
                qPrintable(model.status()), double(whole.nsecsElapsed()) / 1e6, longest, qPrintable(during), longestBusy);
    return 0;
}
