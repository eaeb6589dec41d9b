/*
 * Everything is painted in paintEvent from the module value alone, with no child widgets.
 */
#include "app/core/widgets/EmptyModuleArea.h"

#include "app/core/KVTheme.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QPainter>

EmptyModuleArea::EmptyModuleArea(AppModule module, QWidget* parent) : QWidget(parent), module_(module) {
    setObjectName(QStringLiteral("EmptyModuleArea.") + rawValue(module));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void EmptyModuleArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), KVTheme::bg());
    p.setRenderHint(QPainter::Antialiasing);
    const int s = 56;
    const QPointF c = QRectF(rect()).center();
    // The 56-pixel symbol ends 4 pixels below the centre and the title starts 16 pixels below it,
    // so the pair straddles the middle.
    SymbolIcons::paint(p, QRectF(c.x() - s / 2.0, c.y() - s + 4, s, s), systemImage(module_),
                       KVTheme::withOpacity(KVTheme::text(), 0.10));
    p.setFont(TextStyle::font(TextRole::title3));
    p.setPen(KVTheme::withOpacity(KVTheme::text(), 0.22));
    p.drawText(QRectF(0, c.y() + 16, width(), 24), Qt::AlignHCenter | Qt::AlignTop, title(module_));
}
