#pragma once
#include "platform/observation/Binding.h"

#include <QDialog>

#include <functional>

class ImageEditorViewModel;
class QLabel;
class QSlider;

// The straighten sheet: an angle between −45° and 45° picked on a slider in
// tenths of a degree, Reset, Cancel and Apply. It only edits the bound angle
// and reports the buttons; the editor does the rotation.
class StraightenSheet : public QDialog {
    Q_OBJECT
public:
    StraightenSheet(Binding<double> degrees, std::function<void()> onApply, std::function<void()> onCancel,
                    QWidget* parent = nullptr);

    // The sheet over the editor: the draft angle, applyStraightenDraft() and
    // the cancel that only lowers the sheet's flag.
    static StraightenSheet* forEditor(ImageEditorViewModel& editor, QWidget* parent);

    // The readout: one decimal and the degree sign, an ordinary hyphen-minus
    // for negative angles, whatever the locale.
    static QString readout(double degrees);

    QSlider* slider() const { return slider_; }
    QLabel* readoutLabel() const { return readout_; }

private:
    void refresh();
    void write(double degrees);

    Binding<double> degrees_;
    QSlider* slider_ = nullptr;
    QLabel* readout_ = nullptr;
};
