#include "app/editor/geometry/GeometryDialogStyle.h"

#include "app/core/KVTheme.h"
#include "platform/ui/TextStyle.h"

#include <QLabel>
#include <QPushButton>

namespace GeometryDialogStyle {

QLabel* secondaryLabel(const QString& text, QWidget* parent, bool smaller) {
    auto* l = new QLabel(text, parent);
    l->setFont(TextStyle::font(smaller ? TextRole::caption2 : TextRole::caption));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, KVTheme::textDim());
    l->setPalette(p);
    return l;
}

QPushButton* prominentButton(const QString& title, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setDefault(true);
    QPalette p = b->palette();
    p.setColor(QPalette::Button, KVTheme::accent());
    p.setColor(QPalette::ButtonText, Qt::white);
    b->setPalette(p);
    b->setMinimumWidth(72);
    return b;
}

}  // namespace GeometryDialogStyle
