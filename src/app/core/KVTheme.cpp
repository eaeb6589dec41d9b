/*
 * Each colour is a function-local static built from floating-point RGBA on its first call. Every
 * caller gets a reference to that one object, which lives until the program ends.
 */
#include "app/core/KVTheme.h"

namespace KVTheme {

const QColor& bg() {
    static const QColor c = QColor::fromRgbF(0.14f, 0.14f, 0.15f, 1.0f);
    return c;
}

const QColor& panel() {
    static const QColor c = QColor::fromRgbF(0.18f, 0.18f, 0.19f, 1.0f);
    return c;
}

const QColor& panel2() {
    static const QColor c = QColor::fromRgbF(0.12f, 0.12f, 0.13f, 1.0f);
    return c;
}

const QColor& text() {
    static const QColor c = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.92f);
    return c;
}

const QColor& textDim() {
    static const QColor c = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.55f);
    return c;
}

const QColor& accent() {
    static const QColor c = QColor::fromRgbF(0.2f, 0.55f, 0.95f, 1.0f);
    return c;
}

const QColor& hatch() {
    static const QColor c = QColor::fromRgbF(0.16f, 0.16f, 0.17f, 1.0f);
    return c;
}

const QColor& headerBlue() {
    static const QColor c = QColor::fromRgbF(0.18f, 0.52f, 0.95f, 1.0f);
    return c;
}

const QColor& danger() {
    static const QColor c = QColor::fromRgbF(0.75f, 0.18f, 0.18f, 1.0f);
    return c;
}

QColor withOpacity(const QColor& c, double opacity) {
    QColor out = c;
    // The existing alpha is scaled, not replaced: textDim (0.55) at opacity 0.5 gives 0.275.
    out.setAlphaF(float(c.alphaF() * opacity));
    return out;
}

}  // namespace KVTheme
