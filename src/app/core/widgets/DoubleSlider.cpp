/*
 * Maps doubles in [lo, hi] linearly onto integer positions 0..steps and back, and re-emits the
 * user's moves as doubles.
 */
#include "app/core/widgets/DoubleSlider.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/WheelNeedsFocus.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

DoubleSlider::DoubleSlider(double lo, double hi, QWidget* parent) : QSlider(Qt::Horizontal, parent), lo_(lo), hi_(hi) {
    setRange(0, steps);
    setSingleStep(1);
    setPageStep(steps / 10);
    QPalette p = palette();
    p.setColor(QPalette::Highlight, KVTheme::accent());
    setPalette(p);
    // Panels scroll under the wheel; a passing slider must not change.
    wheelNeedsFocus(this);
    connect(this, &QSlider::valueChanged, this, [this](int position) { emit doubleValueChanged(valueAt(position)); });
}

double DoubleSlider::valueAt(int position) const {
    // The ends return lo and hi exactly, so rounding never leaves an end slightly off. For
    // example, with lo 0 and hi 1, position 500 gives 0.5.
    if (position <= 0) return lo_;
    if (position >= steps) return hi_;
    return lo_ + (hi_ - lo_) * position / steps;
}

void DoubleSlider::setDoubleValue(double value) {
    // An empty or reversed range puts the thumb at 0. Otherwise the value is clamped first, so a
    // value out of range sits at the nearer end.
    const double t = hi_ > lo_ ? (std::clamp(value, lo_, hi_) - lo_) / (hi_ - lo_) : 0;
    const QSignalBlocker quiet(this);
    setValue(int(std::lround(t * steps)));
}

double DoubleSlider::doubleValue() const { return valueAt(value()); }
