/*
 * Builds the cut-out screen as one column: a control panel, a divider, the editor canvas inside
 * its backdrop with the stroke layer on top, and a status strip. Every control writes straight
 * into the CutOutModel, and the widgets are set back only by refresh, which runs after changes to
 * the model, the editor or its vision part and sets each control from the model with its signals
 * blocked. The model is held through a QPointer, so each handler and refresh first checks that it
 * still exists.
 */
#include "app/cutout/view/CutOutModuleView.h"
#include "app/core/OutsideText.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/CaptionCheckBox.h"
#include "app/core/widgets/ColorWell.h"
#include "app/core/widgets/PanelText.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/cutout/ops/CutOutModel.h"
#include "app/cutout/view/CutOutStrokeLayer.h"
#include "app/editor/canvas/CanvasBackground.h"
#include "app/editor/canvas/CanvasEmptyState.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/VisionPart.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {
// A plain widget whose background PanelText fills with the given colour; used for the top panel
// and the status strip.
QWidget* panelBox(QWidget* parent, const QColor& colour) {
    auto* w = new QWidget(parent);
    PanelText::fillBackground(w, colour);
    return w;
}

// A label at 0.9 of the scaled base font, demibold when asked; used for the slider captions, the
// help text and the status line.
QLabel* captionLabel(QWidget* parent, bool semibold) {
    auto* l = new QLabel(parent);
    QFont f = l->font();
    f = FontScale::scaled(f, 0.9);
    if (semibold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}
}  // namespace

CutOutModuleView::CutOutModuleView(CutOutModel& model, EditorScreen& screen, QWidget* parent)
    : QWidget(parent), model_(&model) {
    setObjectName(QStringLiteral("CutOutModuleView"));
    ImageEditorViewModel& editor = model.editor();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    QWidget* panel = panelBox(this, KVTheme::panel());
    auto* pc = new QVBoxLayout(panel);
    pc->setContentsMargins(12, 12, 12, 12);
    pc->setSpacing(10);
    auto* header = new QHBoxLayout;
    auto* titleLabel = new QLabel(QStringLiteral("Cut Out"), panel);
    QFont tf = titleLabel->font();
    tf = FontScale::scaled(tf, 1.5);
    tf.setWeight(QFont::DemiBold);
    titleLabel->setFont(tf);
    header->addWidget(titleLabel);
    header->addStretch(1);
    // A further picture opens here too, once one is already being cut.
    auto* openOther = new QPushButton(QStringLiteral("Open Image\u2026"), panel);
    openOther->setObjectName(QStringLiteral("cutOpenImage"));
    header->addWidget(openOther);
    pc->addLayout(header);

    // Segments are built in allCases order, while refresh selects by int(mode) and the handler
    // maps an index back through allCases, so both rely on that order matching the enum's values.
    QStringList modeNames;
    for (CutMode m : allCases<CutMode>()) modeNames << rawValue(m);
    modes_ = new SegmentedControl(modeNames, panel);
    modes_->setObjectName(QStringLiteral("cutMode"));
    pc->addWidget(modes_);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(16);
    auto* tolGroup = new QWidget(panel);
    auto* tg = new QVBoxLayout(tolGroup);
    tg->setContentsMargins(0, 0, 0, 0);
    tg->setSpacing(4);
    toleranceLabel_ = captionLabel(tolGroup, true);
    toleranceLabel_->setObjectName(QStringLiteral("toleranceLabel"));
    tolerance_ = new QSlider(Qt::Horizontal, tolGroup);
    tolerance_->setObjectName(QStringLiteral("tolerance"));
    // Whole steps from 5 to 160; refresh shows the model's wholeTolerance, and a drag writes the
    // integer back as a double.
    tolerance_->setRange(5, 160);
    tolerance_->setMaximumWidth(220);
    tolerance_->setMinimumWidth(140);
    tg->addWidget(toleranceLabel_);
    tg->addWidget(tolerance_);
    actions->addWidget(tolGroup);

    brushGroup_ = new QWidget(panel);
    auto* bg = new QVBoxLayout(brushGroup_);
    bg->setContentsMargins(0, 0, 0, 0);
    bg->setSpacing(4);
    brushLabel_ = captionLabel(brushGroup_, true);
    brushLabel_->setObjectName(QStringLiteral("brushLabel"));
    brush_ = new QSlider(Qt::Horizontal, brushGroup_);
    brush_->setObjectName(QStringLiteral("cutBrush"));
    // Radius in pixels; the model hands the editor brushRadiusNorm, so 28 becomes 28 / 800 = 0.035
    // of the photo's shorter side.
    brush_->setRange(6, 80);
    brush_->setMaximumWidth(180);
    brush_->setMinimumWidth(120);
    bg->addWidget(brushLabel_);
    bg->addWidget(brush_);
    actions->addWidget(brushGroup_);
    actions->addStretch(1);

    clear_ = new QPushButton(QStringLiteral("Clear Mask"), panel);
    primary_ = new QPushButton(panel);
    primary_->setObjectName(QStringLiteral("cutPrimary"));
    primary_->setDefault(true);
    // The solid-fill switch and the fill colour are bound to the vision part's remove-background
    // settings, not to the cut-out model; refresh shows them only in Remove BG mode.
    VisionPart& vision = editor.vision();
    solid_ = new CaptionCheckBox(QStringLiteral("Solid color"),
                                 Binding<bool>::to(vision.removeBackgroundUseSolidFill, &vision), panel);
    // The fill is always opaque, whatever the well's opacity.
    fill_ = new ColorWell(Binding<RGBAColor>{[&vision] { return vision.removeBackgroundFillColor.get(); },
                                             [&vision](const RGBAColor& c) {
                                                 vision.removeBackgroundFillColor = RGBAColor{c.red, c.green, c.blue, 1};
                                             },
                                             &vision},
                          44, panel);
    copy_ = new QPushButton(QStringLiteral("Copy Cutout"), panel);
    copy_->setObjectName(QStringLiteral("copyCutout"));
    paste_ = new QPushButton(QStringLiteral("Paste onto Photo"), panel);
    paste_->setObjectName(QStringLiteral("pasteCutout"));
    export_ = new QPushButton(QStringLiteral("Export PNG"), panel);
    for (QWidget* w : std::initializer_list<QWidget*>{clear_, primary_, solid_, fill_, copy_, paste_, export_})
        actions->addWidget(w);
    pc->addLayout(actions);

    help_ = captionLabel(panel, false);
    help_->setObjectName(QStringLiteral("cutHelp"));
    help_->setWordWrap(true);
    help_->setStyleSheet(QStringLiteral("color: %1").arg(KVTheme::textDim().name()));
    pc->addWidget(help_);
    col->addWidget(panel);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    col->addWidget(divider);

    auto* backdrop = new CanvasBackground(&screen, this);
    // The backdrop holds the canvas, and the stroke layer is created as a child of the canvas so
    // it lies over it.
    canvas_ = new ImageCanvasView(&screen, false, false);
    backdrop->hold(canvas_);
    layer_ = new CutOutStrokeLayer(model, *canvas_);
    // The photo opens here, not in the editor: this is where it is cut.
    const auto openHere = [this, &screen] {
        // Only the first picked URL is used; an empty pick or a model that no longer exists does
        // nothing.
        const QList<QUrl> picked = FileHandlingManager::presentOpenPanel(false);
        if (picked.isEmpty() || !model_) return;
        // whenOpened runs later, once the photo shows, so the screen is guarded and the zoom reset
        // is skipped if it was destroyed meanwhile.
        QPointer<EditorScreen> s(&screen);
        model_->openPhoto(picked.first(), [s] {
            if (s) s->resetZoom();
        });
    };
    // When the canvas has an empty-state child, its own open button takes the same path, so a
    // first photo also opens into this screen.
    if (auto* empty = canvas_->findChild<CanvasEmptyState*>()) empty->setOpenAction(openHere);
    connect(openOther, &QPushButton::clicked, this, openHere);
    col->addWidget(backdrop, 1);

    QWidget* statusBox = panelBox(this, KVTheme::panel2());
    auto* sb = new QHBoxLayout(statusBox);
    sb->setContentsMargins(10, 10, 10, 10);
    status_ = captionLabel(statusBox, false);
    status_->setObjectName(QStringLiteral("cutStatus"));
    status_->setStyleSheet(QStringLiteral("color: %1").arg(KVTheme::textDim().name()));
    sb->addWidget(status_, 1);
    col->addWidget(statusBox);

    connect(modes_, &SegmentedControl::currentIndexChanged, this, [this](int i) {
        // A negative index (no segment chosen) leaves the mode as it is.
        if (model_ && i >= 0) model_->mode = allCases<CutMode>()[i];
    });
    connect(tolerance_, &QSlider::valueChanged, this, [this](int v) {
        if (model_) model_->tolerance = double(v);
    });
    connect(brush_, &QSlider::valueChanged, this, [this](int v) {
        if (model_) model_->brushRadius = double(v);
    });
    connect(clear_, &QPushButton::clicked, this, [this] { if (model_) model_->clearMask(); });
    connect(primary_, &QPushButton::clicked, this, [this] { if (model_) model_->runPrimary(); });
    connect(copy_, &QPushButton::clicked, this, [this] { if (model_) model_->copyCutout(); });
    connect(paste_, &QPushButton::clicked, this, [this] { if (model_) model_->pasteOntoPhoto(); });
    connect(export_, &QPushButton::clicked, this, [this] { if (model_) model_->exportPNG(); });

    // Besides the model, refresh must follow the editor (photo open, cut running) and the vision
    // part (solid fill and colour); the direct call sets the controls from the model before any
    // change arrives.
    auto* coalescer = new RefreshCoalescer(&model, [this] { refresh(); }, this);
    coalescer->observe(&editor);
    coalescer->observe(&vision);
    refresh();
}

void CutOutModuleView::refresh() {
    if (!model_) return;
    const CutOutModel& m = *model_;
    const CutMode mode = m.mode.get();
    const int mi = int(mode);
    // Blocking signals keeps the sync from firing the handlers that would write the widget's value
    // back into the model.
    if (modes_->currentIndex() != mi) {
        const QSignalBlocker block(modes_);
        modes_->setCurrentIndex(mi);
    }
    const int tol = m.wholeTolerance();
    if (tolerance_->value() != tol) {
        const QSignalBlocker block(tolerance_);
        tolerance_->setValue(tol);
    }
    toleranceLabel_->setText(QStringLiteral("Tolerance %1").arg(tol));
    // Truncated for slider and caption, so a model radius of 28.7 shows as "Brush 28px" while the
    // model keeps 28.7.
    const int radius = int(std::trunc(m.brushRadius.get()));
    if (brush_->value() != radius) {
        const QSignalBlocker block(brush_);
        brush_->setValue(radius);
    }
    brushLabel_->setText(QStringLiteral("Brush %1px").arg(radius));
    const bool painting = CutModes::paintsMask(mode);
    brushGroup_->setVisible(painting);
    // Enabled while any stroke is filed or still being drawn.
    clear_->setEnabled(m.hasMask());
    primary_->setText(CutModes::primaryTitle(mode));
    primary_->setEnabled(m.canCut());
    solid_->setVisible(mode == CutMode::removeBG);
    solid_->refresh();
    fill_->setVisible(mode == CutMode::removeBG);
    fill_->update();
    // Copy follows the cut's rule: a photo open and no cut running.
    copy_->setEnabled(m.canCut());
    paste_->setEnabled(m.canPaste());
    export_->setEnabled(m.canExport());
    help_->setText(CutModes::help(mode));
    // Without a layer on top in Remove BG, drags reach the canvas and pan it;
    // without a photo the canvas's own "Open Image…" must take the click.
    layer_->setVisible(mode != CutMode::removeBG && m.editor().hasImage());
    // Repainted on each refresh so the drawn strokes follow model changes such as Clear Mask.
    layer_->update();
    OutsideText::show(status_, m.status.get());
}

// The whole screen is filled with the theme background, so gaps between the panels show that
// colour.
void CutOutModuleView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), KVTheme::bg());
}
