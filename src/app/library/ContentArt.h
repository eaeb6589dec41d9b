#pragma once
// What decides how a content picture looks:
// its colour, the sticker badge it gets and the size of its number.

#include <QColor>
#include <QString>

namespace ContentArt {

// Hue ((seed + index × 37) mod 2^64 mod 360) / 360, saturation 0.62, brightness 0.94.
QColor baseColor(quint64 seed, qint64 index);
// c moved `fraction` of the way towards white (light) or black (dark).
QColor lighter(const QColor& c, double fraction);
QColor darker(const QColor& c, double fraction);

// A 64-bit hash of the pack id, keyed at random once per run.
qint64 packHash(const QString& packID);
// The badge of a sticker: (index + hash) rem 6 with 64-bit wrap-around;
// 0 to 4 are their own badges, 5 and every negative remainder the ring badge.
int stickerVariant(qint64 index, qint64 hash);
// The number's font size: 0.11 of the side, at least 9.
double labelFontSize(double side);

// The opaque ground of the pattern pictures.
QColor patternGround();

}  // namespace ContentArt
