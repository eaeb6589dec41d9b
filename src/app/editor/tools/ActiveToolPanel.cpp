#include "app/editor/tools/ActiveToolPanel.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PanelText.h"
#include "app/editor/layers/LayersLitePanel.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolRegistry.h"
#include "platform/observation/RefreshCoalescer.h"

#include <QVBoxLayout>

ActiveToolPanel::ActiveToolPanel(EditorScreen& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("ActiveToolPanel"));
    applyPanelLook(this);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(PanelText::divider(this));
    layerSlot_ = new QWidget(this);
    layerSlot_->setObjectName(QStringLiteral("layerListSlot"));
    auto* slotColumn = new QVBoxLayout(layerSlot_);
    slotColumn->setContentsMargins(0, 0, 0, 0);
    // Built once: it stays while the option panel above it is replaced.
    slotColumn->addWidget(new LayersLitePanel(app, layerSlot_));
    column_->addWidget(layerSlot_);
    column_->addStretch(1);
    rebuild();
    new RefreshCoalescer(&app, [this] { follow(); }, this);
}

QWidget* ActiveToolPanel::makeOptionPanel(EditorScreen& app, std::optional<StudioTool> tool, QWidget* parent) {
    const ToolDescriptor* d = ToolRegistry::shared().find(tool.value_or(StudioTool::paint));
    if (d && d->optionsPanel) return d->optionsPanel(app, parent);
    return makeUnbuiltToolPanel(app, title(tool.value_or(StudioTool::paint)), parent);
}

void ActiveToolPanel::follow() {
    if (built_ && shown_ == app_.activeStudioTool()) return;
    rebuild();
}

void ActiveToolPanel::rebuild() {
    if (panel_) {
        // A panel may be replaced from one of its own buttons: let that click finish first.
        panel_->hide();
        panel_->deleteLater();
    }
    shown_ = app_.activeStudioTool();
    built_ = true;
    panel_ = makeOptionPanel(app_, shown_, this);
    column_->insertWidget(0, panel_);
}

QWidget* makeToolsCategoryPanel(ImageEditorViewModel& editor, EditorScreen& app, QWidget* parent) {
    Q_UNUSED(editor);  // the same editor as app.editor; the right panel hands both to every category
    return new ActiveToolPanel(app, parent);
}
