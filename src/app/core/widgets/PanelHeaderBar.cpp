/*
 * Lays out a blue header with white text: a back button, a bold plain-text title held between two
 * stretches, then help, pin and close. The four buttons are SymbolButtons parented to the bar, and
 * setPinned, called once in the constructor, swaps the pin symbol and tooltip.
 */
#include "app/core/widgets/PanelHeaderBar.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/SymbolButton.h"
#include "platform/ui/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>

PanelHeaderBar::PanelHeaderBar(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("toolPanelHeader"));
    // Without autofill, the Window colour set below would not be painted.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, KVTheme::headerBlue());
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    auto button = [this](const QString& symbol, int size, const QString& name) {
        auto* b = new SymbolButton(symbol, QString(), SymbolButton::iconOnly(size, 2, Qt::white), this);
        b->setObjectName(name);
        return b;
    };
    back_ = button(QStringLiteral("arrow.left.circle.fill"), 18, QStringLiteral("back"));
    help_ = button(QStringLiteral("questionmark.circle"), 14, QStringLiteral("help"));
    help_->setToolTip(QStringLiteral("Help"));
    pin_ = button(QStringLiteral("pin"), 14, QStringLiteral("pin"));
    close_ = button(QStringLiteral("xmark"), 14, QStringLiteral("close"));
    // Gives the pin button its initial state, the unpinned symbol and tooltip.
    setPinned(false);

    title_ = new QLabel(title, this);
    title_->setTextFormat(Qt::PlainText);
    QFont f = TextStyle::font(TextRole::headline);
    f.setBold(true);
    title_->setFont(f);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(back_);
    // Equal stretches on both sides centre the title in the space between back and the three
    // trailing buttons.
    row->addStretch(1);
    row->addWidget(title_);
    row->addStretch(1);
    row->addWidget(help_);
    row->addWidget(pin_);
    row->addWidget(close_);
}

QString PanelHeaderBar::title() const { return title_->text(); }

void PanelHeaderBar::setPinned(bool pinned) {
    pin_->setSymbol(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    pin_->setToolTip(pinned ? QStringLiteral("Unpin tool panel") : QStringLiteral("Pin tool panel"));
}
