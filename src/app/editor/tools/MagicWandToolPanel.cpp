// Magic Wand: how a click grows the selection (tolerance, contiguous,
// anti-alias), the feather, and the selection rows without Invert.
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/SelectionOptionRows.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolPanelKit.h"

#include "app/core/widgets/CaptionCheckBox.h"
#include "app/editor/selection/SelectionPart.h"
#include <QPushButton>
#include <QLabel>
#include <QCheckBox>
#include <QVBoxLayout>

// The wand's three settings come first, each bound to a field of the selection part with that part
// as the change source, then the selection rows shared with Lasso and Marquee, then a hint.
QWidget* makeMagicWandToolPanel(EditorScreen& app, QWidget* parent) {
    ImageEditorViewModel& e = *app.editor;
    auto extra = [&e](QWidget* p) {
        using namespace OptionPanelParts;
        SelectionPart& s = e.selection();
        QWidget* col = column(p);
        QVBoxLayout* l = columnLayout(col);
        // Range 0 to 100 with no unit; the read-out truncates, so 37.8 shows as "37".
        QWidget* tolerance = sliderRow(QStringLiteral("Tolerance"), Binding<double>::to(s.magicWandTolerance, &s), 0, 100,
                                       QString(), col);
        tolerance->setObjectName(QStringLiteral("toleranceRow"));
        l->addWidget(tolerance);
        QCheckBox* contiguous =
            ToolPanelKit::checkbox(QStringLiteral("Contiguous"), Binding<bool>::to(s.magicWandContiguous, &s), col);
        contiguous->setObjectName(QStringLiteral("contiguous"));
        l->addWidget(contiguous);
        QCheckBox* antiAlias = ToolPanelKit::checkbox(QStringLiteral("Anti-alias (Smooth Edges)"),
                                                      Binding<bool>::to(s.magicWandAntiAlias, &s), col);
        antiAlias->setObjectName(QStringLiteral("antiAlias"));
        l->addWidget(antiAlias);
        l->addWidget(SelectionOptionRows::featherRow(e, col));
        l->addWidget(SelectionOptionRows::selectionActionRow(e, col));
        l->addWidget(SelectionOptionRows::contentAwareFillButton(e, col), 0, Qt::AlignLeft);
        // false here, where Lasso and Marquee pass true.
        l->addWidget(SelectionOptionRows::selectRow(e, false, col));
        l->addWidget(hint(QStringLiteral("Click on the photo to grow a selection from matching colors (same tolerance "
                                         "idea as Paint Bucket). Then Delete or Content-Aware Fill."),
                          col));
        return col;
    };
    // All four chrome switches off, so the column above is the whole body.
    auto* c = new BrushChrome(app, QStringLiteral("Magic Wand"), {false, false, false, false}, extra, parent);
    c->setObjectName(QStringLiteral("MagicWandToolPanel"));
    return c;
}
