#pragma once
#include "app/editor/panels/AdjustmentDialogFrame.h"

// "Color Balance": three percent rows, −1…1 shown as −100…+100.
class ColorBalanceSheet : public AdjustmentDialogFrame {
    Q_OBJECT
public:
    ColorBalanceSheet(Binding<double> cyanRed, Binding<double> magentaGreen, Binding<double> yellowBlue, Actions actions,
                      QWidget* parent = nullptr);
};

// "Selective Color": hue centre, hue width, saturation and lightness changes.
class SelectiveColorSheet : public AdjustmentDialogFrame {
    Q_OBJECT
public:
    SelectiveColorSheet(Binding<double> hue, Binding<double> width, Binding<double> sat, Binding<double> light,
                        Actions actions, QWidget* parent = nullptr);
};
