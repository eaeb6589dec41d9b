/*
 * Fills a single-selection list with one row per module and keeps the list's current row and the
 * bound module in step in both directions. Each row stores its module's integer value under
 * Qt::UserRole. A row change writes that module into the binding, and a change in the binding's
 * source leads to refresh, which moves the current row.
 */
#include "app/shell/SidebarView.h"

#include "app/core/KVTheme.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"

#include <QIcon>
#include <QPixmap>

SidebarView::SidebarView(Binding<AppModule> selection, QWidget* parent)
    : QListWidget(parent), selection_(std::move(selection)) {
    setObjectName(QStringLiteral("SidebarView"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setIconSize(QSize(16, 16));
    for (AppModule m : allCases<AppModule>()) {
        QIcon icon = SymbolIcons::icon(systemImage(m), KVTheme::accent());
        // The Selected state gets its own white 16-pixel rendering at the widget's device pixel
        // ratio, so a chosen row's icon is drawn in white instead of the accent color.
        icon.addPixmap(SymbolIcons::pixmap(systemImage(m), 16, Qt::white, devicePixelRatioF()), QIcon::Selected);
        auto* item = new QListWidgetItem(icon, title(m), this);
        item->setData(Qt::UserRole, int(m));
    }
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 (no current row) is skipped, so the binding is never set from a missing item.
        if (row >= 0) selection_.set(static_cast<AppModule>(item(row)->data(Qt::UserRole).toInt()));
    });
    if (selection_.source) new RefreshCoalescer(selection_.source, [this] { refresh(); }, this);
    refresh();
}

void SidebarView::refresh() {
    const int row = int(selection_.get());
    // The module's integer value is used as its row, which matches only while allCases lists
    // modules in value order from zero; the comparison avoids re-emitting currentRowChanged and
    // writing the same module back.
    if (currentRow() != row) setCurrentRow(row);
}
