/*
 * A Qt widget that edits the editor's brush choice and radius above a canvas of the same editor
 * screen. The constructor's connections write control changes straight into the BrushPart; a
 * RefreshCoalescer calls refresh when the part changes, and refresh pulls the values back into the
 * controls with their signals blocked, so a write does not echo back. The radius slider counts
 * hundredths of a pixel between 8 and 120.
 */
#include "app/toolshome/view/ToolsModuleView.h"

#include "app/core/AppModule.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/canvas/CanvasBackground.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/TextStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// The slider counts hundredths of a pixel, so the radius moves without steps.
constexpr int kSliderScale = 100;
}  // namespace

QString ToolsModuleView::hintFor(const QString& brushTitle) {
    return QStringLiteral("Click the image to apply ") + brushTitle + QLatin1Char('.');
}

QString ToolsModuleView::radiusText(double radius) {
    // Non-finite radii show as "0px"; finite ones truncate toward zero, so 27.9 gives "27px".
    const double r = std::isfinite(radius) ? std::trunc(radius) : 0;
    return QString::number(qlonglong(r)) + QStringLiteral("px");
}

ToolsModuleView::ToolsModuleView(EditorScreen& screen, QWidget* parent) : QWidget(parent), screen_(&screen) {
    setObjectName(QStringLiteral("ToolsModuleView"));
    ImageEditorViewModel& editor = *screen.editor;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 12, 12, 12);
    row->addWidget(new QLabel(QStringLiteral("Brush"), this));
    QStringList titles;
    // Segments follow allCases order, so segment i stands for allCases()[i] here and in refresh.
    for (EditorBrushTool b : allCases<EditorBrushTool>()) titles << title(b);
    brushes_ = new SegmentedControl(titles, this);
    brushes_->setObjectName(QStringLiteral("brushPicker"));
    row->addWidget(brushes_);
    radius_ = new QSlider(Qt::Horizontal, this);
    radius_->setObjectName(QStringLiteral("brushRadius"));
    // 800 to 12000 slider units, that is 8 to 120 pixels.
    radius_->setRange(8 * kSliderScale, 120 * kSliderScale);
    radius_->setMaximumWidth(180);
    radius_->setMinimumWidth(120);
    row->addWidget(radius_);
    readout_ = new QLabel(this);
    readout_->setObjectName(QStringLiteral("radiusReadout"));
    readout_->setFixedWidth(44);
    readout_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont mono = readout_->font();
    mono = FontScale::scaled(mono, 0.9);
    mono.setStyleHint(QFont::Monospace);
    readout_->setFont(mono);
    row->addWidget(readout_);
    row->addStretch(1);
    col->addLayout(row);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    col->addWidget(divider);

    auto* backdrop = new CanvasBackground(&screen, this);
    canvas_ = new ImageCanvasView(&screen, true, false);
    backdrop->hold(canvas_);
    col->addWidget(backdrop, 1);

    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("toolsHint"));
    hint_->setContentsMargins(10, 10, 10, 10);
    hint_->setStyleSheet(QStringLiteral("color: %1").arg(KVTheme::textDim().name()));
    col->addWidget(hint_);

    BrushPart& brush = editor.brush();
    connect(brushes_, &SegmentedControl::currentIndexChanged, this, [&brush](int i) {
        // Indexes outside the brush list, such as -1 for no selection, are ignored.
        if (i >= 0 && i < int(allCases<EditorBrushTool>().size())) brush.selectedBrush = allCases<EditorBrushTool>()[i];
    });
    connect(radius_, &QSlider::valueChanged, this,
            [&brush](int v) { brush.brushRadius = std::clamp(double(v) / kSliderScale, 8.0, 120.0); });
    // Parented to this view, so it ends with it; the first refresh fills the controls before any
    // change arrives.
    new RefreshCoalescer(&brush, [this] { refresh(); }, this);
    refresh();
}

void ToolsModuleView::refresh() {
    // screen_ is a QPointer, so refresh does nothing once the screen is gone.
    if (!screen_) return;
    const BrushPart& brush = screen_->editor->brush();
    // Relies on the enum value matching the segment index set up from allCases.
    const int bi = int(brush.selectedBrush.get());
    if (brushes_->currentIndex() != bi) {
        const QSignalBlocker block(brushes_);
        brushes_->setCurrentIndex(bi);
    }
    const double r = brush.brushRadius.get();
    // A non-finite radius falls back to 8; the value is clamped and rounded, so 28.456 becomes
    // 2846.
    const int sv = int(std::lround(std::clamp(std::isfinite(r) ? r : 8.0, 8.0, 120.0) * kSliderScale));
    // Skipped while the user holds the handle, so a refresh does not move it under the cursor.
    if (radius_->value() != sv && !radius_->isSliderDown()) {
        const QSignalBlocker block(radius_);
        radius_->setValue(sv);
    }
    // The readout shows the stored radius, not the clamped slider value.
    readout_->setText(radiusText(r));
    hint_->setText(hintFor(title(brush.selectedBrush.get())));
}

void ToolsModuleView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), KVTheme::bg());
}
