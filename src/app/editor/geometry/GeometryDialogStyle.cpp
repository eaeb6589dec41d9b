/*
 * Builds the two widgets the geometry dialogs share: a dimmed caption label and an accented
 * confirm button, the latter made by PlainSheet.
 */
#include "app/editor/geometry/GeometryDialogStyle.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/PlainSheet.h"
#include "platform/ui/TextStyle.h"

#include <QLabel>
#include <QPushButton>

namespace GeometryDialogStyle {

QLabel* secondaryLabel(const QString& text, QWidget* parent, bool smaller) {
    auto* l = new QLabel(text, parent);
    // smaller picks caption2 over caption. The dim colour is set on WindowText, the palette role a
    // QLabel draws its text with.
    l->setFont(TextStyle::font(smaller ? TextRole::caption2 : TextRole::caption));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, KVTheme::textDim());
    l->setPalette(p);
    return l;
}

QPushButton* prominentButton(const QString& title, QWidget* parent) { return PlainSheet::prominent(title, parent); }

}  // namespace GeometryDialogStyle
