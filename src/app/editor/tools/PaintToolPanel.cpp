// The paint brush's panel (also shown with no tool): mode, tip, mask and
// mirror, size and hardness with presets, fill, blend mode, opacity, Apply.
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/CaptionCheckBox.h"
#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PopUpPicker.h"
#include "app/core/widgets/PanelText.h"
#include "app/core/widgets/PresetCircles.h"
#include "app/core/widgets/SquareIconButton.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/PaintPickerSheets.h"
#include "app/editor/tools/PaintTipFigures.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolPanelKit.h"
#include "platform/observation/RefreshCoalescer.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"

#include <QHBoxLayout>
#include <QLabel>

// Builds the panel top to bottom in the order the rows are added. At the end it attaches all five
// pickers, so while this panel lives, raising any picker flag presents that picker. When the panel
// is destroyed, any flag whose picker is still open is lowered.
QWidget* makePaintToolPanel(EditorScreen& app, QWidget* parent) {
    ImageEditorViewModel& e = *app.editor;
    BrushPart& b = e.brush();
    PanelFrame* f = ToolPanelKit::frame(app, QStringLiteral("Paint"), parent);
    f->setObjectName(QStringLiteral("PaintToolPanel"));
    QWidget* body = f->bodyWidget();

    QHBoxLayout* tools = f->addRow(8);
    tools->addWidget(ToolPanelKit::brushPlusMinus(e, body));
    // The tip button is not selectable because it is a live preview that opens the tip picker
    // rather than a choice.
    auto* tip = new SquareIconButton(QStringLiteral("tipPreview"), SquareIconButton::Look{.selectable = false}, body);
    tip->setFigure([&b](QPainter& p, const QRectF& tile) {
        // A 28 × 28 frame centred in the tile, the size drawPreview is meant to fit.
        const QRectF frame(tile.center().x() - 14, tile.center().y() - 14, 28, 28);
        PaintTipFigures::drawPreview(p, frame, b.paintTipShape());
    });
    // Only the flag is raised. The Host attached at the end of this function opens the tip picker
    // in response.
    QObject::connect(tip, &QAbstractButton::clicked, tip, [&b] { b.showPaintTipPicker = true; });
    // The figure reads paintTipShape when it paints, so any brush change triggers a repaint to
    // keep the preview current.
    new RefreshCoalescer(&b, [tip] { tip->update(); }, tip);
    tools->addWidget(tip);
    tools->addWidget(ToolPanelKit::checkbox(QStringLiteral("Show Mask (S)"),
                                            Binding<bool>::to(e.masks().showBrushMask, &e.masks()), body));
    tools->addStretch(1);

    QHBoxLayout* mirror = f->addRow(12);
    mirror->addWidget(ToolPanelKit::checkbox(QStringLiteral("Symmetry X"), Binding<bool>::to(b.symmetryPaintX, &b), body));
    mirror->addWidget(ToolPanelKit::checkbox(QStringLiteral("Symmetry Y"), Binding<bool>::to(b.symmetryPaintY, &b), body));
    mirror->addStretch(1);

    ToolPanelKit::addBrushSize(f, e, 52);
    f->add(ToolPanelKit::stepperSlider(QStringLiteral("Hardness"), Binding<double>::to(b.brushHardness, &b), 0, 100, body, 52));
    // The preset circles and the Hardness slider are bound to the same value, so choosing either
    // updates the other.
    f->add(new PresetCircles(PresetCircles::Kind::hardness, PresetCircles::hardnessPresets(),
                             Binding<double>::to(b.brushHardness, &b), body));
    f->add(PanelText::caption(QStringLiteral("Color"), body));
    f->add(ToolPanelKit::fillSlotsRow(e, body));
    f->add(PanelText::caption(QStringLiteral("Blend Mode"), body));
    f->add(ToolPanelKit::blendModePicker(e, body));
    f->add(ToolPanelKit::stepperSlider(QStringLiteral("Opacity"), ToolPanelKit::opacityPercent(e), 1, 100, body, 52));
    f->add(PanelText::divider(body));
    f->add(ToolPanelKit::footer(app, QStringLiteral("Paint"), PanelFooter::Layout::noCompare, false, body));

    // Attached last, to the frame itself, so the Host is a direct child of f, where openSheet
    // looks for it.
    PaintPickerSheets::attach(f, app, PaintPickerSheets::all);
    return f;
}
