/*
 * Builds the centred placeholder for a canvas with no photo: a photo symbol, a headline, a hint
 * line and an accent-coloured Open button, stacked between two stretches. The button runs the
 * action set through setOpenAction when there is one, and otherwise asks the screen's shell to
 * open an image. A right click shows the photo context menu that ContextMenuRegistry fills. The
 * static text getters supply the strings the labels and the button use.
 */
#include "app/core/ShellRequests.h"
#include "app/core/widgets/ButtonLook.h"
#include "app/editor/canvas/CanvasEmptyState.h"

#include "app/core/KVTheme.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/ContextMenuRegistry.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Formats a colour as a CSS rgba() with the alpha as a 0–1 fraction to three decimals.
QString css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}
}  // namespace

QString CanvasEmptyState::headline() { return QStringLiteral("Drop a photo or right-click → Open…"); }
QString CanvasEmptyState::hint() { return QStringLiteral("TOOLS tab → drag to paint · INSERT → Place Text Layer"); }
QString CanvasEmptyState::buttonTitle() { return QStringLiteral("Open Image…"); }

CanvasEmptyState::CanvasEmptyState(EditorScreen* appModel, QWidget* parent) : QWidget(parent), appModel_(appModel) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(16);
    // The stretches above and below the content centre it vertically.
    column->addStretch(1);

    auto* symbol = new QLabel(this);
    symbol->setPixmap(SymbolIcons::pixmap(QStringLiteral("photo.on.rectangle.angled"), 48, KVTheme::textDim(),
                                          devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignHCenter);
    column->addWidget(symbol, 0, Qt::AlignHCenter);

    auto* title = new QLabel(headline(), this);
    title->setFont(TextStyle::system(TextStyle::spec(TextRole::title3).pixelSize, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(KVTheme::text())));
    column->addWidget(title, 0, Qt::AlignHCenter);

    auto* sub = new QLabel(hint(), this);
    sub->setFont(TextStyle::font(TextRole::callout));
    sub->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(KVTheme::textDim())));
    column->addWidget(sub, 0, Qt::AlignHCenter);

    openButton_ = new QPushButton(buttonTitle(), this);
    openButton_->setCursor(Qt::PointingHandCursor);
    openButton_->setFont(TextStyle::system(TextStyle::spec(TextRole::body).pixelSize + 1, QFont::DemiBold));
    const QColor accent = KVTheme::accent();
    // White text on the accent colour, lighter on hover and darker while pressed, with the shared
    // disabled rule appended last so it applies to these buttons too.
    openButton_->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px;"
                       " padding: 9px 22px; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(css(accent), css(accent.lighter(112)), css(accent.darker(115))) +
        ButtonLook::disabledRule());
    connect(openButton_, &QPushButton::clicked, this, [this] {
        // A set openAction_ takes priority over the shell; with neither an action nor a screen,
        // the click does nothing.
        if (openAction_) openAction_();
        else if (appModel_) appModel_->shell.openImage();
    });
    column->addWidget(openButton_, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void CanvasEmptyState::contextMenuEvent(QContextMenuEvent* e) {
    // Without a screen there is nothing to build the menu from, so the event is ignored.
    if (!appModel_) return;
    QMenu menu(this);
    ContextMenuRegistry::fill(ContextMenuRegistry::Menu::photo, menu, *appModel_);
    // An empty menu is not shown, so a right click with no registered entries does nothing.
    if (!menu.isEmpty()) menu.exec(e->globalPos());
}
