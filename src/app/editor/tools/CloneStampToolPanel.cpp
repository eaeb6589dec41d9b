// Clone Stamp: where the source stands, the Aligned switch with what it
// means, and a reset. The panel clears the subtract flag on show, since it
// has no plus/minus pair to undo one left by the Eraser.
#include "app/editor/session/EditorScreen.h"
#include "app/editor/brush/BrushOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolPanelKit.h"

#include "app/core/widgets/CaptionCheckBox.h"
#include "app/editor/brush/BrushPart.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the Clone Stamp panel on BrushChrome. The lambda captures the editor and its brush part
// by reference, so both must outlive the panel's widgets for the Aligned binding, the reset button
// and the follow callback to stay valid.
QWidget* makeCloneStampToolPanel(EditorScreen& app, QWidget* parent) {
    ImageEditorViewModel& e = *app.editor;
    BrushPart& b = e.brush();
    b.brushSubtractMode = false;
    auto extra = [&e, &b](QWidget* p) {
        using namespace OptionPanelParts;
        QWidget* col = column(p);
        QVBoxLayout* l = columnLayout(col);
        QLabel* source = hint(QString(), col);
        source->setObjectName(QStringLiteral("sourceHint"));
        l->addWidget(source);
        l->addWidget(ToolPanelKit::checkbox(QStringLiteral("Aligned"), Binding<bool>::to(b.cloneAligned, &b), col));
        QLabel* aligned = hint(QString(), col);
        aligned->setObjectName(QStringLiteral("alignmentHint"));
        l->addWidget(aligned);
        QPushButton* reset = button(QStringLiteral("Reset Clone Source"), false, [&e] { BrushOps::resetCloneSource(e); }, col);
        reset->setObjectName(QStringLiteral("resetCloneSource"));
        l->addWidget(reset, 0, Qt::AlignLeft);
        // Both hint labels are created with empty text, so their wording comes only from this
        // callback. It picks the source line from whether cloneSourcePoint holds a value, and the
        // alignment line from cloneAligned.
        follow(col, {&b}, [&b, source, aligned] {
            source->setText(b.cloneSourcePoint() ? QStringLiteral("Clone source set \u2014 drag to clone.")
                                                 : QStringLiteral("Click once to set clone source, then drag to paint."));
            aligned->setText(b.cloneAligned()
                                 ? QStringLiteral("Aligned \u2014 source tracks the brush across strokes.")
                                 : QStringLiteral("Not aligned \u2014 each stroke restarts from the original source."));
        });
        return col;
    };
    // The switches go in the order mask toggle, hardness, strength, plus/minus. Only hardness and
    // strength are on here, so no mask toggle and no add/subtract pair are built.
    auto* c = new BrushChrome(app, QStringLiteral("Clone Stamp"), {false, true, true, false}, extra, parent);
    c->setObjectName(QStringLiteral("CloneStampToolPanel"));
    return c;
}
