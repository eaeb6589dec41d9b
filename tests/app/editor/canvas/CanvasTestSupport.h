/*
 * Builds a recognisable test picture and drives widgets with synthesized mouse events, with no
 * display and no event loop round trip. press, move and release each send one QMouseEvent straight
 * to the widget with the left button down, held or let go. doubleClick sends only the double-click
 * and its release. shotPath names where screenshot files go under the build directory.
 */
#pragma once
#include "TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

// Helpers for driving the canvas widgets without a display.
namespace CanvasTestSupport {

// A recognisable picture: colour ramps, a pixel grid every 100 pixels, a
// circle in the middle and a marker in the top-left corner.
inline QImage testPhoto(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Red rises from 40 toward 220 across the width, green from 60 toward 210 down the height,
        // and blue falls from 170 toward 70 across. Integer division keeps each channel just short
        // of its far value at the last pixel.
        for (int x = 0; x < w; ++x) line[x] = qRgb(40 + 180 * x / w, 60 + 150 * y / h, 170 - 100 * x / w);
    }
    QPainter p(&img);
    // Translucent white, so the grid shows on the ramps without hiding them.
    p.setPen(QPen(QColor(255, 255, 255, 110), 1));
    for (int x = 0; x < w; x += 100) p.drawLine(x, 0, x, h);
    for (int y = 0; y < h; y += 100) p.drawLine(0, y, w, y);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is at least 2 pixels wide, for example 10 for a 2000-pixel-wide photo. The circle's
    // radius is a quarter of the height.
    p.setPen(QPen(QColor(250, 220, 60), std::max(2, w / 200)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(w / 2.0, h / 2.0), h / 4.0, h / 4.0);
    // The square's side is w / 20 but never under 8, for example 100 for w = 2000.
    p.fillRect(QRect(0, 0, std::max(8, w / 20), std::max(8, w / 20)), QColor(230, 40, 40));
    return img;
}

inline void send(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The global position comes from mapToGlobal, so handlers that use either position agree.
    // sendEvent delivers at once, before this returns.
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

inline void press(QWidget* w, QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    send(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
}
inline void move(QWidget* w, QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // The changed button is NoButton while the held buttons include left, which is how a drag move
    // looks.
    send(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, m);
}
inline void release(QWidget* w, QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    send(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, m);
}
inline void doubleClick(QWidget* w, QPointF p) {
    // No press comes before it: the double-click event stands in for the second press.
    send(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

// Screenshots go to <build>/screenshots/canvas-*.png, to be looked at.
inline QString shotPath(const QString& name) {
    // mkpath succeeds when the folder already exists, so each call can make sure of it.
    QDir().mkpath(TestPaths::buildDir() + QStringLiteral("/screenshots"));
    return TestPaths::buildDir() + QStringLiteral("/screenshots/") + name;
}

}  // namespace CanvasTestSupport
