/*
 * Helpers that create panel labels and dividers with fixed fonts and colours. Each builder sets
 * palette roles on the widget it creates through setColor or fillBackground.
 */
#include "app/core/KVTheme.h"
#include "app/core/widgets/PanelText.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/TextStyle.h"

#include <QFrame>
#include <QLabel>

namespace PanelText {

// Sets both WindowText, used by labels, and Text, used by text-entry widgets, so one call colours
// either kind.
void setColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    w->setPalette(p);
}

void fillBackground(QWidget* w, const QColor& color) {
    // Autofill is what makes the Window colour be painted behind the widget.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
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

QLabel* label(const QString& text, const QColor& color, double scale, bool bold, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Plain text keeps any markup in the given string from being rendered.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f = FontScale::scaled(f, scale);
    f.setBold(bold);
    l->setFont(f);
    setColor(l, color);
    return l;
}

QWidget* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("divider"));
    // The height is fixed at 1 px, and the filled background is its only visible content.
    line->setFixedHeight(1);
    fillBackground(line, KVTheme::withOpacity(Qt::white, 0.12));
    return line;
}

}  // namespace PanelText
