/*
 * Dresses a dialog as a sheet and returns the dialog with its column. It applies the panel look,
 * sets the window title and size, then adds a 16-padded, top-aligned layout whose first row is the
 * headline when there is a title.
 */
#include "app/core/widgets/SheetFrame.h"

#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PanelText.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

SheetFrame SheetFrame::make(QDialog* dialog, const QString& title, QSize size, int spacing, const QString& windowTitle) {
    applyPanelLook(dialog);
    // With no separate window title, the headline text is used as the window title.
    dialog->setWindowTitle(windowTitle.isEmpty() ? title : windowTitle);
    // A height of zero or less fixes only the width, leaving the height to the layout.
    if (size.height() > 0)
        dialog->setFixedSize(size);
    else
        dialog->setFixedWidth(size.width());
    auto* col = new QVBoxLayout(dialog);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(spacing);
    col->setAlignment(Qt::AlignTop);
    if (!title.isEmpty()) col->addWidget(PanelText::headline(title, dialog));
    return {dialog, col};
}
