/*
 * Builds the strip across the top of the main window: one module button per module, a stretch, a
 * dimmed title label and a gear button that calls AppActions::showSettingsWindow, all over a
 * panel2 fill. Clicking a module button writes that module into the bound selection. The
 * selection's changed signal runs refresh, which restyles the buttons so that only the current
 * module's button carries the selected look; buttons_ maps each module to its button for that
 * restyling and for buttonFor.
 */
#include "app/shell/TopModuleBar.h"

#include "app/core/AppActions.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/SymbolButton.h"
#include "platform/ui/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

// Selected buttons get the accent color, a 12% accent tint and an accent underline; unselected
// ones get the dim text color and invalid colors for background and underline, which refresh uses
// to tell the two states apart.
SymbolButton::Style moduleStyle(bool selected) {
    return {.symbolSize = 18,
            .titleFont = TextStyle::system(10, QFont::DemiBold),
            .spacing = 4,
            .minWidth = 72,
            .padH = 4,
            .padV = 10,
            .color = selected ? KVTheme::accent() : KVTheme::textDim(),
            .background = selected ? KVTheme::withOpacity(KVTheme::accent(), 0.12) : QColor(),
            .underline = selected ? KVTheme::accent() : QColor()};
}

}  // namespace

TopModuleBar::TopModuleBar(Binding<AppModule> selection, QWidget* parent)
    : QWidget(parent), selection_(std::move(selection)) {
    setObjectName(QStringLiteral("TopModuleBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(0);

    for (AppModule m : allCases<AppModule>()) {
        auto* b = new SymbolButton(systemImage(m), title(m), moduleStyle(false), this);
        b->setObjectName(QStringLiteral("module.") + rawValue(m));
        b->setToolTip(title(m));
        connect(b, &QAbstractButton::clicked, this, [this, m] { selection_.set(m); });
        row->addWidget(b, 0, Qt::AlignVCenter);
        buttons_[m] = b;
    }
    row->addStretch(1);

    auto* product = new QLabel(QStringLiteral("Quilmar Studio"), this);
    product->setObjectName(QStringLiteral("productTitle"));
    product->setFont(TextStyle::system(12, QFont::Bold, true));
    QPalette pal = product->palette();
    pal.setColor(QPalette::WindowText, KVTheme::textDim());
    product->setPalette(pal);
    row->addWidget(product, 0, Qt::AlignVCenter);

    gear_ = new SymbolButton(QStringLiteral("gearshape"), QString(), SymbolButton::iconOnly(16, 10, KVTheme::textDim()), this);
    gear_->setObjectName(QStringLiteral("gear"));
    gear_->setToolTip(QStringLiteral("Settings"));
    connect(gear_, &QAbstractButton::clicked, this, [] { AppActions::showSettingsWindow(); });
    row->addWidget(gear_, 0, Qt::AlignVCenter);

    // Without a source the bar is styled once and does not follow later changes to the selection.
    if (selection_.source) connect(selection_.source, &ObservableObject::changed, this, &TopModuleBar::refresh);
    refresh();
}

SymbolButton* TopModuleBar::buttonFor(AppModule module) const {
    auto it = buttons_.find(module);
    return it == buttons_.end() ? nullptr : it->second;
}

void TopModuleBar::refresh() {
    const AppModule current = selection_.get();
    for (auto& [m, b] : buttons_) {
        const bool sel = m == current;
        // Only the selected style has a valid underline color, so its validity shows the button's
        // current state; setStyle runs only for buttons whose state is wrong, which after a change
        // are the old and the new module.
        if (b->style().underline.isValid() != sel) b->setStyle(moduleStyle(sel));
    }
}

void TopModuleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), KVTheme::panel2());
}
