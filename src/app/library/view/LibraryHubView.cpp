#include "app/library/view/LibraryHubView.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/core/widgets/EmptyModuleArea.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

LibraryHubView::LibraryHubView(ShellRequests& shell, QWidget* parent) : QWidget(parent), shell_(shell) {
    setObjectName(QStringLiteral("LibraryHubView"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    segments_ = new SegmentedControl({QStringLiteral("Stickers")}, this);
    segments_->setObjectName(QStringLiteral("libraryTabs"));
    segments_->setCurrentIndex(tab_);
    connect(segments_, &SegmentedControl::currentIndexChanged, this, [this](int i) { tab_ = i; });
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 16, 16, 16);
    bar->addWidget(segments_, 0, Qt::AlignHCenter);
    col->addLayout(bar);

    // The content library takes this place once it is part of the program.
    col->addWidget(new EmptyModuleArea(AppModule::library, this), 1);
}

void LibraryHubView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), KVTheme::bg());
}
