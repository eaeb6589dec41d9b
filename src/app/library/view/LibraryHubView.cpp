/*
 * Builds the library module as one column: a centred segmented control in a padded bar above a
 * LibraryModuleView that takes the remaining height. The control's index is only recorded in tab_,
 * and nothing else reacts to it. The widget paints its own theme background.
 */
#include "app/library/view/LibraryHubView.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/library/view/LibraryModuleView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

LibraryHubView::LibraryHubView(UserStickerStore& store, PhotoPlacement& photo, ShellRequests& shell, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("LibraryHubView"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    segments_ = new SegmentedControl({QStringLiteral("Stickers")}, this);
    segments_->setObjectName(QStringLiteral("libraryTabs"));
    segments_->setCurrentIndex(tab_);
    // Only the index is stored; no page switches when it changes.
    connect(segments_, &SegmentedControl::currentIndexChanged, this, [this](int i) { tab_ = i; });
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 10, 16, 10);
    bar->addWidget(segments_, 0, Qt::AlignHCenter);
    col->addLayout(bar);

    library_ = new LibraryModuleView(store, photo, shell, this);
    col->addWidget(library_, 1);
}

void LibraryHubView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The whole rectangle is filled with the theme background on every paint.
    p.fillRect(rect(), KVTheme::bg());
}
