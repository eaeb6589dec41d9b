/*
 * Builds the Combine screen's widgets and keeps them in step with a CombineModel. Each control
 * writes straight into one of the model's published fields or calls one of its actions. A
 * RefreshCoalescer on the model calls refresh, which reads the model back into every widget. While
 * refresh sets the layout and fit pickers their signals are blocked, so reading the model never
 * writes it back. The model is held through a QPointer, so each handler and refresh do nothing
 * once the model is gone.
 */
#include "app/combine/view/CombineModuleView.h"
#include "app/core/OutsideText.h"

#include "app/combine/ops/CombineModel.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/PicturePreview.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/editor/output/FileHandlingManager.h"
#include "platform/observation/RefreshCoalescer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

CombineModuleView::CombineModuleView(CombineModel& model, QWidget* parent) : QWidget(parent), model_(&model) {
    setObjectName(QStringLiteral("CombineModuleView"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 12, 0, 12);
    col->setSpacing(12);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(16, 0, 16, 0);
    auto* add = new QPushButton(QStringLiteral("Add Photos") + QChar(0x2026), this);
    controls->addWidget(add);
    controls->addWidget(new QLabel(QStringLiteral("Layout"), this));
    QStringList modes;
    // Segment i stands for stitchModes()[i]. The layout handler and refresh both index the same
    // list, so all three must keep this order.
    for (CombineMode m : CombineModel::stitchModes()) modes << title(m);
    layout_ = new SegmentedControl(modes, this);
    layout_->setObjectName(QStringLiteral("combineLayout"));
    layout_->setMaximumWidth(360);
    controls->addWidget(layout_);
    controls->addWidget(new QLabel(QStringLiteral("Fit"), this));
    fit_ = new QComboBox(this);
    fit_->setObjectName(QStringLiteral("combineFit"));
    // Combo index i is allCases<CombineFitMode>()[i], but refresh finds the index as int(fitMode).
    // The two agree only while that table lists the cases in enum order.
    for (CombineFitMode f : allCases<CombineFitMode>()) fit_->addItem(title(f));
    fit_->setMaximumWidth(220);
    controls->addWidget(fit_);
    combine_ = new QPushButton(QStringLiteral("Combine"), this);
    combine_->setObjectName(QStringLiteral("combineButton"));
    combine_->setDefault(true);
    send_ = new QPushButton(QStringLiteral("Send to Editor"), this);
    send_->setObjectName(QStringLiteral("sendCombine"));
    controls->addWidget(combine_);
    controls->addWidget(send_);
    controls->addStretch(1);
    col->addLayout(controls);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("combineMessage"));
    message_->setAlignment(Qt::AlignHCenter);
    message_->setStyleSheet(QStringLiteral("color: %1").arg(KVTheme::textDim().name()));
    col->addWidget(message_);

    preview_ = new PicturePreview(QStringLiteral("Combine"), QStringLiteral("rectangle.split.1x2"), this);
    preview_->setObjectName(QStringLiteral("combinePreview"));
    preview_->setDescription(QStringLiteral("Stitch photos Vertically, Horizontally, or as a Tile grid."));
    col->addWidget(preview_, 1);

    // A cancelled panel returns an empty list, which choosePhotos treats as keeping the current
    // photos.
    connect(add, &QPushButton::clicked, this, [this] {
        const QList<QUrl> chosen = FileHandlingManager::presentOpenPanel(true);
        if (model_) model_->choosePhotos(chosen);
    });
    // An index outside the stitch list is ignored, so the model's mode is never set from a bad
    // segment.
    connect(layout_, &SegmentedControl::currentIndexChanged, this, [this](int i) {
        if (model_ && i >= 0 && i < int(CombineModel::stitchModes().size())) model_->mode = CombineModel::stitchModes()[i];
    });
    connect(fit_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (model_ && i >= 0) model_->fitMode = allCases<CombineFitMode>()[i];
    });
    connect(combine_, &QPushButton::clicked, this, [this] {
        if (model_) model_->combine();
    });
    connect(send_, &QPushButton::clicked, this, [this] {
        if (model_) model_->sendToEditor();
    });
    // The coalescer is parented to the view and goes with it. The direct refresh fills the widgets
    // before any model change arrives.
    new RefreshCoalescer(&model, [this] { refresh(); }, this);
    refresh();
}

void CombineModuleView::refresh() {
    if (!model_) return;
    const CombineModel& m = *model_;
    // Combine needs at least two photos and no render already running, so a second click can't
    // start overlapping work.
    combine_->setEnabled(m.canCombine() && !m.isRendering.get());
    // Send to Editor stays disabled until a combine has produced a picture.
    send_->setEnabled(!m.preview.get().isNull());
    OutsideText::show(message_, m.message.get());
    const auto& modes = CombineModel::stitchModes();
    // mi is the mode's position in the stitch list. A mode not in the list gives mi == size, and
    // the check below leaves the picker as it is.
    const int mi = int(std::find(modes.begin(), modes.end(), m.mode.get()) - modes.begin());
    if (mi < int(modes.size()) && layout_->currentIndex() != mi) {
        // Without the blocker, setCurrentIndex would fire currentIndexChanged, and the handler
        // would write the same mode back into the model.
        const QSignalBlocker block(layout_);
        layout_->setCurrentIndex(mi);
    }
    const int fi = int(m.fitMode.get());
    if (fit_->currentIndex() != fi) {
        // Blocked for the same reason as the layout picker: the fit handler must not echo the
        // model's own value back into it.
        const QSignalBlocker block(fit_);
        fit_->setCurrentIndex(fi);
    }
    // Before any combine the preview holds a null picture, so the widget gets an empty image.
    preview_->setImage(m.preview.get().image);
}

// Fills the whole widget with the theme background; the child widgets paint over it.
void CombineModuleView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), KVTheme::bg());
}
