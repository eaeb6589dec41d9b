#include "app/design/view/PageFont.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include <algorithm>

namespace {

double dpiOf(const QPaintDevice* device) {
    if (device && device->logicalDpiY() > 0) return device->logicalDpiY();
    // Layouts made without a device measure with the screen's dots per inch.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->logicalDotsPerInchY();
    return 96;
}

}  // namespace

QFont pageFont(const QFont& base, double size, const QPaintDevice* device) {
    QFont f = base;
    f.setPointSizeF(std::max(size, 0.1) * 72.0 / dpiOf(device));
    return f;
}

QFont pageFont(double size, QFont::Weight weight, const QPaintDevice* device) {
    QFont f;
    f.setWeight(weight);
    return pageFont(f, size, device);
}
