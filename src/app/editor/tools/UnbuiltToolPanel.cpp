/*
 * Builds a placeholder options panel: the standard tool panel frame with the given title, holding
 * a single hint that says the tool's options are not available yet. The frame is returned to the
 * caller as a plain widget.
 */
#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PanelText.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolPanelKit.h"

#include <QLabel>

QWidget* makeUnbuiltToolPanel(EditorScreen& app, const QString& title, QWidget* parent) {
    PanelFrame* f = ToolPanelKit::frame(app, title, parent);
    f->setObjectName(QStringLiteral("UnbuiltToolPanel"));
    QLabel* note = PanelText::hint(title + QStringLiteral(" options are not available yet"), f->bodyWidget());
    note->setObjectName(QStringLiteral("notAvailable"));
    f->add(note);
    return f;
}
