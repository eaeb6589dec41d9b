#pragma once
#include <QSlider>

// A slider over a range of doubles. Its ends store exactly the
// range's ends; in between, values fall on `step` (or on a thousandth of the
// range when no step is given). Setting a value from outside (setValue)
// emits nothing, and a value beyond the range leaves the knob at the end it
// passed without changing what was set.
class PanelDoubleSlider : public QSlider {
    Q_OBJECT
public:
    PanelDoubleSlider(double minimum, double maximum, double step = 0, QWidget* parent = nullptr,
                      Qt::Orientation orientation = Qt::Horizontal);

    double minimumValue() const { return min_; }
    double maximumValue() const { return max_; }
    double value() const { return value_; }
    void setValue(double value);
    // The value of knob position `position` (0 … steps()).
    double valueAt(int position) const;
    int steps() const { return steps_; }

signals:
    // The user moved the knob.
    void valueEdited(double value);

private:
    double min_, max_;
    int steps_;
    double value_;
};
