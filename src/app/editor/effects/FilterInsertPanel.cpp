/*
 * A panel of one-tap artistic filter buttons. The constructor stacks a header, a wrapping hint and
 * a two-column grid with one button per name in filters(). A click calls tapFilter with that
 * button's name, which runs the effect of that name on the editor and then records the name as a
 * macro step. buttons_ keeps the buttons in display order.
 */
#include "app/editor/effects/FilterInsertPanel.h"
#include "app/core/widgets/ButtonLook.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/effects/EffectOperations.h"
#include "app/editor/effects/MacroOperations.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Built once; this order is the grid order, filled left to right, two per row.
const QStringList& FilterInsertPanel::filters() {
    static const QStringList names = {
        QStringLiteral("Threshold"),    QStringLiteral("Posterize"),         QStringLiteral("Newsprint"),
        QStringLiteral("Stippling"),    QStringLiteral("Mosaic"),            QStringLiteral("Kaleidoscope"),
        QStringLiteral("Frosted Glass"), QStringLiteral("Stained Glass"),    QStringLiteral("Chrome"),
        QStringLiteral("Noir"),         QStringLiteral("Watercolor Pencil"), QStringLiteral("Colored Pencil"),
        QStringLiteral("Edge"),         QStringLiteral("Emboss"),
    };
    return names;
}

// appModel.editor is dereferenced here, so it must be set before the panel is built; the panel
// keeps that reference for its whole life.
FilterInsertPanel::FilterInsertPanel(EditorScreen& appModel, QWidget* parent)
    : QWidget(parent), editor_(*appModel.editor) {
    setObjectName(QStringLiteral("FilterInsertPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    column->addWidget(PanelStyle::header(QStringLiteral("FILTER"), this));
    QLabel* hint = PanelStyle::label(QStringLiteral("Insert-style artistic filters — each changes the photo."),
                                     TextRole::caption2, this, KVTheme::textDim());
    hint->setWordWrap(true);
    column->addWidget(hint);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    QFont font = TextStyle::font(TextRole::caption2);
    font.setWeight(QFont::DemiBold);
    // One style sheet for every button: white at 7 % opacity, 15 % while pressed, text in the
    // theme colour, with ButtonLook's disabled rule appended at the end.
    const QString look = QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                                        " padding: 8px 2px; }"
                                        " QPushButton:pressed { background: %3; }")
                             .arg(PanelStyle::rgba(KVTheme::withOpacity(Qt::white, 0.07)),
                                  PanelStyle::rgba(KVTheme::text()),
                                  PanelStyle::rgba(KVTheme::withOpacity(Qt::white, 0.15))) +
                         ButtonLook::disabledRule();
    // Fourteen names fill seven rows. Index i goes to row i / 2, column i % 2, so "Kaleidoscope"
    // (index 5) lands at row 2, column 1.
    for (int i = 0; i < filters().size(); ++i) {
        const QString name = filters()[i];
        auto* b = new QPushButton(name, this);
        // Object names such as "filter.Mosaic" let a button be looked up by its filter name.
        b->setObjectName(QStringLiteral("filter.") + name);
        // Without this, a button in a dialog could become the default one and fire on Enter.
        b->setAutoDefault(false);
        b->setFont(font);
        b->setStyleSheet(look);
        b->setMinimumWidth(10);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The name is captured by value, so each lambda keeps its own copy after the loop moves
        // on.
        connect(b, &QPushButton::clicked, this, [this, name] { tapFilter(name); });
        grid->addWidget(b, i / 2, i % 2);
        buttons_.push_back(b);
    }
    column->addLayout(grid);
    column->addStretch(1);
}

// No checks here: whatever name arrives goes to both calls unchanged, and the effect runs first.
void FilterInsertPanel::tapFilter(const QString& name) {
    EffectOps::applyEditEffect(editor_, name);
    // Recorded whether or not the effect could run, so a macro replays the taps.
    MacroOps::recordMacroStep(editor_, name);
}
