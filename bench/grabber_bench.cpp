// How long discovery takes on a large gallery page: a saved page of 15 MB
// holding 10 000 image tags with long source sets and links, read, scanned,
// filtered and merged as Discover does it. The median of three runs, one
// line: `discover <size> MB page (<n> images) X ms`.
#include "app/grabber/ops/WebGalleryGrabber.h"
#include "platform/system/Folders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
    std::size_t found = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        WebGalleryGrabber grabber;
        found = grabber.discover(QUrl::fromLocalFile(path)).size();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("discover %.1f MB page (%zu images) %.0f ms\n", double(html.size()) / (1 << 20), found, ms[1]);
    return 0;
}
