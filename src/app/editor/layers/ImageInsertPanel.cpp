/*
 * Builds the IMAGE panel: a header, a caption, an accent button that adds an image layer from a
 * file, and a button that runs the new-blank-canvas command through the command registry. Only the
 * insert button depends on editor state, and refresh keeps its enabled flag matched to whether the
 * editor has a document.
 */
#include "app/editor/layers/ImageInsertPanel.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/core/registry/AppRegistries.h"
#include "app/core/registry/CommandIDs.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ImageInsertPanel::ImageInsertPanel(EditorScreen& appModel, QWidget* parent)
    : QWidget(parent), screen_(appModel), editor_(*appModel.editor) {
    setObjectName(QStringLiteral("ImageInsertPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    column->addWidget(PanelStyle::header(QStringLiteral("IMAGE"), this));
    QLabel* hint = PanelStyle::label(QStringLiteral("Place another photo onto the canvas (centered)."), TextRole::caption2,
                                     this, KVTheme::textDim());
    hint->setWordWrap(true);
    column->addWidget(hint);

    insert_ = PanelStyle::accentButton(QStringLiteral("Insert Image\u2026"), this, QStringLiteral("photo.badge.plus"));
    // Object names give each button a fixed name that findChild can look up.
    insert_->setObjectName(QStringLiteral("image.insert"));
    column->addWidget(insert_);
    // The layer is added by LayerOps on the editor; the panel keeps no state about it.
    connect(insert_, &QPushButton::clicked, this, [this] { LayerOps::addImageLayerFromFile(editor_); });

    blank_ = PanelStyle::button(QStringLiteral("New Blank Canvas"), this);
    blank_->setObjectName(QStringLiteral("image.blankCanvas"));
    column->addWidget(blank_, 0, Qt::AlignLeft);
    // The menu's command: it asks about unsaved edits before the photo goes.
    connect(blank_, &QPushButton::clicked, this,
            [this] { screen_.registries.commands.run(CommandID::newBlankCanvas); });
    column->addStretch(1);

    // refresh is handed to a RefreshCoalescer on editor_ and is also run once here, so the button
    // starts in the right state before any change arrives.
    new RefreshCoalescer(&editor_, [this] { refresh(); }, this);
    refresh();
}

// The blank-canvas button is never disabled here; only inserting needs an open document.
void ImageInsertPanel::refresh() { insert_->setEnabled(editor_.hasDocument()); }
