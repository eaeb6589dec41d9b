/*
 * Builds the last row of an option panel from undo and redo icon buttons, an optional compare
 * button, a stretch and an accent-coloured Apply button with a white checkmark. The Layout value
 * decides whether compare exists and where it sits, and the owner wires every button through the
 * accessors.
 */
#include "app/core/widgets/PanelFooter.h"

#include "app/core/KVTheme.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

// Makes a 30×24 icon-only button with a 14 px icon, drawn in the theme text colour and given that
// colour at 30 % opacity as its second colour.
QPushButton* symbolButton(const QString& symbol, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setIcon(SymbolIcons::icon(symbol, KVTheme::text(), KVTheme::withOpacity(KVTheme::text(), 0.3)));
    b->setIconSize(QSize(14, 14));
    b->setFixedSize(30, 24);
    return b;
}

}  // namespace

PanelFooter::PanelFooter(Layout layout, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panelFooter"));
    QFont font = TextStyle::font(TextRole::caption);
    font.setWeight(QFont::DemiBold);
    setFont(font);

    undo_ = symbolButton(QStringLiteral("arrow.uturn.backward"), QStringLiteral("undo"), this);
    redo_ = symbolButton(QStringLiteral("arrow.uturn.forward"), QStringLiteral("redo"), this);
    // With noCompare, compare_ stays null, and neither conditional addWidget below is reached for
    // it.
    if (layout != Layout::noCompare) {
        compare_ = symbolButton(QStringLiteral("arrow.counterclockwise"), QStringLiteral("compare"), this);
    }
    apply_ = new QPushButton(QStringLiteral("Apply"), this);
    apply_->setObjectName(QStringLiteral("apply"));
    apply_->setIcon(SymbolIcons::icon(QStringLiteral("checkmark"), Qt::white, KVTheme::withOpacity(Qt::white, 0.4)));
    apply_->setIconSize(QSize(12, 12));
    QPalette p = apply_->palette();
    p.setColor(QPalette::Button, KVTheme::accent());
    p.setColor(QPalette::ButtonText, Qt::white);
    apply_->setPalette(p);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (layout == Layout::compareFirst) row->addWidget(compare_);
    row->addWidget(undo_);
    row->addWidget(redo_);
    if (layout == Layout::compareAfterRedo) row->addWidget(compare_);
    row->addStretch(1);
    row->addWidget(apply_);
}
