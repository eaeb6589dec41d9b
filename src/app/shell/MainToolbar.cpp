/*
 * Builds the main toolbar: buttons for registered commands, and a three-segment view-mode picker.
 * Every button and segment runs its command through the command registry rather than changing
 * state itself. refresh then brings each button's enabled state, and the picker's checked segment,
 * in line with the shown module and the editor. Three coalescers call refresh when the root state,
 * the editor or the editor screen changes. The constructor also calls it once, for the state at
 * start.
 */
#include "app/shell/MainToolbar.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/core/registry/AppRegistries.h"
#include "app/core/registry/CommandIDs.h"
#include "app/core/registry/CommandModules.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

// The picker's segments, in order; their ids are the view modes' values.
const std::pair<CanvasViewMode, const char*> kModeCommands[] = {
    {CanvasViewMode::fit, CommandID::viewFit},
    {CanvasViewMode::fill, CommandID::viewFill},
    {CanvasViewMode::actual, CommandID::viewActual},
};

}  // namespace

// The id must be registered. An empty label takes the command's button title, which also becomes
// the action's object name and tooltip. The action and its command are recorded so refresh can
// enable the button later.
QAction* MainToolbar::commandButton(const char* id, const QString& label) {
    const Command* command = appModel_.registries().commands.find(id);
    Q_ASSERT(command);
    const QString title = label.isEmpty() ? command->buttonTitle() : label;
    auto* a = addAction(SymbolIcons::icon(command->symbol, KVTheme::text(), KVTheme::textDim()), title);
    a->setObjectName(title);
    a->setToolTip(title);
    connect(a, &QAction::triggered, this, [this, id] { appModel_.registries().commands.run(id); });
    commandActions_.emplace_back(a, command);
    return a;
}

MainToolbar::MainToolbar(AppViewModel& appModel, QWidget* parent)
    : QToolBar(parent), appModel_(appModel) {
    setObjectName(QStringLiteral("MainToolbar"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setMovable(false);

    // navigation
    open_ = commandButton(CommandID::openImage);
    save_ = commandButton(CommandID::save);
    export_ = commandButton(CommandID::exportImage);
    addSeparator();

    // principal: the view-mode picker, a segmented control no wider than 220
    picker_ = new QWidget(this);
    picker_->setObjectName(QStringLiteral("View Mode"));
    picker_->setAccessibleName(QStringLiteral("View Mode"));
    picker_->setMaximumWidth(220);
    auto* segs = new QHBoxLayout(picker_);
    segs->setContentsMargins(0, 0, 0, 0);
    segs->setSpacing(0);
    // A checked segment takes the accent background. %3 (the dim text colour) serves both as the
    // border and as the text of a disabled segment.
    picker_->setStyleSheet(
        QStringLiteral("QToolButton { padding: 2px 10px; background: %1; color: %2; border: 1px solid %3; }"
                       "QToolButton:checked { background: %4; color: white; }"
                       "QToolButton:disabled { color: %3; }")
            .arg(KVTheme::panel().name(), KVTheme::text().name(QColor::HexRgb), KVTheme::textDim().name(QColor::HexRgb),
                 KVTheme::accent().name()));
    modes_ = new QButtonGroup(picker_);
    modes_->setExclusive(true);
    // Each button's group id is its mode's value, so refresh and viewModeButton find it with
    // modes_->button(int(mode)).
    for (const auto& [mode, id] : kModeCommands) {
        auto* b = new QToolButton(picker_);
        b->setText(appModel_.registries().commands.find(id)->title);
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        modes_->addButton(b, int(mode));
        segs->addWidget(b);
    }
    // A click only runs the matching command; the segment stays checked because refresh re-checks
    // the button of whatever mode the editor screen then holds.
    connect(modes_, &QButtonGroup::idClicked, this, [this](int mode) {
        for (const auto& [m, id] : kModeCommands)
            if (int(m) == mode) appModel_.registries().commands.run(id);
    });
    addWidget(picker_);
    addSeparator();

    // primary actions
    rotateLeft_ = commandButton(CommandID::rotateLeft);
    undo_ = commandButton(CommandID::undo);
    redo_ = commandButton(CommandID::redo);
    inspector_ = commandButton(CommandID::toggleInspector, QStringLiteral("Inspector"));

    new RefreshCoalescer(&appModel_, [this] { refresh(); }, this);
    new RefreshCoalescer(appModel_.editor.get(), [this] { refresh(); }, this);
    new RefreshCoalescer(&appModel_.editorScreen(), [this] { refresh(); }, this);
    refresh();
}

// The argument is a mode value, not a position, since the group's ids are mode values.
QAbstractButton* MainToolbar::viewModeButton(int index) const { return modes_->button(index); }

void MainToolbar::refresh() {
    const AppModule shown = appModel_.selectedModule();
    for (const auto& [action, command] : commandActions_)
        action->setEnabled(CommandModules::actsIn(command->id, shown) && command->isEnabled());
    // The whole picker follows the viewFit command's scope and enabled state, standing for all
    // three modes.
    picker_->setEnabled(CommandModules::actsIn(CommandID::viewFit, shown) &&
                        appModel_.registries().commands.find(CommandID::viewFit)->isEnabled());
    // A mode value with no button leaves the segments as they are; otherwise the exclusive group
    // unchecks the rest.
    if (QAbstractButton* b = modes_->button(int(appModel_.editorScreen().canvasViewMode.get()))) b->setChecked(true);
}
