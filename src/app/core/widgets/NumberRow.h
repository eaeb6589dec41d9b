#pragma once
#include "platform/observation/Binding.h"

#include <QString>
#include <QWidget>

class DoubleSlider;
class NumberField;
class QAbstractButton;
class QLabel;

// One number of a panel: its label, a field, and optionally a stepper and a
// slider, all on one bound value. The field stores what is typed; the stepper
// (step 1) and the slider stay within the range.
class NumberRow : public QWidget {
    Q_OBJECT
public:
    enum class Layout {
        stacked,  // label, spacer, field, stepper; the slider underneath
        inlined,  // label in a fixed column, slider, field (the pickers' rows)
    };
    struct Spec {
        QString label;
        double lo = 0, hi = 100;
        int fieldWidth = 48;
        int fractionDigits = 0;
        bool stepper = true;
        bool slider = true;
        Layout layout = Layout::stacked;
        int labelWidth = 80;     // inlined only
        bool dimLabel = true;    // label in the dim text colour
        bool enabled = true;
    };

    NumberRow(const Spec& spec, Binding<double> value, QWidget* parent = nullptr);

    // Shows the bound value (rows refresh themselves when its owner changes).
    void refresh();

    NumberField* field() const { return field_; }
    DoubleSlider* slider() const { return slider_; }
    QAbstractButton* stepUp() const { return up_; }
    QAbstractButton* stepDown() const { return down_; }
    QLabel* label() const { return label_; }
    const Spec& spec() const { return spec_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(double by);

    Spec spec_;
    Binding<double> value_;
    QLabel* label_ = nullptr;
    NumberField* field_ = nullptr;
    DoubleSlider* slider_ = nullptr;
    QAbstractButton* up_ = nullptr;
    QAbstractButton* down_ = nullptr;
    int wheelTurn_ = 0;  // eighths of a degree not yet a whole notch
};
