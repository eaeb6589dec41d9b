#pragma once
#include "platform/observation/Binding.h"

#include <QWidget>

#include <vector>

class QAbstractButton;

// A row of preset buttons over one bound value: brush sizes as rings that
// grow with the preset, or hardnesses as soft dots that sharpen with it. A
// preset shows selected while the value lies within its tolerance.
class PresetCircles : public QWidget {
    Q_OBJECT
public:
    enum class Kind { sizes, hardness };

    PresetCircles(Kind kind, std::vector<double> presets, Binding<double> value, QWidget* parent = nullptr);

    static const std::vector<double>& sizePresets();      // 4, 10, 20, 40, 72
    static const std::vector<double>& hardnessPresets();  // 10, 30, 50, 75, 100

    // |value − preset| below 0.5 for sizes, below 1 for hardness.
    static bool selects(Kind kind, double value, double preset);
    // The side of a size ring: preset / 5 + 6.
    static double ringSide(double preset) { return preset / 5 + 6; }

    void refresh();
    QAbstractButton* button(int i) const { return buttons_.at(size_t(i)); }
    int count() const { return int(buttons_.size()); }
    // The preset shown selected, or −1.
    int selectedIndex() const;

private:
    Kind kind_;
    std::vector<double> presets_;
    Binding<double> value_;
    std::vector<QAbstractButton*> buttons_;
};
