/*
 * Builds a fixed-size dialog of five number rows, each tied to one double field of
 * TextEffectParams through a member pointer and a display scale. Every edit goes straight back
 * through the shared binding: the whole params value is read, one field changed and the whole
 * value set again. Reset replaces every field with the kind's defaults. Done only runs the
 * caller's onDone_ callback, so any closing is left to that callback.
 */
#include "app/editor/text/TextEffectParamsSheet.h"

#include "app/core/widgets/NumberRow.h"
#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PanelText.h"
#include "app/editor/panels/PanelStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TextEffectParamsSheet::TextEffectParamsSheet(TextEffectKind kind, Binding<TextEffectParams> params,
                                             std::function<void()> onDone, QWidget* parent)
    : QDialog(parent), kind_(kind), params_(std::move(params)), onDone_(std::move(onDone)) {
    setObjectName(QStringLiteral("TextEffectParamsSheet"));
    applyPanelLook(this);
    setWindowTitle(::title(kind));
    setFixedWidth(360);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(14);
    col->setSizeConstraint(QLayout::SetFixedSize);

    title_ = PanelText::headline(::title(kind), this);
    col->addWidget(title_);
    hint_ = PanelText::caption(hintText(kind), this);
    hint_->setWordWrap(true);
    col->addWidget(hint_);

    struct RowSpec {
        QString label;
        double TextEffectParams::*member;
        double lo, hi, scale;
    };
    // Opacity is stored as a fraction and shown scaled by 100: a stored 0.35 reads as 35, and
    // typing 50 stores 0.5. The other fields are shown as stored.
    const RowSpec specs[5] = {
        {QStringLiteral("Size"), &TextEffectParams::size, 0, 40, 1},
        {TextEffectKinds::chokeLabel(kind), &TextEffectParams::chokeSpread, 0, 100, 1},
        {QStringLiteral("Opacity"), &TextEffectParams::opacity, 0, 100, 100},
        {QStringLiteral("Offset X"), &TextEffectParams::offsetX, -40, 40, 1},
        {QStringLiteral("Offset Y"), &TextEffectParams::offsetY, -40, 40, 1},
    };
    // The rows_ index follows this spec order, which row(index) relies on.
    for (int i = 0; i < 5; ++i) {
        NumberRow::Spec spec;
        spec.label = specs[i].label;
        spec.lo = specs[i].lo;
        spec.hi = specs[i].hi;
        spec.fieldWidth = 56;
        spec.fractionDigits = 1;
        spec.stepper = false;
        rows_[i] = new NumberRow(spec, component(specs[i].member, specs[i].scale), this);
        rows_[i]->setFixedWidth(320);
        col->addWidget(rows_[i]);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    reset_ = PanelStyle::button(QStringLiteral("Reset"), this);
    reset_->setObjectName(QStringLiteral("effectSheet.reset"));
    done_ = PanelStyle::accentButton(QStringLiteral("Done"), this);
    done_->setObjectName(QStringLiteral("effectSheet.done"));
    done_->setDefault(true);
    buttons->addWidget(reset_);
    buttons->addStretch(1);
    buttons->addWidget(done_);
    col->addLayout(buttons);

    connect(reset_, &QPushButton::clicked, this, &TextEffectParamsSheet::reset);
    // onDone_ may be empty, so it is tested before the call.
    connect(done_, &QPushButton::clicked, this, [this] {
        if (onDone_) onDone_();
    });
}

QString TextEffectParamsSheet::hintText(TextEffectKind kind) {
    return QStringLiteral("Adjust size, ") + TextEffectKinds::chokeLabel(kind).toLower() +
           QStringLiteral(", opacity, and offset.");
}

void TextEffectParamsSheet::reset() { params_.set(TextEffectParams::defaults(kind_)); }

// The getter multiplies by scale and the setter divides by it. Each write copies the full params,
// so the other four fields keep their values. The new binding shares params_.source.
Binding<double> TextEffectParamsSheet::component(double TextEffectParams::*member, double scale) {
    return Binding<double>{[this, member, scale] { return params_.get().*member * scale; },
                           [this, member, scale](const double& v) {
                               TextEffectParams p = params_.get();
                               p.*member = v / scale;
                               params_.set(p);
                           },
                           params_.source};
}
