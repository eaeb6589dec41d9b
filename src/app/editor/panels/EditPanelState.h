#pragma once
#include "platform/observation/Binding.h"
#include "platform/observation/Published.h"

#include <QString>

#include <vector>

// The Edit panel's own view state: which sheet is shown, the macro name being
// typed, and the values of the five adjustment dialogs. It lives as long as
// the panel; each dialog tile writes its dialog's reset values before it
// raises the dialog's flag.
class EditPanelState : public ObservableObject {
    Q_OBJECT
public:
    using ObservableObject::ObservableObject;

    Published<bool> showMacroSheet{this, false};
    Published<bool> showCurvesSheet{this, false};
    Published<bool> showLevelsSheet{this, false};
    Published<bool> showColorBalanceSheet{this, false};
    Published<bool> showChannelMixerSheet{this, false};
    Published<bool> showSelectiveColorSheet{this, false};
    Published<QString> macroName{this, QStringLiteral("My Macro")};
    Published<std::vector<double>> curveYs{this, identityCurve()};
    Published<double> levelsBlack{this, 0};
    Published<double> levelsGamma{this, 1};
    Published<double> levelsWhite{this, 1};
    Published<double> balCyanRed{this, 0};
    Published<double> balMagentaGreen{this, 0};
    Published<double> balYellowBlue{this, 0};
    Published<double> mixRR{this, 1}, mixRG{this, 0}, mixRB{this, 0};
    Published<double> mixGR{this, 0}, mixGG{this, 1}, mixGB{this, 0};
    Published<double> mixBR{this, 0}, mixBG{this, 0}, mixBB{this, 1};
    Published<double> selHue{this, 0.5};
    Published<double> selWidth{this, 0.35};
    Published<double> selSat{this, 0.25};
    Published<double> selLight{this, 0.05};

    static std::vector<double> identityCurve() { return {0, 0.25, 0.5, 0.75, 1}; }

    Binding<double> bind(Published<double>& field) { return Binding<double>::to(field, this); }
};
