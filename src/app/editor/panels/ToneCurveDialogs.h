#pragma once
#include "app/editor/panels/AdjustmentDialogFrame.h"

#include <vector>

class PanelDoubleSlider;

// "Levels": black point, gamma and white point.
class LevelsEditorSheet : public AdjustmentDialogFrame {
    Q_OBJECT
public:
    LevelsEditorSheet(Binding<double> black, Binding<double> gamma, Binding<double> white, Actions actions,
                      QWidget* parent = nullptr);
};

// "Curves": five vertical sliders for the output at 0, 0.25, 0.5, 0.75 and
// 1, over a preview of the straight segments between them.
class CurvesEditorSheet : public AdjustmentDialogFrame {
    Q_OBJECT
public:
    CurvesEditorSheet(Binding<std::vector<double>> curveYs, Actions actions, QWidget* parent = nullptr);

    static const QStringList& labels();  // "Blacks" … "Whites"
    PanelDoubleSlider* pointSlider(int index) const { return sliders_[index]; }
    QWidget* preview() const { return preview_; }

private:
    PanelDoubleSlider* sliders_[5] = {};
    QWidget* preview_ = nullptr;
};
