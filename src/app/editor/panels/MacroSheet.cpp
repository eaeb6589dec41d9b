/*
 * Builds the Save Macro dialog on top of shared panel state. The name field writes each edit into
 * state_.macroName, while the steps label and the Save button follow the effects part's pending
 * macro steps. Both buttons close the sheet by clearing state_.showMacroSheet. Save first runs the
 * saveMacro command with the current name.
 */
#include "app/editor/panels/MacroSheet.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/panels/EditPanelState.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/effects/EffectCommandIDs.h"
#include "app/core/registry/AppRegistries.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/effects/EffectsPart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

MacroSheet::MacroSheet(EditPanelState& state, EditorScreen& screen, QWidget* parent)
    : QDialog(parent), state_(state), screen_(screen), editor_(*screen.editor) {
    setObjectName(QStringLiteral("sheet.saveMacro"));
    setWindowTitle(QStringLiteral("Save Macro"));
    setPalette(DarkAppearance::palette());
    setFixedWidth(360);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->addWidget(PanelStyle::label(QStringLiteral("Save Macro"), TextRole::headline, this));
    name_ = new QLineEdit(this);
    name_->setPlaceholderText(QStringLiteral("Name"));
    // Starts from the stored name, so reopening the sheet shows the text typed last time.
    name_->setText(state_.macroName.get());
    // textEdited fires only for user edits, so the setText above does not write back into the
    // state.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.macroName = t; });
    column->addWidget(name_);
    steps_ = PanelStyle::label(QString(), TextRole::caption, this, KVTheme::textDim());
    steps_->setWordWrap(true);
    column->addWidget(steps_);
    auto* row = new QHBoxLayout;
    QPushButton* cancel = PanelStyle::button(QStringLiteral("Cancel"), this);
    save_ = PanelStyle::accentButton(QStringLiteral("Save"), this);
    row->addWidget(cancel);
    row->addStretch(1);
    row->addWidget(save_);
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, [this] { state_.showMacroSheet = false; });
    connect(save_, &QPushButton::clicked, this, [this] {
        screen_.registries.commands.run(EffectCommandID::saveMacro, {.item = state_.macroName.get()});
        state_.showMacroSheet = false;
    });
    // Re-reads the steps whenever the effects part changes, so the list and the Save button stay
    // current while the sheet is open.
    connect(&editor_.effects(), &ObservableObject::changed, this, &MacroSheet::refresh);
    refresh();
}

void MacroSheet::refresh() {
    const QStringList steps = editor_.effects().pendingMacroSteps.get();
    steps_->setText(QStringLiteral("Steps: ") + steps.join(QStringLiteral(" → ")));
    // Save is disabled while there are no recorded steps. An empty name does not disable it.
    save_->setEnabled(!steps.isEmpty());
}
