/*
 * Factory functions that create parented widgets styled from KVTheme and TextStyle, plus helpers
 * that build and wire small button sets. No state is kept. Each call makes new widgets owned by
 * the given parent, and callers place them in layouts themselves, except for addMaskActions, which
 * adds its widgets to the column it is given.
 */
#include "app/editor/panels/PanelStyle.h"

#include "app/core/KVTheme.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/ui/SymbolIcons.h"
#include "app/editor/brush/MaskOperations.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace PanelStyle {

QLabel* label(const QString& text, TextRole role, QWidget* parent, const QColor& color, QFont::Weight weight) {
    auto* l = new QLabel(text, parent);
    QFont f = TextStyle::font(role);
    // Normal is the default and means the role's own weight is kept.
    if (weight != QFont::Normal) f.setWeight(weight);
    l->setFont(f);
    QPalette p = l->palette();
    // An invalid colour (the default) falls back to the theme's text colour.
    p.setColor(QPalette::WindowText, color.isValid() ? color : KVTheme::text());
    l->setPalette(p);
    return l;
}

QLabel* header(const QString& text, QWidget* parent) {
    return label(text, TextRole::caption, parent, KVTheme::accent(), QFont::Bold);
}

QPushButton* button(const QString& title, QWidget* parent, const QString& symbol) {
    auto* b = new QPushButton(title, parent);
    // With autoDefault off, a button in a dialog never becomes the default button that Enter
    // presses.
    b->setAutoDefault(false);
    if (!symbol.isEmpty()) b->setIcon(SymbolIcons::icon(symbol, KVTheme::text(), KVTheme::textDim()));
    return b;
}

QPushButton* accentButton(const QString& title, QWidget* parent, const QString& symbol) {
    auto* b = new QPushButton(title, parent);
    b->setAutoDefault(false);
    if (!symbol.isEmpty()) b->setIcon(SymbolIcons::icon(symbol, Qt::white, KVTheme::textDim()));
    QPalette p = b->palette();
    p.setColor(QPalette::Button, KVTheme::accent());
    p.setColor(QPalette::ButtonText, Qt::white);
    // Opaque: Fusion rebuilds the button colour from hue, saturation and value and drops any alpha.
    const QColor& a = KVTheme::accent();
    const QColor& under = KVTheme::panel();
    // Each channel mixes 35 % accent with 65 % panel. Example: an accent red of 1.0 over a panel
    // red of 0.2 gives 0.35 + 0.13 = 0.48.
    p.setColor(QPalette::Disabled, QPalette::Button,
               QColor::fromRgbF(float(0.35 * a.redF() + 0.65 * under.redF()),
                                float(0.35 * a.greenF() + 0.65 * under.greenF()),
                                float(0.35 * a.blueF() + 0.65 * under.blueF())));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, KVTheme::textDim());
    b->setPalette(p);
    return b;
}

QString rgba(const QColor& c) {
    // Writes integer channels, alpha included, each from 0 to 255.
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

void roundedFill(QWidget* widget, const QColor& color, int radius) {
    widget->setAttribute(Qt::WA_StyledBackground, true);
    // The selector uses the widget's object name, so the fill reaches only a widget that already
    // has a matching name. It also replaces any style sheet set on the widget before.
    widget->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
                              .arg(widget->objectName(), rgba(color))
                              .arg(radius));
}

Disclosure disclosure(const QString& title, QWidget* parent) {
    auto* toggle = new QToolButton(parent);
    toggle->setText(title);
    toggle->setCheckable(true);
    toggle->setChecked(false);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setAutoRaise(true);
    toggle->setFont(TextStyle::font(TextRole::caption));
    auto* content = new QWidget(parent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 4, 0, 4);
    column->setSpacing(8);
    content->setVisible(false);
    // The connection's context is content, so it ends when content is destroyed. The arrow and the
    // visibility always change together.
    QObject::connect(toggle, &QToolButton::toggled, content, [toggle, content](bool open) {
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        content->setVisible(open);
    });
    return {toggle, content, column};
}

LookActions lookActions(const QString& objectPrefix, QWidget* parent) {
    // Only Apply is an accent button, and only Apply carries the checkmark symbol.
    const LookActions a{button(QStringLiteral("Compare"), parent), button(QStringLiteral("Defaults"), parent),
                        button(QStringLiteral("Cancel"), parent),
                        accentButton(QStringLiteral("Apply"), parent, QStringLiteral("checkmark"))};
    a.compare->setObjectName(objectPrefix + QStringLiteral(".compare"));
    a.defaults->setObjectName(objectPrefix + QStringLiteral(".defaults"));
    a.cancel->setObjectName(objectPrefix + QStringLiteral(".cancel"));
    a.apply->setObjectName(objectPrefix + QStringLiteral(".apply"));
    QFont f = TextStyle::font(TextRole::caption);
    f.setWeight(QFont::DemiBold);
    // The style's 80-pixel minimum would push four buttons past the panel's width.
    for (QPushButton* b : {a.compare, a.defaults, a.cancel, a.apply}) {
        b->setFont(f);
        b->setMinimumWidth(10);
    }
    return a;
}

MaskActions addMaskActions(QVBoxLayout* column, QWidget* content, ImageEditorViewModel& editor,
                           const QString& applyTitle, const QString& note) {
    MaskActions a{button(applyTitle, content), button(QStringLiteral("Clear Mask"), content)};
    // The editor is captured by reference, so it must outlive these buttons.
    QObject::connect(a.apply, &QPushButton::clicked, a.apply, [&editor] { MaskOps::applyMaskedFilm(editor); });
    QObject::connect(a.clear, &QPushButton::clicked, a.clear, [&editor] { MaskOps::clearAdjustmentMasks(editor); });
    // Left alignment keeps each button at its natural width instead of stretching it across the
    // column.
    column->addWidget(a.apply, 0, Qt::AlignLeft);
    column->addWidget(a.clear, 0, Qt::AlignLeft);
    QLabel* line = label(note, TextRole::caption2, content, KVTheme::textDim());
    line->setWordWrap(true);
    column->addWidget(line);
    return a;
}

}  // namespace PanelStyle
