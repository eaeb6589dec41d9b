#include "app/editor/layers/LayerMenuEntries.h"

#include "app/core/KVTheme.h"
#include "platform/ui/SymbolIcons.h"

#include <QAction>
#include <QMenu>

namespace LayerMenuEntries {

QAction* addDestructive(QMenu& menu, const QString& title) {
    QAction* a = menu.addAction(SymbolIcons::icon(QStringLiteral("xmark"), KVTheme::danger()), title);
    a->setProperty("destructive", true);
    return a;
}

QAction* addLabel(QMenu& menu, const QString& title) {
    QAction* a = menu.addAction(title);
    a->setEnabled(false);
    return a;
}

}  // namespace LayerMenuEntries
