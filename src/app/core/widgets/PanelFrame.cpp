/*
 * Builds the option panel frame as one zero-margin column: an optional header, then a padded body
 * widget that callers fill through add and addRow, then a stretch that keeps the body at the top.
 * setHeader replaces the header later, inserting it at index 0.
 */
#include "app/core/widgets/PanelFrame.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/DarkAppearance.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Starts from the dark palette and replaces only the window colour; autofill makes that colour
// actually paint.
void applyPanelLook(QWidget* w) {
    QPalette p = DarkAppearance::palette();
    p.setColor(QPalette::Window, KVTheme::panel());
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void applyPageLook(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, KVTheme::bg());
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

PanelFrame::PanelFrame(QWidget* header, QWidget* parent) : QWidget(parent), header_(header) {
    applyPanelLook(this);
    auto* col = column_ = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (header) col->addWidget(header);
    bodyWidget_ = new QWidget(this);
    bodyWidget_->setObjectName(QStringLiteral("panelBody"));
    body_ = new QVBoxLayout(bodyWidget_);
    body_->setContentsMargins(12, 12, 12, 12);
    body_->setSpacing(12);
    col->addWidget(bodyWidget_);
    col->addStretch(1);
}

QHBoxLayout* PanelFrame::addRow(int spacing) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    body_->addLayout(row);
    return row;
}

void PanelFrame::add(QWidget* w) { body_->addWidget(w); }

// Passing null only removes the current header and schedules its deletion.
void PanelFrame::setHeader(QWidget* header) {
    if (header_) {
        column_->removeWidget(header_);
        header_->deleteLater();
    }
    header_ = header;
    if (header) column_->insertWidget(0, header);
}
