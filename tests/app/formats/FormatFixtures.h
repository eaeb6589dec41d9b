#pragma once
// Small inputs for the formats tests: scenes, pictures and PDF files made in code.

#include "app/studio3d/model/BatteryTray.h"
#include "app/studio3d/model/Studio3DDocument.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace FormatFixtures {

inline Studio3DDocument oneBox(double w = 10, double h = 20, double d = 30) {
    Studio3DDocument doc;
    Studio3DObject o;
    o.primitive = Studio3DPrimitive::box;
    o.widthMM = w, o.heightMM = h, o.depthMM = d;
    doc.objects.push_back(o);
    return doc;
}

inline Studio3DDocument defaultTrayScene() {
    Studio3DDocument doc;
    doc.objects = BatteryTray::build(BatteryTray::clamped(doc.tray));
    return doc;
}

inline QImage photo(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 120));
    return img;
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A PDF of one page of `points`, with a black square in its lower left quarter
// and nothing painted elsewhere.
inline void writePDF(const QString& path, QSizeF points) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    p.fillRect(QRectF(0, points.height() / 2, points.width() / 2, points.height() / 2), Qt::black);
}

}  // namespace FormatFixtures
