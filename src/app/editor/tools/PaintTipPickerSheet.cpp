// The brush tip picker: four tip shapes and the tip rotation, written live.
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/NumberRow.h"
#include "app/core/widgets/SheetFrame.h"
#include "app/core/widgets/SquareIconButton.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/PaintPickerParts.h"
#include "app/editor/tools/PaintPickerSheets.h"
#include "app/editor/tools/PaintTipFigures.h"
#include "platform/observation/RefreshCoalescer.h"
#include "app/editor/brush/BrushPart.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace PaintPickerSheets {

// Builds the dialog but does not show it; the caller presents it. Each tip button writes
// paintTipShape when clicked and mirrors the current shape through its own coalescer. The rotation
// row is bound straight to paintTipRotate within −180 to 180, so nothing needs saving on close.
QDialog* makeTipPicker(EditorScreen& app, QWidget* parent) {
    auto* d = new QDialog(parent);
    d->setObjectName(QStringLiteral("PaintTipPickerSheet"));
    const SheetFrame sheet = SheetFrame::make(d, QStringLiteral("Brush Tip"), QSize(320, 0), 14);
    BrushPart& b = app.editor->brush();

    auto* tips = new QHBoxLayout;
    tips->setSpacing(12);
    SquareIconButton::Look look;
    look.side = 44;
    look.idleOpacity = 0.10;
    // One button per PaintTipShape case. Each is named "tip.<raw value>" so tests can pick a
    // shape.
    for (PaintTipShape shape : allCases<PaintTipShape>()) {
        auto* btn = new SquareIconButton(QString(), look, d);
        btn->setObjectName(QStringLiteral("tip.%1").arg(rawValue(shape)));
        btn->setFigure([shape](QPainter& p, const QRectF& tile) { PaintTipFigures::drawIcon(p, tile, shape); });
        // The brush is captured by reference, so it must outlive the dialog.
        QObject::connect(btn, &QAbstractButton::clicked, d, [&b, shape] { b.paintTipShape = shape; });
        auto select = [btn, &b, shape] { btn->setSelected(b.paintTipShape() == shape); };
        // The coalescer is parented to the button, so it stops refreshing once the button is gone.
        new RefreshCoalescer(&b, select, btn);
        // Sets the first selection state now; the coalescer only reacts to later changes.
        select();
        tips->addWidget(btn);
    }
    tips->addStretch(1);
    sheet.column->addLayout(tips);

    NumberRow::Spec spec;
    spec.label = QStringLiteral("Rotate (\u00B0)");
    spec.lo = -180;
    spec.hi = 180;
    spec.fieldWidth = 56;
    spec.stepper = false;
    spec.dimLabel = false;
    sheet.column->addWidget(new NumberRow(spec, Binding<double>::to(b.paintTipRotate, &b), d));

    // false means no Restore Defaults button. Cancel is already wired to reject.
    const PaintPickerParts::BottomRow bottom = PaintPickerParts::addBottomRow(d, sheet.column, false);
    // Both buttons only close: every change is already in the editor.
    QObject::connect(bottom.ok, &QPushButton::clicked, d, &QDialog::accept);
    return d;
}

}  // namespace PaintPickerSheets
