#include "app/editor/tools/ToolsHomeView.h"

#include "app/core/KVTheme.h"
#include "app/editor/tools/ToolsPaletteSheet.h"

#include <QPainter>
#include <QVBoxLayout>

ToolsHomeView::ToolsHomeView(EditorScreen& appModel, QWidget* parent) : QWidget(parent), app_(appModel) {
    setObjectName(QStringLiteral("ToolsHomeView"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // The palette is the whole screen here; there is no presentation for it to close.
    col->addWidget(new ToolsPaletteSheet(app_, {}, this));
}

void ToolsHomeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), KVTheme::bg());
}
