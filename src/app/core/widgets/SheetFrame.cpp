#include "app/core/widgets/SheetFrame.h"

#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PanelText.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

SheetFrame SheetFrame::make(QDialog* dialog, const QString& title, QSize size, int spacing) {
    applyPanelLook(dialog);
    dialog->setWindowTitle(title);
    if (size.height() > 0)
        dialog->setFixedSize(size);
    else
        dialog->setFixedWidth(size.width());
    auto* col = new QVBoxLayout(dialog);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(spacing);
    col->setAlignment(Qt::AlignTop);
    col->addWidget(PanelText::headline(title, dialog));
    return {dialog, col};
}
