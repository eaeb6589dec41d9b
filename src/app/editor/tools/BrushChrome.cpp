/*
 * Builds the frame shared by brush tool panels, adding its rows in a fixed top-to-bottom order.
 * That order is the header, an optional mode row, brush size with presets, optional hardness with
 * presets, optional strength, the tool's extra widget, and the footer. The Switches decide which
 * optional rows exist, and the constructor assigns no pointer member for a row it skips. Each row
 * binds directly to a BrushPart or MasksPart field, so the size slider and the size presets both
 * write brushRadius.
 */
#include "app/editor/tools/BrushChrome.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/CaptionCheckBox.h"
#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PanelHeaderBar.h"
#include "app/core/widgets/PanelText.h"
#include "app/core/widgets/PresetCircles.h"
#include "app/core/widgets/SquareIconButton.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/ToolPanelKit.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A fixed dot beside the mode buttons; it follows no setting.
QWidget* tipMarker(QWidget* parent) {
    SquareIconButton::Look look;
    // Not selectable and disabled, so the dot takes no clicks and shows no selected state.
    look.selectable = false;
    auto* marker = new SquareIconButton(QString(), look, parent);
    marker->setObjectName(QStringLiteral("tipMarker"));
    marker->setEnabled(false);
    marker->setFigure([](QPainter& p, const QRectF& tile) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(1, 1, 1, 0.35f));
        // A white dot at 35% alpha, inset 7 pixels on every side of the tile.
        p.drawEllipse(tile.adjusted(7, 7, -7, -7));
    });
    return marker;
}

}  // namespace

BrushChrome::BrushChrome(EditorScreen& app, const QString& title, Switches sw, const Extra& extra, QWidget* parent)
    : QWidget(parent), title_(title) {
    setObjectName(QStringLiteral("brushChrome"));
    ImageEditorViewModel& e = *app.editor;
    BrushPart& b = e.brush();
    auto* frame = new PanelFrame(nullptr, this);
    header_ = ToolPanelKit::header(app, title, frame);
    frame->setHeader(header_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    if (sw.showPlusMinus) {
        modeRow_ = new QWidget(frame);
        modeRow_->setObjectName(QStringLiteral("modeRow"));
        auto* row = new QHBoxLayout(modeRow_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // The active tool is read once, when the chrome is built.
        row->addWidget(ToolPanelKit::brushPlusMinus(e, modeRow_, app.activeStudioTool()));
        row->addWidget(tipMarker(modeRow_));
        // The mask toggle lives inside the mode row, so showMaskToggle without showPlusMinus adds
        // nothing.
        if (sw.showMaskToggle) {
            maskToggle_ = ToolPanelKit::checkbox(QStringLiteral("Show Mask (S)"),
                                                 Binding<bool>::to(e.masks().showBrushMask, &e.masks()), modeRow_);
            row->addWidget(maskToggle_);
        }
        row->addStretch(1);
        frame->add(modeRow_);
    }
    // The size field runs from 1 to 200; hardness runs from 0 to 100 and strength from 1 to 100.
    sizeRow_ = ToolPanelKit::stepperSlider(QStringLiteral("Brush Size"), Binding<double>::to(b.brushRadius, &b), 1, 200,
                                           frame);
    frame->add(sizeRow_);
    sizePresets_ = new PresetCircles(PresetCircles::Kind::sizes, PresetCircles::sizePresets(),
                                     Binding<double>::to(b.brushRadius, &b), frame);
    frame->add(sizePresets_);
    if (sw.showHardness) {
        hardnessRow_ = ToolPanelKit::stepperSlider(QStringLiteral("Hardness"), Binding<double>::to(b.brushHardness, &b), 0,
                                                   100, frame);
        frame->add(hardnessRow_);
        hardnessPresets_ = new PresetCircles(PresetCircles::Kind::hardness, PresetCircles::hardnessPresets(),
                                             Binding<double>::to(b.brushHardness, &b), frame);
        frame->add(hardnessPresets_);
    }
    if (sw.showStrength) {
        frame->add(PanelText::divider(frame));
        strengthRow_ = ToolPanelKit::stepperSlider(QStringLiteral("Strength"), Binding<double>::to(b.brushStrength, &b),
                                                   1, 100, frame);
        frame->add(strengthRow_);
    }
    // An empty Extra, or one that returns null, adds nothing, and extra_ stays null.
    extra_ = extra ? extra(frame->bodyWidget()) : nullptr;
    if (extra_) frame->add(extra_);
    frame->add(PanelText::divider(frame));
    // The footer gets the same title as the header.
    footer_ = ToolPanelKit::footer(app, title, PanelFooter::Layout::compareFirst, true, frame);
    frame->add(footer_);
}
