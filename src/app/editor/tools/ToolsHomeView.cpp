#include "app/editor/tools/ToolsHomeView.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/EmptyModuleArea.h"

#include <QPainter>
#include <QVBoxLayout>

ToolsHomeView::ToolsHomeView(AppViewModel& appModel, QWidget* parent) : QWidget(parent), app_(appModel) {
    setObjectName(QStringLiteral("ToolsHomeView"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // The tools palette takes this place once it is part of the program.
    col->addWidget(new EmptyModuleArea(AppModule::toolsHome, this));
}

void ToolsHomeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), KVTheme::bg());
}
