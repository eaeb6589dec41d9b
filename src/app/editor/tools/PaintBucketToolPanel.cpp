// The paint bucket's panel: a switch to the paint brush, size, tolerance,
// contiguous and smooth-edge fills, the fill, blend mode and opacity.
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/CaptionCheckBox.h"
#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PopUpPicker.h"
#include "app/core/widgets/PanelText.h"
#include "app/core/widgets/SquareIconButton.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/PaintPickerSheets.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolPanelKit.h"
#include "app/editor/brush/BrushPart.h"

#include <QHBoxLayout>
#include <QLabel>

// Builds the bucket's options in a kit frame. Tolerance and the two fill checkboxes bind straight
// to fields of the brush part, so the panel keeps no copy of their values.
QWidget* makePaintBucketToolPanel(EditorScreen& app, QWidget* parent) {
    ImageEditorViewModel& e = *app.editor;
    BrushPart& b = e.brush();
    PanelFrame* f = ToolPanelKit::frame(app, QStringLiteral("Paint Bucket"), parent);
    f->setObjectName(QStringLiteral("PaintBucketToolPanel"));
    QWidget* body = f->bodyWidget();

    // The bucket button's predicate always returns true and the two brush buttons' predicates
    // return false, so only the bucket button ever shows as selected here.
    QHBoxLayout* modes = f->addRow(8);
    // The brush buttons leave the bucket; the mode is set after the switch so
    // the paint panel opens with it.
    modes->addWidget(ToolPanelKit::modeButton(
        e, QStringLiteral("drop.fill"), [] { return true; }, [&app] { app.selectTool(StudioTool::paintBucket); }, body));
    modes->addWidget(ToolPanelKit::modeButton(
        e, QStringLiteral("paintbrush.pointed.fill"), [] { return false; },
        [&app] {
            app.selectTool(StudioTool::paint);
            // The pointed-brush button writes false and the outlined one writes true, so both open
            // the same paint tool with a different subtract setting.
            app.editor->brush().brushSubtractMode = false;
        },
        body));
    modes->addWidget(ToolPanelKit::modeButton(
        e, QStringLiteral("paintbrush.pointed"), [] { return false; },
        [&app] {
            app.selectTool(StudioTool::paint);
            app.editor->brush().brushSubtractMode = true;
        },
        body));
    modes->addStretch(1);

    ToolPanelKit::addBrushSize(f, e);
    // Steps over 0 to 100 and writes b.paintBucketTolerance, with b as the bound owner.
    f->add(ToolPanelKit::stepperSlider(QStringLiteral("Tolerance"), Binding<double>::to(b.paintBucketTolerance, &b), 0,
                                       100, body));
    f->add(ToolPanelKit::checkbox(QStringLiteral("Contiguous"), Binding<bool>::to(b.paintBucketContiguous, &b), body));
    f->add(ToolPanelKit::checkbox(QStringLiteral("Anti-alias (Smooth Edges)"),
                                  Binding<bool>::to(b.paintBucketAntiAlias, &b), body));
    f->add(PanelText::caption(QStringLiteral("Color"), body));
    f->add(ToolPanelKit::fillSlotsRow(e, body));
    f->add(PanelText::caption(QStringLiteral("Blend Mode"), body));
    f->add(ToolPanelKit::blendModePicker(e, body));
    // The lowest opacity this slider accepts is 1, not 0.
    f->add(ToolPanelKit::stepperSlider(QStringLiteral("Opacity"), ToolPanelKit::opacityPercent(e), 1, 100, body));
    f->add(ToolPanelKit::footer(app, QStringLiteral("Paint Bucket"), PanelFooter::Layout::compareAfterRedo, false, body));

    // The fills set of picker sheets is attached after every row has been added, just before the
    // frame is returned.
    PaintPickerSheets::attach(f, app, PaintPickerSheets::fills);
    return f;
}
