#include "app/gif/view/GIFBrowserColumn.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/PanelText.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/gif/ops/GIFFolderListing.h"
#include "platform/observation/RefreshCoalescer.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QFont smallFont(const QWidget* w, double pt) {
    QFont f = w->font();
    f.setPointSizeF(pt);
    return f;
}
}  // namespace

GIFBrowserColumn::GIFBrowserColumn(GIFCreatorViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    PanelText::fillBackground(this, KVTheme::panel2());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(8, 0, 8, 0);
    tabRow->setSpacing(0);
    GIFCreatorViewModel* m = &model_;
    for (GIFBrowserTab tab : allCases<GIFBrowserTab>()) {
        auto* b = new QPushButton(title(tab));
        b->setCheckable(true);
        b->setFont(smallFont(this, 9));
        tabs_[int(tab)] = b;
        tabRow->addWidget(b);
        connect(b, &QPushButton::clicked, this, [m, tab] { m->browserTab = tab; });
    }
    column->addLayout(tabRow);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(8, 8, 8, 8);
    list_->setSpacing(6);
    list_->setAlignment(Qt::AlignTop);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    addFolder_ = new QPushButton(QStringLiteral("Add Folder\u2026"));
    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(8, 8, 8, 8);
    addRow->addWidget(addFolder_);
    column->addLayout(addRow);
    connect(addFolder_, &QPushButton::clicked, this, [this, m] {
        if (!chooseFolder) return;
        const auto folder = chooseFolder();
        if (!folder) return;
        m->addRecentFolder(*folder);
        m->browserTab = GIFBrowserTab::folders;
    });
    new RefreshCoalescer(&model_, [this] { refresh(); }, this);
    refresh();
}

void GIFBrowserColumn::refresh() {
    const GIFBrowserTab tab = model_.browserTab.get();
    for (GIFBrowserTab t : allCases<GIFBrowserTab>()) tabs_[int(t)]->setChecked(t == tab);
    addFolder_->setVisible(tab == GIFBrowserTab::favorites);
    QString sig = rawValue(tab) + QString::number(model_.picturesLoaded.get());
    for (const QUrl& u : tab == GIFBrowserTab::favorites ? model_.favorites.get() : model_.recentFolders.get())
        sig += u.toString();
    if (sig != shownFor_) {
        shownFor_ = sig;
        rebuild();
    }
}

void GIFBrowserColumn::rebuild() {
    while (QLayoutItem* item = list_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    GIFCreatorViewModel* m = &model_;
    auto emptyText = [&](const QString& text) {
        auto* l = new QLabel(text);
        l->setWordWrap(true);
        l->setFont(smallFont(this, 8.5));
        l->setStyleSheet(QStringLiteral("color:%1;padding:8px").arg(KVTheme::textDim().name(QColor::HexArgb)));
        list_->addWidget(l);
    };
    if (model_.browserTab.get() == GIFBrowserTab::favorites) {
        for (const QUrl& url : model_.favorites.get()) {
            auto* b = new QToolButton;
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setAutoRaise(true);
            b->setFont(smallFont(this, 8));
            b->setText(QFileInfo(url.path()).fileName());
            QPixmap thumb(40, 40);
            thumb.fill(Qt::transparent);
            {
                QPainter p(&thumb);
                p.setRenderHint(QPainter::Antialiasing);
                QPainterPath clip;
                clip.addRoundedRect(0, 0, 40, 40, 4, 4);
                p.setClipPath(clip);
                const QImage pic = model_.picture(url);
                if (pic.isNull()) p.fillRect(0, 0, 40, 40, KVTheme::withOpacity(QColor(142, 142, 147), 0.3));
                else {
                    const QImage s = pic.scaled(40, 40, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
                    p.drawImage(QPoint((40 - s.width()) / 2, (40 - s.height()) / 2), s);
                }
            }
            b->setIcon(QIcon(thumb));
            b->setIconSize(QSize(40, 40));
            connect(b, &QToolButton::clicked, this, [m, url] {
                m->addFrames({url});
                m->message = QStringLiteral("Added from Favorites");
            });
            list_->addWidget(b);
        }
        if (model_.favorites->isEmpty()) emptyText(QStringLiteral("Star frames or add photos to Favorites"));
        return;
    }
    for (const QUrl& folder : model_.recentFolders.get()) {
        auto* header = new QToolButton;
        header->setText(QFileInfo(folder.toLocalFile()).fileName());
        header->setCheckable(true);
        header->setAutoRaise(true);
        header->setArrowType(Qt::RightArrow);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setFont(smallFont(this, 9));
        auto* body = new QWidget;
        auto* bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(12, 0, 0, 0);
        bodyLayout->setSpacing(2);
        body->setVisible(false);
        connect(header, &QToolButton::toggled, this, [this, header, body, bodyLayout, folder, m](bool open) {
            header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            body->setVisible(open);
            if (!open) return;
            // Read afresh each time the group opens.
            while (QLayoutItem* item = bodyLayout->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            for (const QUrl& image : GIFFolderListing::imagesIn(folder)) {
                auto* b = new QPushButton(QFileInfo(image.toLocalFile()).fileName());
                b->setFlat(true);
                b->setFont(smallFont(this, 8));
                b->setStyleSheet(QStringLiteral("text-align:left"));
                connect(b, &QPushButton::clicked, this, [m, image] { m->addFrames({image}); });
                bodyLayout->addWidget(b);
            }
        });
        list_->addWidget(header);
        list_->addWidget(body);
    }
    if (model_.recentFolders->isEmpty()) emptyText(QStringLiteral("Add a folder to browse images into the timeline"));
}
