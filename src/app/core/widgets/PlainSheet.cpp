/*
 * Building blocks for simple dialogs. frame gives a dialog a fixed width and a top-left column,
 * the label and button helpers style their parts, and trailingRow adds a right-pushed row to that
 * column. makePlaceholder combines them into a dialog with a headline, a notice line and a Close
 * button.
 */
#include "app/core/widgets/PlainSheet.h"

#include "app/core/KVTheme.h"
#include "platform/ui/TextStyle.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace PlainSheet {

// The frame shared by the plain sheets: a leading-aligned column, spacing 12, padding 20.
QVBoxLayout* frame(QDialog* d, int width) {
    auto* col = new QVBoxLayout(d);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(12);
    col->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Only the width is fixed; the height follows the content.
    d->setFixedWidth(width);
    return col;
}

QLabel* headline(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(TextStyle::font(TextRole::headline));
    return l;
}

QLabel* secondary(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(TextStyle::font(TextRole::body));
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, KVTheme::textDim());
    l->setPalette(p);
    return l;
}

QPushButton* prominent(const QString& title, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    // As the dialog's default button, it is triggered by Enter.
    b->setDefault(true);
    QPalette p = b->palette();
    p.setColor(QPalette::Button, KVTheme::accent());
    p.setColor(QPalette::ButtonText, Qt::white);
    b->setPalette(p);
    b->setMinimumWidth(72);
    return b;
}

QHBoxLayout* trailingRow(QVBoxLayout* col) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The stretch comes first, so buttons added later sit at the trailing edge.
    row->addStretch(1);
    col->addLayout(row);
    return row;
}

QDialog* makePlaceholder(const QString& title, int width, QWidget* window) {
    auto* d = new QDialog(window);
    d->setObjectName(QStringLiteral("sheet.placeholder"));
    d->setWindowTitle(title);
    auto* col = frame(d, width);
    col->addWidget(headline(title, d));
    col->addWidget(secondary(QStringLiteral("This panel is not available yet."), d));
    auto* close = prominent(QStringLiteral("Close"), d);
    // Close rejects the dialog. The dialog is parented to window, and the caller shows it.
    QObject::connect(close, &QPushButton::clicked, d, &QDialog::reject);
    trailingRow(col)->addWidget(close);
    return d;
}

}  // namespace PlainSheet
