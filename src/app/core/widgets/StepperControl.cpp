/*
 * Two auto-repeating arrow buttons, stacked in a column, step the value by one through setValue.
 * setValue clamps to the range, emits valueChanged on a change and refreshes the buttons. Each
 * button is disabled at its own end of the range and whenever the control is disabled.
 */
#include "app/core/widgets/StepperControl.h"

#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

StepperControl::StepperControl(int minimum, int maximum, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(std::max(minimum, maximum)), value_(minimum) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("stepper.up"));
    up_->setArrowType(Qt::UpArrow);
    up_->setAutoRepeat(true);
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("stepper.down"));
    down_->setArrowType(Qt::DownArrow);
    down_->setAutoRepeat(true);
    for (QToolButton* b : {up_, down_}) {
        b->setFixedSize(18, 11);
        // Without focus, clicking an arrow leaves keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        col->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, &StepperControl::stepUp);
    connect(down_, &QToolButton::clicked, this, &StepperControl::stepDown);
    updateButtons();
}

void StepperControl::setValue(int value) {
    // The value is clamped first, so stepUp at the maximum produces the same value and returns
    // without a signal.
    value = std::clamp(value, minimum_, maximum_);
    if (value == value_) return;
    value_ = value;
    updateButtons();
    emit valueChanged(value_);
}

void StepperControl::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The buttons' state combines this widget's enablement with the range, so it is recomputed
    // when enablement changes.
    if (e->type() == QEvent::EnabledChange) updateButtons();
}

void StepperControl::updateButtons() {
    up_->setEnabled(isEnabled() && value_ < maximum_);
    down_->setEnabled(isEnabled() && value_ > minimum_);
}
