#pragma once
// Helpers for the tests of the editor's outputs: sample photos with camera
// tags, alerts and third-party readers.

#include "TestPaths.h"
#include "app/core/widgets/DarkAppearance.h"
#include "platform/codecs/CodecFixtures.h"
#include "platform/ui/ModalAlert.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QStyleFactory>
#include <QWidget>

namespace OutputTestSupport {

// A photo-like picture: ramps and a red square in the top-left corner.
inline QImage picture(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(40 + 180 * x / w, 60 + 150 * y / h, 170 - 100 * x / w));
    QPainter(&img).fillRect(QRect(0, 0, std::max(2, w / 8), std::max(2, h / 8)), QColor(230, 40, 40));
    return img;
}

// A JPEG with the tags a camera writes.
inline bool writeCameraJpeg(const QString& path, int w = 64, int h = 48) {
    if (!picture(w, h).save(path, "JPEG", 92)) return false;
    return fixtures::run("exiftool", {"-q", "-overwrite_original", "-Make=Quilmar Camera", "-Model=QC-1",
                                      "-DateTimeOriginal=2021:06:05 14:03:02", "-Orientation#=1", path}) == 0;
}

inline QString exiftool(const QString& tag, const QString& path) {
    QString out;
    fixtures::run("exiftool", {"-s3", "-n", "-" + tag, path}, &out);
    return out.trimmed();
}

// What ImageMagick makes of the file: "<format> <width> <height> <channels>", e.g. "JPEG 64 48 srgb".
inline QString identify(const QString& path) {
    QString out;
    fixtures::run("identify", {"-format", "%m %w %h %[channels]", path + "[0]"}, &out);
    return out.trimmed();
}

// Records alerts instead of showing them.
struct AlertRecorder {
    QStringList titles, messages;
    AlertRecorder() {
        ModalAlert::setPresenter([this](const QString& t, const QString& m) {
            titles << t;
            messages << m;
        });
    }
    // Alerts a worker's delivery asked for are shown once the event loop turns.
    static void settle() { QCoreApplication::sendPostedEvents(); }
    ~AlertRecorder() {
        settle();
        ModalAlert::setPresenter({});
    }
};

// The program's look, for screenshots of widgets made outside its window.
inline void applyLook(QWidget& w) {
    w.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    w.setPalette(DarkAppearance::palette());
}

// Screenshots go to <build>/screenshots, to be looked at.
inline QString shotPath(const QString& name) {
    QDir().mkpath(TestPaths::buildDir() + QStringLiteral("/screenshots"));
    return TestPaths::buildDir() + QStringLiteral("/screenshots/") + name;
}

}  // namespace OutputTestSupport
