#include "app/core/widgets/PanelText.h"

#include "app/core/KVTheme.h"
#include "platform/ui/TextStyle.h"

#include <QFrame>
#include <QLabel>

namespace PanelText {

void setColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    w->setPalette(p);
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(TextStyle::font(TextRole::caption));
    setColor(l, KVTheme::textDim());
    return l;
}

QLabel* hint(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(TextStyle::font(TextRole::caption2));
    l->setWordWrap(true);
    setColor(l, KVTheme::textDim());
    return l;
}

QLabel* headline(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(TextStyle::font(TextRole::headline));
    setColor(l, KVTheme::text());
    return l;
}

QWidget* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("divider"));
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, KVTheme::withOpacity(Qt::white, 0.12));
    line->setPalette(p);
    return line;
}

}  // namespace PanelText
