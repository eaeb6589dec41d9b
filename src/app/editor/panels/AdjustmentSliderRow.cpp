/*
 * Builds one labelled slider row on a single ColorAdjustments field, chosen by a pointer-to-member
 * in the Spec. A user edit writes that field through the editor's adjustments.mutate(). refresh()
 * reads the field back into the slider and the printf-formatted value text. The row does not
 * observe the model itself, so its owner must call refresh() after changes.
 */
#include "app/editor/panels/AdjustmentSliderRow.h"

#include "app/core/KVTheme.h"
#include "app/editor/panels/PanelDoubleSlider.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AdjustmentSliderRow::AdjustmentSliderRow(ImageEditorViewModel& editor, Spec spec, QWidget* parent)
    : QWidget(parent), editor_(editor), spec_(std::move(spec)) {
    // The object name is built from the title, so two rows with the same title get the same name.
    setObjectName(QStringLiteral("slider.") + spec_.title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spec_.spacing);
    auto* line = new QHBoxLayout;
    line->addWidget(PanelStyle::label(spec_.title, spec_.role, this));
    line->addStretch(1);
    value_ = PanelStyle::label(QString(), spec_.role, this, KVTheme::textDim());
    value_->setFont(TextStyle::monospacedDigits(value_->font()));
    line->addWidget(value_);
    column->addLayout(line);
    slider_ = new PanelDoubleSlider(spec_.minimum, spec_.maximum, spec_.step, this);
    slider_->setAttribute(Qt::WA_MacSmallSize);
    column->addWidget(slider_);
    connect(slider_, &PanelDoubleSlider::valueEdited, this, [this](double v) {
        const auto field = spec_.field;
        // Only the member named by the Spec is written; the rest of the adjustments stay as they
        // are.
        editor_.adjustments.mutate([&](ColorAdjustments& a) { a.*field = v; });
    });
    refresh();
}

void AdjustmentSliderRow::refresh() {
    const double v = editor_.adjustments.get().*(spec_.field);
    slider_->setValue(v);
    // The format must take exactly one double, e.g. "%.0f K" with 6500 prints "6500 K".
    value_->setText(QString::asprintf(spec_.format, v));
}
