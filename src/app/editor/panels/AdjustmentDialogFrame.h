#pragma once
#include "platform/observation/Binding.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class PanelDoubleSlider;

// The frame the five adjustment dialogs share: title, one-line description,
// the dialog's controls, and the footer "Cancel" · "Reset" · "Apply". Dark
// whatever the system's scheme. The dialog holds no values: its controls
// are bound to values the Edit panel keeps.
class AdjustmentDialogFrame : public QDialog {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onApply;
        std::function<void()> onCancel;
    };

    AdjustmentDialogFrame(const QString& title, const QString& description, int width, int spacing,
                          const QString& resetTitle, Actions actions, QWidget* parent);

    // Where the dialog puts its controls, between the description and the footer.
    QVBoxLayout* controls() const { return controls_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* applyButton() const { return apply_; }

    // The footer's "Reset" (or "Identity"): writes the reset values.
    void setResetAction(std::function<void()> reset) { resetAction_ = std::move(reset); }
    // Redraws value texts and sliders when `source` changes.
    void follow(ObservableObject* source, std::function<void()> refresh);

private:
    QVBoxLayout* controls_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* apply_ = nullptr;
    std::function<void()> resetAction_;
};

namespace AdjustmentDialogRows {

// Value texts.
QString percentText(double value);  // value × 100 as "%+.0f": "+25", "-0", "+0"
QString decimalText(double value);  // "%.2f"

// A labelled slider row: the label and the value text above a slider over
// [minimum, maximum] bound two ways to `value`. Returns the row's widget;
// `refresh` re-reads the binding.
struct Row {
    QWidget* widget;
    PanelDoubleSlider* slider;
    QLabel* valueLabel;
    std::function<void()> refresh;
};
Row labeled(const QString& label, Binding<double> value, double minimum, double maximum,
            std::function<QString(double)> text, QWidget* parent);

}  // namespace AdjustmentDialogRows
