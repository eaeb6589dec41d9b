/*
 * Builds the frame every adjustment dialog shares: a dark, fixed-width, window-modal dialog with a
 * headline, a dim caption, an empty column for controls and a Cancel / Reset / Apply footer. A
 * subclass fills controls(), installs its reset with setResetAction() and calls follow() so its
 * controls redraw when the model changes. Footer clicks go to the Actions callbacks or to the
 * stored reset action, and an empty callback is skipped. The AdjustmentDialogRows helpers build a
 * labelled slider row whose edits go to a binding's setter and whose refresh closure reads its
 * getter.
 */
#include "app/editor/panels/AdjustmentDialogFrame.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/panels/PanelDoubleSlider.h"
#include "app/editor/panels/PanelStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AdjustmentDialogFrame::AdjustmentDialogFrame(const QString& title, const QString& description, int width,
                                             int spacing, const QString& resetTitle, Actions actions, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    setPalette(DarkAppearance::palette());
    setAutoFillBackground(true);
    setFixedWidth(width);
    setWindowModality(Qt::WindowModal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(spacing);
    column->addWidget(PanelStyle::label(title, TextRole::headline, this));
    column->addWidget(PanelStyle::label(description, TextRole::caption, this, KVTheme::textDim()));
    controls_ = new QVBoxLayout;
    controls_->setSpacing(spacing);
    column->addLayout(controls_);

    auto* footer = new QHBoxLayout;
    cancel_ = PanelStyle::button(QStringLiteral("Cancel"), this);
    reset_ = PanelStyle::button(resetTitle, this);
    apply_ = PanelStyle::accentButton(QStringLiteral("Apply"), this);
    cancel_->setObjectName(QStringLiteral("dialog.cancel"));
    reset_->setObjectName(QStringLiteral("dialog.reset"));
    apply_->setObjectName(QStringLiteral("dialog.apply"));
    footer->addWidget(cancel_);
    footer->addStretch(1);
    footer->addWidget(reset_);
    footer->addWidget(apply_);
    column->addLayout(footer);

    // Apply and Cancel end the dialog through their actions (which clear the
    // flag that shows it); closing it any other way is a cancel.
    connect(apply_, &QPushButton::clicked, this, [apply = actions.onApply] {
        // Calling an empty std::function would throw std::bad_function_call, so a dialog without
        // an apply action simply ignores the click.
        if (apply) apply();
    });
    connect(cancel_, &QPushButton::clicked, this, [cancel = actions.onCancel] {
        if (cancel) cancel();
    });
    // Unlike Apply and Cancel, which capture their callbacks at construction, this reads
    // resetAction_ at click time, so setResetAction() can be called after the constructor.
    connect(reset_, &QPushButton::clicked, this, [this] {
        if (resetAction_) resetAction_();
    });
}

// With a null source nothing is connected and `refresh` runs just this once.
void AdjustmentDialogFrame::follow(ObservableObject* source, std::function<void()> refresh) {
    if (source) connect(source, &ObservableObject::changed, this, refresh);
    // Runs once right away so the controls show the current values before any change arrives.
    refresh();
}

namespace AdjustmentDialogRows {

// Rounds after scaling, e.g. 0.126 becomes 12.6 and prints "+13".
QString percentText(double value) { return QString::asprintf("%+.0f", value * 100); }
QString decimalText(double value) { return QString::asprintf("%.2f", value); }

Row labeled(const QString& label, Binding<double> value, double minimum, double maximum,
            std::function<QString(double)> text, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->addWidget(PanelStyle::label(label, TextRole::caption, w));
    line->addStretch(1);
    QLabel* valueLabel = PanelStyle::label(QString(), TextRole::caption, w);
    valueLabel->setFont(TextStyle::monospacedDigits(valueLabel->font()));
    line->addWidget(valueLabel);
    column->addLayout(line);
    // Step 0 makes the slider continuous, as in the slider rows' Spec.
    auto* slider = new PanelDoubleSlider(minimum, maximum, 0, w);
    column->addWidget(slider);
    QObject::connect(slider, &PanelDoubleSlider::valueEdited, w, [set = value.set](double v) { set(v); });
    // Captures the widgets, getter and formatter by value, so the returned closure still works
    // after this function returns.
    auto refresh = [slider, valueLabel, get = value.get, text] {
        const double v = get();
        slider->setValue(v);
        valueLabel->setText(text(v));
    };
    // Fills the slider and value text from the binding before the row is shown.
    refresh();
    return {w, slider, valueLabel, refresh};
}

}  // namespace AdjustmentDialogRows
