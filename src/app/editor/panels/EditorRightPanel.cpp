/*
 * Builds the editor's right-hand column: a scroll area holding the current category panel, a 1 px
 * divider, and the shared footer of four buttons. A RefreshCoalescer calls refresh() when the
 * editor changes. refresh() replaces the category panel when the screen's category differs from
 * shown_. It also enables Reset only when the adjustments differ from their defaults, and Apply
 * only when there is a document. The footer actions only write to the editor view model or the
 * screen; the button states then follow on the next refresh.
 */
#include "app/editor/panels/EditorRightPanel.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/panels/EditorCategoryPanels.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "app/editor/looks/LookOperations.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

EditorRightPanel::EditorRightPanel(EditorScreen& appModel, QWidget* parent) : QWidget(parent), appModel_(appModel) {
    setObjectName(QStringLiteral("EditorRightPanel"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, KVTheme::panel());
    pal.setColor(QPalette::WindowText, KVTheme::text());
    setPalette(pal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("rightPanelScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A vertical bar that is always on keeps the panel's content width constant whether or not the
    // content overflows.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(scroll_, 1);

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, KVTheme::withOpacity(Qt::white, 0.08));
    divider->setPalette(dp);
    column->addWidget(divider);

    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("rightPanelFooter"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    QFont f = TextStyle::font(TextRole::caption);
    f.setWeight(QFont::DemiBold);
    compare_ = PanelStyle::button(QStringLiteral("Compare"), footer);
    reset_ = PanelStyle::button(QStringLiteral("Reset"), footer);
    cancel_ = PanelStyle::button(QStringLiteral("Cancel"), footer, QStringLiteral("xmark"));
    apply_ = PanelStyle::accentButton(QStringLiteral("Apply"), footer, QStringLiteral("checkmark"));
    // The style's 80-pixel minimum would push four buttons past the panel's width.
    for (QPushButton* b : {compare_, reset_, cancel_, apply_}) {
        b->setFont(f);
        b->setMinimumWidth(10);
    }
    compare_->setObjectName(QStringLiteral("footer.compare"));
    reset_->setObjectName(QStringLiteral("footer.reset"));
    cancel_->setObjectName(QStringLiteral("footer.cancel"));
    apply_->setObjectName(QStringLiteral("footer.apply"));
    row->addWidget(compare_);
    row->addWidget(reset_);
    row->addWidget(cancel_);
    // The stretch pushes Apply to the right edge, away from the other three buttons.
    row->addStretch(1);
    row->addWidget(apply_);
    column->addWidget(footer);

    connect(compare_, &QPushButton::clicked, this, &EditorRightPanel::toggleCompare);
    connect(reset_, &QPushButton::clicked, this, &EditorRightPanel::resetAdjustments);
    connect(cancel_, &QPushButton::clicked, this, &EditorRightPanel::cancelAdjustments);
    connect(apply_, &QPushButton::clicked, this, &EditorRightPanel::applyAdjustments);

    // The panel is built before the first refresh, so that refresh finds shown_ already matching
    // and does not build it a second time.
    showCategory(appModel_.editorCategory.get());
    // The coalescer is parented to this panel and watches the editor view model. The explicit
    // refresh below sets the initial button states.
    auto* coalescer = new RefreshCoalescer(&appModel_, [this] { refresh(); }, this);
    coalescer->observe(appModel_.editor);
    refresh();
}

void EditorRightPanel::showCategory(EditorCategory category) {
    // A fresh panel each time: its view state (tabs, snapshots, dialog values) starts anew.
    shown_ = category;
    // takeWidget gives up ownership of the old panel. deleteLater keeps it alive until control
    // returns to the event loop, so a call that started inside the old panel can finish.
    if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
    // The panel is created without a parent; setWidget then reparents it under the scroll area,
    // which owns it from then on.
    panel_ = EditorCategoryPanels::make(category, appModel_, nullptr);
    scroll_->setWidget(panel_);
}

void EditorRightPanel::refresh() {
    if (appModel_.editorCategory.get() != shown_) showCategory(appModel_.editorCategory.get());
    const ImageEditorViewModel& editor = *appModel_.editor;
    // Reset is disabled while the adjustments equal ColorAdjustments::defaultValue(), for example
    // right after a reset.
    reset_->setEnabled(!(editor.adjustments.get() == ColorAdjustments::defaultValue()));
    apply_->setEnabled(editor.hasDocument());
}

void EditorRightPanel::toggleCompare() { appModel_.compareOriginal = !appModel_.compareOriginal.get(); }

void EditorRightPanel::resetAdjustments() {
    ImageEditorViewModel& editor = *appModel_.editor;
    if (!editor.hasDocument()) return;
    // History is pushed before the overwrite, so an undo can bring back the values that were just
    // cleared.
    editor.pushAdjustmentHistory();
    editor.adjustments = ColorAdjustments::defaultValue();
}

void EditorRightPanel::cancelAdjustments() {
    ImageEditorViewModel& editor = *appModel_.editor;
    if (editor.hasDocument()) {
        editor.pushAdjustmentHistory();
        editor.adjustments = ColorAdjustments::defaultValue();
    }
    // Unlike Reset, Cancel sets the status text even when no document is open.
    editor.statusText = QStringLiteral("Canceled COLOR changes");
}

void EditorRightPanel::applyAdjustments() {
    // The figure-free render: live figures stay live and are not drawn twice.
    LookOps::bakeLiveAdjustments(*appModel_.editor);
}
