#pragma once
// Type measured in page points: a font whose em is `size` units of a painter
// in the page layer, whatever the screen's dots per inch.

#include <QFont>

class QPaintDevice;

QFont pageFont(double size, QFont::Weight weight, const QPaintDevice* device = nullptr);
QFont pageFont(const QFont& base, double size, const QPaintDevice* device = nullptr);
