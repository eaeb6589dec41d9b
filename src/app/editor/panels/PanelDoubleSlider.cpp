/*
 * Maps a double range onto an integer QSlider of steps_ positions. When the user moves the knob,
 * the position becomes a value and valueEdited is emitted. setValue stores the given value and
 * moves the knob silently.
 */
#include "app/editor/panels/PanelDoubleSlider.h"
#include "app/core/widgets/WheelNeedsFocus.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

PanelDoubleSlider::PanelDoubleSlider(double minimum, double maximum, double step, QWidget* parent,
                                     Qt::Orientation orientation)
    : QSlider(orientation, parent), min_(minimum), max_(maximum), value_(minimum) {
    const double span = max_ - min_;
    // Example: the range 0…1 with step 0.05 gives 20 positions. A step larger than the span still
    // gives 1 position, and no step gives 1000.
    steps_ = step > 0 ? std::max(1, int(std::lround(span / step))) : 1000;
    setRange(0, steps_);
    setSingleStep(1);
    setPageStep(std::max(1, steps_ / 10));
    // Panels scroll under the wheel; a passing slider must not change.
    wheelNeedsFocus(this);
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        value_ = valueAt(position);
        emit valueEdited(value_);
    });
}

double PanelDoubleSlider::valueAt(int position) const {
    if (position <= 0) return min_;
    if (position >= steps_) return max_;
    return min_ + (max_ - min_) * position / steps_;
}

void PanelDoubleSlider::setValue(double value) {
    value_ = value;
    int position = 0;
    if (std::isnan(value) || value <= min_)
        position = 0;
    else if (value >= max_)
        position = steps_;
    else
        position = int(std::lround((value - min_) / (max_ - min_) * steps_));
    // Blocks valueChanged, so the handler above does not overwrite value_ with the value of the
    // rounded knob position.
    const QSignalBlocker quiet(this);
    QSlider::setValue(position);
}
