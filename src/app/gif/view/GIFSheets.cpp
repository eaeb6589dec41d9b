/*
 * Builds two QDialogs that edit GIFCreatorViewModel state directly: one for the selected frame's
 * duration, one for the transition effect. Each control writes the model as soon as it changes,
 * and the buttons only call model actions or clear a model flag. None of them closes or deletes
 * the dialog. Every handler captures the model by reference and uses the dialog as its connection
 * context, so the model must outlive the dialog, and the connections end when the dialog is
 * destroyed.
 */
#include "app/gif/view/GIFSheets.h"
#include "app/core/widgets/ButtonLook.h"

#include "app/core/KVTheme.h"
#include "app/gif/ops/GIFCreatorViewModel.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace GIFSheets {
namespace {
// Fixes the dialog's width and installs a padded column as its top layout; callers append rows to
// the returned layout.
QVBoxLayout* frame(QDialog* d, int width) {
    d->setFixedWidth(width);
    auto* column = new QVBoxLayout(d);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    return column;
}
// setDefault makes this the button that Enter activates in the dialog; it is drawn filled with the
// theme accent.
QPushButton* prominent(const QString& title) {
    auto* b = new QPushButton(title);
    b->setDefault(true);
    b->setStyleSheet(ButtonLook::filled(KVTheme::accent(), QStringLiteral("4px 12px")));
    return b;
}
}  // namespace

QDialog* makeDurationSheet(GIFCreatorViewModel& m, QWidget* parent) {
    auto* d = new QDialog(parent);
    d->setWindowTitle(QStringLiteral("Frame Duration"));
    auto* column = frame(d, 340);
    auto* head = new QLabel(QStringLiteral("Frame Duration"));
    QFont hf = head->font();
    hf.setBold(true);
    head->setFont(hf);
    column->addWidget(head);
    // The model's index is zero-based, so index 0 is shown as frame 1.
    auto* sub = new QLabel(QStringLiteral("Seconds for frame %1").arg(m.selectedIndex.get() + 1));
    sub->setStyleSheet(QStringLiteral("color:%1").arg(KVTheme::textDim().name(QColor::HexArgb)));
    column->addWidget(sub);
    auto* field = new QDoubleSpinBox;
    field->setDecimals(2);
    field->setRange(0, 3600);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setFixedWidth(120);
    field->setValue(m.durationDraft.get());
    column->addWidget(field);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(1, 100);  // 0.05 … 5.0 in steps of 0.05
    // Seconds become slider steps by dividing by 0.05 and rounding: 0.5 s gives 10 and 1.23 s
    // gives 25. A draft outside 0.05…5.0 is clamped by the slider, so 12 s shows as 100, while the
    // field keeps the exact value.
    slider->setValue(int(std::lround(m.durationDraft.get() / 0.05)));
    column->addWidget(slider);
    QObject::connect(field, &QDoubleSpinBox::valueChanged, d, [&m, slider](double v) {
        m.durationDraft = v;
        // Blocking the slider stops its valueChanged from writing the rounded step back into the
        // draft and the field, which would replace the field's finer value.
        QSignalBlocker b(slider);
        slider->setValue(int(std::lround(v / 0.05)));
    });
    QObject::connect(slider, &QSlider::valueChanged, d, [&m, field](int v) {
        // Slider steps go back to seconds by multiplying, so step 37 stores 1.85.
        m.durationDraft = v * 0.05;
        QSignalBlocker b(field);
        field->setValue(v * 0.05);
    });
    auto* row = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* all = new QPushButton(QStringLiteral("Apply to All"));
    auto* apply = prominent(QStringLiteral("Apply"));
    row->addWidget(cancel);
    row->addStretch();
    row->addWidget(all);
    row->addWidget(apply);
    column->addLayout(row);
    // Cancel only clears the flag that shows the sheet; the draft is left as it was.
    QObject::connect(cancel, &QPushButton::clicked, d, [&m] { m.showDurationSheet = false; });
    QObject::connect(all, &QPushButton::clicked, d, [&m] { m.applyDurationToAll(); });
    QObject::connect(apply, &QPushButton::clicked, d, [&m] { m.applyDuration(); });
    return d;
}

QDialog* makeTransitionSheet(GIFCreatorViewModel& m, QWidget* parent) {
    auto* d = new QDialog(parent);
    d->setWindowTitle(QStringLiteral("Transition Effect"));
    auto* column = frame(d, 320);
    auto* head = new QLabel(QStringLiteral("Transition Effect"));
    QFont hf = head->font();
    hf.setBold(true);
    head->setFont(hf);
    column->addWidget(head);
    column->addWidget(new QLabel(QStringLiteral("Transition")));
    // A QButtonGroup is exclusive by default, so checking one radio unchecks the previous one;
    // that toggled(false) is ignored by the handler's check.
    auto* group = new QButtonGroup(d);
    for (GIFTransitionEffect t : allCases<GIFTransitionEffect>()) {
        auto* r = new QRadioButton(rawValue(t));
        // The initial check is set before the handler is connected, so building the sheet does not
        // write the model.
        r->setChecked(t == m.transition.get());
        group->addButton(r);
        column->addWidget(r);
        QObject::connect(r, &QRadioButton::toggled, d, [&m, t](bool on) { if (on) m.transition = t; });
    }
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* done = prominent(QStringLiteral("Done"));
    row->addWidget(done);
    column->addLayout(row);
    QObject::connect(done, &QPushButton::clicked, d, [&m] { m.transitionDone(); });
    return d;
}

}  // namespace GIFSheets
