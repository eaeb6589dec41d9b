/*
 * Builds the option rows the selection tool panels share: a feather slider, a Delete/Fill/Copy
 * row, a content-aware fill button and a Select All/Deselect/Invert row. Each button runs one
 * SelectionOps command on the editor it was built with. enableWhile ties a button's enabled state
 * to a test function that OptionPanelParts::follow re-runs whenever the selection part changes.
 * The private helpers row and command make an unmargined horizontal row and add named buttons to
 * it.
 */
#include "app/editor/tools/SelectionOptionRows.h"

#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/selection/SelectionPart.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace SelectionOptionRows {

using OptionPanelParts::button;

bool hasPixelSelection(const ImageEditorViewModel& editor) { return SelectionOps::hasPixelSelection(editor); }

bool hasSelectionMask(const ImageEditorViewModel& editor) {
    // A mask counts as soon as the optional image holds a value; the selection rectangle is not
    // consulted.
    return editor.selection().selectionMaskCIImage().has_value();
}

bool hasSelectionOrMask(const ImageEditorViewModel& e) { return hasPixelSelection(e) || hasSelectionMask(e); }

namespace {

QWidget* row(QWidget* parent, int spacing) {
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    // A negative spacing leaves the layout's default spacing; selectRow passes -1 for this.
    if (spacing >= 0) l->setSpacing(spacing);
    return w;
}

// The click lambda captures the editor by reference, so the editor must outlive the button. A null
// test leaves the button always enabled, as Select All is.
QPushButton* command(QWidget* row, const char* name, const QString& text, bool semibold, ImageEditorViewModel& e,
                     void (*call)(ImageEditorViewModel&), bool (*test)(const ImageEditorViewModel&)) {
    QPushButton* b = button(text, semibold, [&e, call] { call(e); }, row);
    b->setObjectName(QLatin1String(name));
    if (test) enableWhile(b, e, test);
    // The cast holds only for rows made by row(), whose layout is a QHBoxLayout.
    static_cast<QHBoxLayout*>(row->layout())->addWidget(b);
    return b;
}

}  // namespace

void enableWhile(QPushButton* b, ImageEditorViewModel& e, bool (*test)(const ImageEditorViewModel&)) {
    // Only the selection part is watched, so a test that reads other editor state is not re-run
    // when that state changes.
    OptionPanelParts::follow(b, {&e.selection()}, [b, &e, test] { b->setEnabled(test(e)); });
}

QWidget* featherRow(ImageEditorViewModel& editor, QWidget* parent) {
    SelectionPart& s = editor.selection();
    // Binds the slider to selectionFeather, with the selection part as the object to watch, over 0
    // to 80 with a " px" suffix.
    QWidget* w = OptionPanelParts::sliderRow(QStringLiteral("Feather"), Binding<double>::to(s.selectionFeather, &s), 0,
                                             80, QStringLiteral(" px"), parent);
    w->setObjectName(QStringLiteral("featherRow"));
    return w;
}

QWidget* selectionActionRow(ImageEditorViewModel& e, QWidget* parent) {
    QWidget* r = row(parent, 8);
    r->setObjectName(QStringLiteral("selectionActionRow"));
    command(r, "delete", QStringLiteral("Delete"), true, e, &SelectionOps::deleteSelection, hasPixelSelection);
    command(r, "fill", QStringLiteral("Fill"), true, e, &SelectionOps::fillSelectionSolid, hasPixelSelection);
    command(r, "copy", QStringLiteral("Copy"), true, e, &SelectionOps::copySelectionToClipboard,
            hasPixelSelection);
    // The trailing stretch keeps the buttons packed to the left.
    static_cast<QHBoxLayout*>(r->layout())->addStretch(1);
    return r;
}

QPushButton* contentAwareFillButton(ImageEditorViewModel& e, QWidget* parent) {
    QPushButton* b = button(QStringLiteral("Content-Aware Fill"), true, [&e] { SelectionOps::contentAwareFillSelection(e); }, parent);
    b->setObjectName(QStringLiteral("contentAwareFill"));
    enableWhile(b, e, hasPixelSelection);
    return b;
}

QWidget* selectRow(ImageEditorViewModel& e, bool showInvert, QWidget* parent) {
    QWidget* r = row(parent, -1);
    r->setObjectName(QStringLiteral("selectRow"));
    command(r, "selectAll", QStringLiteral("Select All"), false, e, &SelectionOps::selectAllPixels, nullptr);
    command(r, "deselect", QStringLiteral("Deselect"), false, e, &SelectionOps::deselectPixels,
            hasPixelSelection);
    // Invert is added only when asked for. It uses the wider test, so a mask with no pixel
    // rectangle still enables it.
    if (showInvert)
        command(r, "invert", QStringLiteral("Invert"), false, e, &SelectionOps::invertPixelSelection,
                hasSelectionOrMask);
    static_cast<QHBoxLayout*>(r->layout())->addStretch(1);
    return r;
}

}  // namespace SelectionOptionRows
