// Patch: the description, the one-shot patch of a marquee selection (enabled
// by the same selection test as its hint), and a way to drop the clone
// source while one is set. Clears the subtract flag on show, as Clone Stamp.
#include "app/editor/session/EditorScreen.h"
#include "app/editor/brush/BrushOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Clears the subtract mode every time this panel is built, before any widgets exist. The extra
// column holds the description, the patch command, its hint and the clear-source button.
QWidget* makePatchToolPanel(EditorScreen& app, QWidget* parent) {
    ImageEditorViewModel& e = *app.editor;
    BrushPart& b = e.brush();
    b.brushSubtractMode = false;
    // The lambda captures e and b by reference; they must outlive the column it builds.
    auto extra = [&e, &b](QWidget* p) {
        using namespace OptionPanelParts;
        QWidget* col = column(p);
        QVBoxLayout* l = columnLayout(col);
        QLabel* about = hint(QStringLiteral("Pixelmund-style Patch: drag to sample a nearby source into the tip, or "
                                            "marquee a region and Apply Patch Selection."),
                             col);
        about->setObjectName(QStringLiteral("description"));
        l->addWidget(about);
        QPushButton* apply =
            button(QStringLiteral("Apply Patch Selection"), true, [&e] { SelectionOps::applyPatchSelection(e); }, col);
        apply->setObjectName(QStringLiteral("applyPatchSelection"));
        l->addWidget(apply, 0, Qt::AlignLeft);
        // Its text starts empty and is set by the follow callback below.
        QLabel* selectionHint = hint(QString(), col);
        selectionHint->setObjectName(QStringLiteral("selectionHint"));
        l->addWidget(selectionHint);
        QPushButton* clear = button(QStringLiteral("Clear Patch Source"), false, [&e] { BrushOps::resetCloneSource(e); }, col);
        clear->setObjectName(QStringLiteral("clearPatchSource"));
        l->addWidget(clear, 0, Qt::AlignLeft);
        // Reruns whenever the brush or the selection changes. The button's enabled state and the
        // hint text both come from the same hasPixelSelection result, so they cannot disagree.
        // Clear is shown only while a clone source point is set.
        follow(col, {&b, &e.selection()}, [&e, &b, apply, selectionHint, clear] {
            const bool ready = SelectionOps::hasPixelSelection(e);
            apply->setEnabled(ready);
            selectionHint->setText(
                ready ? QStringLiteral("Selection ready \u2014 Apply Patch Selection blends neighbor texture into it.")
                      : QStringLiteral("Optional: use Marquee first, then return here to patch the selection."));
            clear->setVisible(b.cloneSourcePoint().has_value());
        });
        return col;
    };
    auto* c = new BrushChrome(app, QStringLiteral("Patch"), {false, true, true, false}, extra, parent);
    // The object name lets tests find this panel.
    c->setObjectName(QStringLiteral("PatchToolPanel"));
    return c;
}
