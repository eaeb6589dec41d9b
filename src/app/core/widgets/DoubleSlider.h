#pragma once
#include <QSlider>

// A horizontal slider over a range of doubles. Its two ends store the exact
// range ends; a value outside the range shows at the nearer end. Setting the
// value from the model never echoes back as a change.
class DoubleSlider : public QSlider {
    Q_OBJECT
public:
    DoubleSlider(double lo, double hi, QWidget* parent = nullptr);

    void setDoubleValue(double value);
    double doubleValue() const;
    double lo() const { return lo_; }
    double hi() const { return hi_; }

    static constexpr int steps = 1000;

signals:
    // Only for the user's moves (drag, click, keys).
    void doubleValueChanged(double value);

private:
    double valueAt(int position) const;

    double lo_, hi_;
};
