/*
 * Builds the application's dark look from KVTheme colours and installs it. palette maps theme
 * colours onto the QPalette roles and flattens the translucent text colours to opaque ones. apply
 * sets the Fusion style, that palette and the body font on the application.
 */
#include "app/core/widgets/DarkAppearance.h"

#include "app/core/KVTheme.h"
#include "platform/ui/TextStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace DarkAppearance {

QPalette palette() {
    // Text colours are flattened onto the background: some widgets ignore alpha.
    auto over = [](const QColor& fg, const QColor& bg) {
        // Blends fg over bg by fg's alpha into an opaque colour. For example, white at alpha 0.3
        // over black gives 0.3 grey, because 1·0.3 + 0·0.7 = 0.3.
        const double a = fg.alphaF();
        return QColor::fromRgbF(float(fg.redF() * a + bg.redF() * (1 - a)), float(fg.greenF() * a + bg.greenF() * (1 - a)),
                                float(fg.blueF() * a + bg.blueF() * (1 - a)));
    };
    const QColor bg = KVTheme::bg();
    const QColor text = over(KVTheme::text(), bg);
    const QColor dim = over(KVTheme::textDim(), bg);
    // Disabled text is the full text colour at 30% opacity, flattened onto the background like the
    // other text colours.
    const QColor disabled = over(KVTheme::withOpacity(KVTheme::text(), 0.3), bg);

    QPalette p;
    p.setColor(QPalette::Window, bg);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, KVTheme::panel2());
    p.setColor(QPalette::AlternateBase, KVTheme::panel());
    p.setColor(QPalette::ToolTipBase, KVTheme::panel());
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dim);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, KVTheme::panel());
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, KVTheme::panel().lighter(140));
    p.setColor(QPalette::Midlight, KVTheme::panel().lighter(120));
    p.setColor(QPalette::Mid, KVTheme::panel2());
    p.setColor(QPalette::Dark, KVTheme::panel2().darker(130));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    p.setColor(QPalette::Highlight, KVTheme::accent());
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, KVTheme::accent());
    p.setColor(QPalette::LinkVisited, KVTheme::accent().lighter(120));
    // setColor without a group sets all groups. The disabled group then overrides only the three
    // text roles here and Highlight below, so every other role looks the same whether a widget is
    // enabled or disabled.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabled);
    }
    p.setColor(QPalette::Disabled, QPalette::Highlight, KVTheme::panel().lighter(130));
    return p;
}

void apply(QApplication& app) {
    // If Fusion cannot be created, the current style stays, and the palette and font are still
    // applied.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    app.setPalette(palette());
    app.setFont(TextStyle::font(TextRole::body));
}

}  // namespace DarkAppearance
