/*
 * Builds the figure settings panel and keeps it in step with the editor's FiguresPart. Each
 * control writes a setting directly: the colour well through a binding, the sliders through their
 * value signals, the dash box through writeDash, and the three buttons through FigureOps. A
 * RefreshCoalescer on the figures part calls refresh, which rereads every setting into the labels,
 * sliders and button states. The constructor also calls refresh once so the controls start filled.
 */
#include "app/editor/figures/FigureInsertPanel.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/CaptionCheckBox.h"
#include "app/core/widgets/ColorWell.h"
#include "app/core/widgets/DoubleSlider.h"
#include "app/core/widgets/PanelText.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "app/editor/figures/FigureOperations.h"
#include "app/editor/figures/FiguresPart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A caption over a slider, the caption naming the value.
QLabel* sliderRow(QVBoxLayout* column, QWidget* parent, DoubleSlider* slider) {
    // The caption starts empty; refresh sets its text from the current value.
    auto* row = new QVBoxLayout;
    row->setSpacing(4);
    QLabel* label = PanelStyle::label(QString(), TextRole::caption, parent);
    row->addWidget(label);
    row->addWidget(slider);
    column->addLayout(row);
    return label;
}

}  // namespace

// The editor is dereferenced here and held by reference, so app.editor must be set and must
// outlive the panel.
FigureInsertPanel::FigureInsertPanel(EditorScreen& app, QWidget* parent) : QWidget(parent), editor_(*app.editor) {
    setObjectName(QStringLiteral("FigureInsertPanel"));
    FiguresPart& f = editor_.figures();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    column->addWidget(PanelStyle::header(QStringLiteral("FIGURE"), this));
    column->addWidget(PanelText::hint(
        QStringLiteral("Use the FIGURE toolbar under the category bar. Drag on the photo to draw."), this));

    auto* colorRow = new QHBoxLayout;
    colorRow->setSpacing(8);
    colorRow->addWidget(PanelStyle::label(QStringLiteral("Stroke / Fill"), TextRole::caption, this));
    colorRow->addStretch(1);
    // The well is bound straight to figureStrokeColor, so picking a colour changes the colour of
    // the next figure.
    well_ = new ColorWell(Binding<RGBAColor>::to(f.figureStrokeColor, &f), 44, this);
    well_->setObjectName(QStringLiteral("figure.color"));
    colorRow->addWidget(well_);
    column->addLayout(colorRow);

    // Range 1…24; the caption text is filled in by refresh, not here.
    lineWidth_ = new DoubleSlider(1, 24, this);
    lineWidth_->setObjectName(QStringLiteral("figure.lineWidth"));
    lineWidthLabel_ = sliderRow(column, this, lineWidth_);
    lineWidthLabel_->setObjectName(QStringLiteral("figure.lineWidthLabel"));
    // Writes straight to the setting. The refresh that follows sets the slider to the same value.
    connect(lineWidth_, &DoubleSlider::doubleValueChanged, this, [&f](double v) { f.figureStrokeWidth = v; });
    // Range 0…8. An outline of 0 makes beginFigureStroke place a figure with no boundary.
    outline_ = new DoubleSlider(0, 8, this);
    outline_->setObjectName(QStringLiteral("figure.outline"));
    outlineLabel_ = sliderRow(column, this, outline_);
    outlineLabel_->setObjectName(QStringLiteral("figure.outlineLabel"));
    connect(outline_, &DoubleSlider::doubleValueChanged, this, [&f](double v) { f.figureOutlineWidth = v; });

    ImageEditorViewModel& e = editor_;
    // Reads the dash setting, but writes through writeDash, so ticking the box also restyles the
    // active figure.
    dashed_ = new CaptionCheckBox(QStringLiteral("Dashed stroke"),
                                  Binding<bool>{[&f] { return f.figureStrokeDash(); },
                                                [&e](const bool& v) { writeDash(e, v); }, &f},
                                  this);
    column->addWidget(dashed_);

    active_ = PanelStyle::label(QString(), TextRole::caption, this, KVTheme::text(), QFont::DemiBold);
    active_->setObjectName(QStringLiteral("figure.active"));
    column->addWidget(active_);
    column->addWidget(PanelText::hint(
        QStringLiteral("Drag to preview \u00B7 bend dots \u00B7 double-click line to add bends"), this));

    // The tooltip's "longest segment" matches addMidBendOnActiveFigure, which bends at the middle
    // of the longest segment.
    addBend_ = PanelStyle::button(QStringLiteral("Add bend"), this,
                                  QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"));
    addBend_->setObjectName(QStringLiteral("figure.addBend"));
    addBend_->setToolTip(QStringLiteral("Insert a mid bend on the longest segment of the active stroke"));
    addBend_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(addBend_, &QPushButton::clicked, this, [&e] { FigureOps::addMidBendOnActiveFigure(e); });
    column->addWidget(addBend_);

    auto* commands = new QHBoxLayout;
    commands->setSpacing(8);
    merge_ = PanelStyle::accentButton(QStringLiteral("Merge Figures"), this);
    merge_->setObjectName(QStringLiteral("figure.merge"));
    connect(merge_, &QPushButton::clicked, this, [&e] { FigureOps::mergeAllFigureStrokes(e); });
    delete_ = PanelStyle::button(QStringLiteral("Delete"), this);
    delete_->setObjectName(QStringLiteral("figure.delete"));
    connect(delete_, &QPushButton::clicked, this, [&e] { FigureOps::deleteActiveFigureStroke(e); });
    commands->addWidget(merge_);
    commands->addWidget(delete_);
    commands->addStretch(1);
    column->addLayout(commands);

    count_ = PanelText::hint(QString(), this);
    count_->setObjectName(QStringLiteral("figure.count"));
    column->addWidget(count_);
    column->addStretch(1);

    // The coalescer is parented to the panel and runs refresh when f changes. The direct call
    // below fills the controls before any change arrives.
    new RefreshCoalescer(&f, [this] { refresh(); }, this);
    refresh();
}

// The default is set first. Then the active stroke, if it is in the list, is copied with the new
// dash and handed to updateActiveFigureStroke, which writes only when the copy differs. With no
// active ID, or an ID that is not in the list, only the default changes.
void FigureInsertPanel::writeDash(ImageEditorViewModel& editor, bool dashed) {
    FiguresPart& f = editor.figures();
    f.figureStrokeDash = dashed;
    const std::optional<QUuid> active = f.activeFigureStrokeID();
    if (!active) return;
    const auto& list = f.figureStrokes.get();
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const CanvasFigureStroke& s) { return s.id == *active; });
    if (it == list.end()) return;
    CanvasFigureStroke changed = *it;
    changed.strokeDash = dashed;
    FigureOps::updateActiveFigureStroke(editor, changed);
}

QString FigureInsertPanel::lineWidthLabel(double width) {
    // Non-finite widths show 0. Truncation toward zero turns 23.9 into 23 and −0.5 into 0.
    const long long whole = std::isfinite(width) ? static_cast<long long>(std::trunc(width)) : 0;
    return QStringLiteral("Line Width ") + QString::number(whole);
}

QString FigureInsertPanel::outlineLabel(double width) {
    char text[64];
    // "%.0f" rounds rather than truncates: 1.6 gives "Outline 2".
    std::snprintf(text, sizeof text, "%.0f", width);
    return QStringLiteral("Outline ") + QString::fromLatin1(text);
}

// Rereads everything on each call, so it does not matter which setting changed. Add-bend and
// delete need an active figure; merge needs at least one figure.
void FigureInsertPanel::refresh() {
    const FiguresPart& f = editor_.figures();
    lineWidthLabel_->setText(lineWidthLabel(f.figureStrokeWidth()));
    lineWidth_->setDoubleValue(f.figureStrokeWidth());
    outlineLabel_->setText(outlineLabel(f.figureOutlineWidth()));
    outline_->setDoubleValue(f.figureOutlineWidth());
    active_->setText(QStringLiteral("Active: ") + title(f.figureTool()));
    const bool hasActive = f.activeFigureStrokeID->has_value();
    addBend_->setEnabled(hasActive);
    delete_->setEnabled(hasActive);
    merge_->setEnabled(!f.figureStrokes->empty());
    count_->setText(QString::number(qlonglong(f.figureStrokes->size())) + QStringLiteral(" live figure(s)"));
    // Repaints the well, whose colour comes from its binding rather than from a value set here.
    well_->update();
}
