/*
 * Builds the Collage screen over a CollageModel: an action row, a scrolled strip of layout
 * buttons, three sliders and a preview. Widgets only write into the model or call its actions;
 * what they show is read back from the model in refresh, run once at construction and again
 * through the RefreshCoalescer attached to the model. The model is held by a QPointer, so each
 * handler checks it first and does nothing once it is gone.
 */
#include "app/collage/view/CollageModuleView.h"
#include "app/core/OutsideText.h"

#include "app/collage/ops/CollageModel.h"
#include "app/collage/view/CollageLayoutButton.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/PicturePreview.h"
#include "app/editor/output/FileHandlingManager.h"
#include "platform/observation/RefreshCoalescer.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {
// One slider's label, the model property it writes as a member pointer so one loop can wire all
// three, and its top value; every range starts at 0.
struct SliderSpec {
    const char* title;
    Published<double> CollageModel::*field;
    int max;
};
}  // namespace

CollageModuleView::CollageModuleView(CollageModel& model, QWidget* parent) : QWidget(parent), model_(&model) {
    setObjectName(QStringLiteral("CollageModuleView"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 12, 0, 12);
    col->setSpacing(12);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(16, 0, 16, 0);
    auto* add = new QPushButton(QStringLiteral("Add Photos") + QChar(0x2026), this);
    generate_ = new QPushButton(QStringLiteral("Generate"), this);
    generate_->setObjectName(QStringLiteral("generateCollage"));
    generate_->setDefault(true);
    send_ = new QPushButton(QStringLiteral("Send to Editor"), this);
    send_->setObjectName(QStringLiteral("sendCollage"));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("collageMessage"));
    message_->setStyleSheet(QStringLiteral("color: %1").arg(KVTheme::textDim().name()));
    actions->addWidget(add);
    actions->addWidget(generate_);
    actions->addWidget(send_);
    actions->addStretch(1);
    actions->addWidget(message_);
    col->addLayout(actions);

    auto* strip = new QWidget;
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(16, 0, 16, 0);
    stripRow->setSpacing(8);
    // The group keeps at most one layout button checked; which one is set from the model in
    // refresh.
    auto* group = new QButtonGroup(this);
    for (CollageLayout l : allCases<CollageLayout>()) {
        auto* b = new CollageLayoutButton(l, strip);
        group->addButton(b);
        layoutButtons_.push_back(b);
        stripRow->addWidget(b);
        // A click only asks the model to switch layouts; the checked state follows from refresh.
        connect(b, &QAbstractButton::clicked, this, [this, l] {
            if (model_) model_->chooseLayout(l);
        });
    }
    stripRow->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(strip);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area is exactly as tall as the strip, and both scroll bars stay hidden.
    scroll->setFixedHeight(strip->sizeHint().height());
    scroll->setStyleSheet(QStringLiteral("background: transparent"));
    col->addWidget(scroll);

    auto* sliders = new QHBoxLayout;
    sliders->setContentsMargins(16, 0, 16, 0);
    sliders->setSpacing(16);
    const SliderSpec specs[] = {{"Spacing", &CollageModel::spacing, 48},
                                {"Margin", &CollageModel::margin, 64},
                                {"Roundness", &CollageModel::roundness, 40}};
    // Addresses of the fields in the same order as specs, so the loop stores each new slider and
    // label in its own member.
    QSlider** sliderOut[] = {&spacing_, &margin_, &roundness_};
    QLabel** labelOut[] = {&spacingLabel_, &marginLabel_, &roundnessLabel_};
    for (int i = 0; i < 3; ++i) {
        const SliderSpec s = specs[i];
        auto* box = new QWidget(this);
        box->setMaximumWidth(220);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto* label = new QLabel(box);
        auto* slider = new QSlider(Qt::Horizontal, box);
        slider->setObjectName(QString::fromLatin1(s.title).toLower());
        slider->setRange(0, s.max);
        v->addWidget(label);
        v->addWidget(slider);
        sliders->addWidget(box);
        *sliderOut[i] = slider;
        *labelOut[i] = label;
        // The value follows the knob; the collage is made again only on release.
        connect(slider, &QSlider::valueChanged, this, [this, s](int value) {
            // Writes the whole-number value through the member pointer; no regeneration here, so a
            // drag does not rebuild the collage at each step.
            if (model_) (model_->*s.field) = double(value);
        });
        connect(slider, &QSlider::sliderReleased, this, [this] {
            if (model_) model_->regenerate();
        });
        // Qt emits actionTriggered before the value changes, so the regenerate is queued to run
        // after valueChanged has written the new value into the model; a held knob is left to
        // sliderReleased.
        connect(slider, &QSlider::actionTriggered, this, [this, slider](int action) {
            // Keyboard and page steps end at once.
            if (action != QAbstractSlider::SliderMove && !slider->isSliderDown())
                QMetaObject::invokeMethod(this, [this] { if (model_) model_->regenerate(); }, Qt::QueuedConnection);
        });
    }
    sliders->addStretch(1);
    col->addLayout(sliders);

    preview_ = new PicturePreview(QStringLiteral("Collage"), QStringLiteral("rectangle.split.3x3"), this);
    preview_->setObjectName(QStringLiteral("collagePreview"));
    col->addWidget(preview_, 1);

    connect(add, &QPushButton::clicked, this, [this] {
        const QList<QUrl> chosen = FileHandlingManager::presentOpenPanel(true);
        if (model_) model_->choosePhotos(chosen);
    });
    connect(generate_, &QPushButton::clicked, this, [this] {
        if (model_) model_->regenerate();
    });
    connect(send_, &QPushButton::clicked, this, [this] {
        if (model_) model_->sendToEditor();
    });
    new RefreshCoalescer(&model, [this] { refresh(); }, this);
    refresh();
}

// Mirrors the model into the widgets: Generate needs chosen photos, Send needs a rendered preview,
// and only the model's layout button is checked.
void CollageModuleView::refresh() {
    if (!model_) return;
    const CollageModel& m = *model_;
    generate_->setEnabled(!m.urls.get().isEmpty());
    send_->setEnabled(!m.preview.get().isNull());
    OutsideText::show(message_, m.message.get());
    for (QAbstractButton* b : layoutButtons_)
        b->setChecked(static_cast<CollageLayoutButton*>(b)->layout() == m.layout.get());
    const std::pair<QSlider*, QLabel*> rows[] = {{spacing_, spacingLabel_}, {margin_, marginLabel_}, {roundness_, roundnessLabel_}};
    const double values[] = {m.spacing.get(), m.margin.get(), m.roundness.get()};
    const char* titles[] = {"Spacing", "Margin", "Roundness"};
    for (int i = 0; i < 3; ++i) {
        // Model values are doubles truncated toward zero, e.g. 12.9 shows as 12; the slider is set
        // only when it differs.
        const int v = int(std::trunc(values[i]));
        if (rows[i].first->value() != v) {
            // Blocking signals keeps setValue from writing the value back into the model through
            // valueChanged.
            const QSignalBlocker block(rows[i].first);
            rows[i].first->setValue(v);
        }
        rows[i].second->setText(QString::fromLatin1(titles[i]) + QLatin1Char(' ') + QString::number(v));
    }
    preview_->setImage(m.preview.get().image);
    // The preview's description repeats the model's message.
    preview_->setDescription(m.message.get());
}

void CollageModuleView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), KVTheme::bg());
}
