/*
 * Builds one labelled numeric control whose parts all write the same binding. The field commits
 * typed values unclamped, while the slider and the stepper stay within lo..hi. refresh pushes the
 * bound value back into every part.
 */
#include "app/core/widgets/NumberRow.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/DoubleSlider.h"
#include "app/core/widgets/NumberField.h"
#include "app/core/widgets/PanelText.h"
#include "platform/observation/RefreshCoalescer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

QToolButton* arrow(Qt::ArrowType type, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setArrowType(type);
    b->setFixedSize(16, 11);
    // Auto-repeat steps again and again while an arrow is held. NoFocus keeps the keyboard focus
    // in the field.
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

NumberRow::NumberRow(const Spec& spec, Binding<double> value, QWidget* parent)
    : QWidget(parent), spec_(spec), value_(std::move(value)) {
    setObjectName(QStringLiteral("numberRow.") + spec.label);
    label_ = PanelText::caption(spec.label, this);
    if (!spec.dimLabel) PanelText::setColor(label_, KVTheme::text());
    // This comes after the dimLabel check, so a disabled spec's faint label colour wins either
    // way.
    if (!spec.enabled) PanelText::setColor(label_, KVTheme::withOpacity(KVTheme::textDim(), 0.4));
    field_ = new NumberField(spec.fieldWidth, spec.fractionDigits, this);
    connect(field_, &NumberField::committed, this, [this](double v) { value_.set(v); });
    if (spec.slider) {
        slider_ = new DoubleSlider(spec.lo, spec.hi, this);
        connect(slider_, &DoubleSlider::doubleValueChanged, this, [this](double v) { value_.set(v); });
    }

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    if (spec.layout == Layout::inlined) {
        label_->setFixedWidth(spec.labelWidth);
        row->addWidget(label_);
        if (slider_) row->addWidget(slider_, 1);
        row->addWidget(field_);
    } else {
        row->addWidget(label_);
        row->addStretch(1);
        row->addWidget(field_);
    }
    if (spec.stepper) {
        auto* box = new QVBoxLayout;
        box->setSpacing(0);
        box->setContentsMargins(0, 0, 0, 0);
        up_ = arrow(Qt::UpArrow, this);
        down_ = arrow(Qt::DownArrow, this);
        up_->setObjectName(QStringLiteral("stepUp"));
        down_->setObjectName(QStringLiteral("stepDown"));
        connect(up_, &QAbstractButton::clicked, this, [this] { step(1); });
        connect(down_, &QAbstractButton::clicked, this, [this] { step(-1); });
        box->addWidget(up_);
        box->addWidget(down_);
        row->addLayout(box);
        // Focused, the box steps with the wheel as a focused slider does; unfocused, the panel scrolls.
        field_->installEventFilter(this);
    }

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addLayout(row);
    if (slider_ && spec.layout == Layout::stacked) col->addWidget(slider_);

    // Disables the whole row, children included, when the spec says it is off.
    setEnabled(spec.enabled);
    new RefreshCoalescer(value_.source, [this] { refresh(); }, this);
    refresh();
}

bool NumberRow::eventFilter(QObject* watched, QEvent* event) {
    // Only wheel events on the focused, enabled field are taken. Anything else passes on, so an
    // unfocused field lets the panel scroll.
    if (watched != field_ || event->type() != QEvent::Wheel || !field_->hasFocus() || !field_->isEnabled())
        return QWidget::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    // The vertical delta, or the horizontal one if there is none, accumulates. Each whole notch of
    // 120 steps once and the remainder waits. For example, 90 then 90 gives one step and leaves
    // 60.
    wheelTurn_ += wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
    const int notches = wheelTurn_ / QWheelEvent::DefaultDeltasPerStep;
    wheelTurn_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0) step(notches);
    // The event is consumed even without a whole notch, so the panel never scrolls under a focused
    // field.
    wheel->accept();
    return true;
}

void NumberRow::step(double by) {
    // Stepped values are clamped to the range, unlike typed ones. For example, with lo 0 and hi
    // 100, 99.5 stepped up gives 100.
    value_.set(std::clamp(value_.get() + by, spec_.lo, spec_.hi));
}

void NumberRow::refresh() {
    const double v = value_.get();
    field_->showValue(v);
    if (slider_) slider_->setDoubleValue(v);
    // Each arrow is disabled at its end. A typed 150 with hi 100 disables up, and a down step
    // jumps back to 100.
    if (up_) up_->setEnabled(v < spec_.hi);
    if (down_) down_->setEnabled(v > spec_.lo);
}
