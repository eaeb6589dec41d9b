#pragma once
// Picture helpers shared by the editor's tests.
#include <QColor>
#include <QImage>

#include <cstdlib>

namespace editortest {

// A w x h ARGB32 picture of one colour.
inline QImage filledImage(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

// Red, green and blue each within `tolerance` (alpha not compared).
inline bool colorNear(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace editortest
