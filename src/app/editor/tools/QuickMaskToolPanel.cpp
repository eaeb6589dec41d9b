// Quick Mask: enters mask painting the moment it is shown; the mode line and
// button follow the editor's mode; the selection commands in its own rows.
#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/PanelText.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/SelectionOptionRows.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/selection/SelectionPart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The platform's pink, for the line that says the mask is being painted.
const QColor kPaintingPink(255, 55, 95);

// The row is added to the column before it is returned, so callers only fill it. Zero margins keep
// it flush with the other rows.
QHBoxLayout* buttonRow(QVBoxLayout* column) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    column->addLayout(row);
    return row;
}

}  // namespace

// Building the panel enters quick mask straight away and marks the tool as an effect, before any
// of its widgets exist.
QWidget* makeQuickMaskToolPanel(EditorScreen& app, QWidget* parent) {
    ImageEditorViewModel& e = *app.editor;
    SelectionOps::enterQuickMask(e);
    OptionPanelParts::showAsEffect(e, StudioTool::quickMask);
    auto extra = [&e](QWidget* p) {
        using namespace OptionPanelParts;
        using namespace SelectionOptionRows;
        SelectionPart& s = e.selection();
        QWidget* col = column(p);
        QVBoxLayout* l = columnLayout(col);
        auto* status = new QLabel(col);
        status->setObjectName(QStringLiteral("modeStatus"));
        QFont semibold = TextStyle::font(TextRole::caption);
        semibold.setWeight(QFont::DemiBold);
        status->setFont(semibold);
        l->addWidget(status);

        QHBoxLayout* modeRow = buttonRow(l);
        // The label starts empty; the follow callback below sets it to match the current mode.
        QPushButton* mode = button(QString(), true,
                                   [&e] {
                                       // The button toggles based on the editor's actual mode, not
                                       // on its label, so a stale label cannot send it the wrong
                                       // way.
                                       if (e.selection().isQuickMaskMode())
                                           SelectionOps::exitQuickMask(e);
                                       else
                                           SelectionOps::enterQuickMask(e);
                                   },
                                   col);
        mode->setObjectName(QStringLiteral("modeButton"));
        modeRow->addWidget(mode);
        QPushButton* deselect = button(QStringLiteral("Deselect"), false, [&e] { SelectionOps::deselectPixels(e); }, col);
        deselect->setObjectName(QStringLiteral("deselect"));
        // Deselect stays usable while either a selection or a mask exists.
        enableWhile(deselect, e, hasSelectionOrMask);
        modeRow->addWidget(deselect);
        modeRow->addStretch(1);

        QHBoxLayout* fillRow = buttonRow(l);
        // Each command's object name, label and operation, so the three buttons are built alike.
        struct Command {
            const char* name;
            const char* text;
            void (*call)(ImageEditorViewModel&);
        };
        for (const Command& c : {Command{"delete", "Delete", &SelectionOps::deleteSelection},
                                 Command{"fill", "Fill", &SelectionOps::fillSelectionSolid},
                                 Command{"contentAwareFill", "Content-Aware Fill",
                                         &SelectionOps::contentAwareFillSelection}}) {
            // The function pointer is copied into the lambda. c refers into a temporary list that
            // is gone once the loop ends, but the lambda outlives the loop.
            QPushButton* b = button(QString::fromLatin1(c.text), true, [&e, call = c.call] { call(e); }, col);
            b->setObjectName(QLatin1String(c.name));
            // These commands require a pixel selection, which is a stricter test than the one on
            // Deselect.
            enableWhile(b, e, hasPixelSelection);
            fillRow->addWidget(b);
        }
        fillRow->addStretch(1);
        l->addWidget(hint(QStringLiteral("Paint to mark a selection (like Pixelmund Q). Brush\u2212 erases the mask. "
                                         "Exit converts mask \u2192 selection for Fill / Delete."),
                          col));
        // Follows only the selection part. The status text, its colour and the button label all
        // come from one isQuickMaskMode read.
        follow(col, {&s}, [&s, status, mode] {
            const bool painting = s.isQuickMaskMode();
            status->setText(painting ? QStringLiteral("Painting mask (ruby overlay)")
                                     : QStringLiteral("Not in Quick Mask"));
            // Pink while painting; otherwise the theme's dim text colour.
            PanelText::setColor(status, painting ? kPaintingPink : KVTheme::textDim());
            mode->setText(painting ? QStringLiteral("Exit \u2192 Selection") : QStringLiteral("Enter Quick Mask"));
        });
        return col;
    };
    auto* c = new BrushChrome(app, QStringLiteral("Quick Mask"), {false, true, true, true}, extra, parent);
    c->setObjectName(QStringLiteral("QuickMaskToolPanel"));
    return c;
}
