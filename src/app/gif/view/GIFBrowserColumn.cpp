/*
 * Shows a left column with two tab buttons over a stacked pair of pages, Favorites and Folders,
 * all driven by the view model. refresh syncs the tab checks and page from browserTab, then
 * rebuilds the row lists. It runs once at construction and again from the coalescer callback.
 * syncFavorites and syncFolders keep existing row widgets when the URL list is unchanged.
 * Otherwise reconcile keeps rows by URL, makes the new ones and deletes the dropped ones, and
 * place puts them into layout order. A folder's image buttons are built only when its header is
 * opened.
 */
#include "app/gif/view/GIFBrowserColumn.h"
#include "app/core/widgets/ButtonLook.h"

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
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Copies the widget's current font and changes only the point size.
QFont smallFont(const QWidget* w, double pt) {
    QFont f = w->font();
    f.setPointSizeF(pt);
    return f;
}

QLabel* emptyText(const QString& text, QWidget* owner) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setFont(smallFont(owner, 8.5));
    // HexArgb keeps the dim colour's alpha in the style sheet.
    l->setStyleSheet(QStringLiteral("color:%1;padding:8px").arg(KVTheme::textDim().name(QColor::HexArgb)));
    return l;
}

// A scrolling page whose rows stack from the top.
QScrollArea* page(QVBoxLayout*& list) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    list = new QVBoxLayout(content);
    list->setContentsMargins(8, 8, 8, 8);
    list->setSpacing(6);
    list->setAlignment(Qt::AlignTop);
    scroll->setWidget(content);
    return scroll;
}

// A null picture gives a grey rounded square. Otherwise the picture is scaled to cover 40 × 40 and
// centred. For example, an 80 × 40 image stays 80 × 40 and is drawn at x = −20, so the clip keeps
// its middle.
QIcon thumbnailIcon(const QImage& pic) {
    QPixmap thumb(40, 40);
    thumb.fill(Qt::transparent);
    QPainter p(&thumb);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(0, 0, 40, 40, 4, 4);
    p.setClipPath(clip);
    if (pic.isNull()) p.fillRect(0, 0, 40, 40, KVTheme::withOpacity(QColor(142, 142, 147), 0.3));
    else {
        const QImage s = pic.scaled(40, 40, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawImage(QPoint((40 - s.width()) / 2, (40 - s.height()) / 2), s);
    }
    p.end();
    return QIcon(thumb);
}

// Moves rows into `list` in the order given, after nothing else.
template <typename Row, typename Widgets>
void place(QVBoxLayout* list, const std::vector<Row>& rows, Widgets widgets) {
    int at = 0;
    for (const Row& r : rows)
        for (QWidget* w : widgets(r)) {
            if (list->indexOf(w) != at) {
                list->removeWidget(w);
                list->insertWidget(at, w);
            }
            ++at;
        }
}

// Keeps rows whose entry is still listed (the first unused one per entry), makes the rest.
template <typename Row, typename Make, typename Drop>
std::vector<Row> reconcile(std::vector<Row>& old, const QList<QUrl>& entries, QUrl Row::*key, Make make, Drop drop) {
    std::vector<Row> rows;
    std::vector<bool> used(old.size(), false);
    for (const QUrl& u : entries) {
        bool found = false;
        for (std::size_t i = 0; i < old.size() && !found; ++i)
            if (!used[i] && old[i].*key == u) {
                used[i] = true;
                rows.push_back(old[i]);
                found = true;
            }
        if (!found) rows.push_back(make(u));
    }
    for (std::size_t i = 0; i < old.size(); ++i)
        if (!used[i]) drop(old[i]);
    return rows;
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
    // The lambdas capture this pointer rather than the reference member.
    GIFCreatorViewModel* m = &model_;
    // The chosen tab is filled with the accent, the other stays dim.
    const QString tabStyle =
        QStringLiteral("QPushButton{border:1px solid rgba(255,255,255,40);padding:3px 6px;color:%1;background:transparent}"
                       "QPushButton:checked{background:%2;color:white;border-color:%2}")
            .arg(KVTheme::textDim().name(QColor::HexArgb), KVTheme::accent().name()) +
        ButtonLook::disabledRule();
    for (GIFBrowserTab tab : allCases<GIFBrowserTab>()) {
        auto* b = new QPushButton(title(tab));
        b->setCheckable(true);
        b->setFont(smallFont(this, 9));
        b->setStyleSheet(tabStyle);
        tabs_[int(tab)] = b;
        tabRow->addWidget(b);
        // A checkable button flips its own check on every click, so clicking the chosen tab would
        // uncheck it. Calling refresh afterwards re-checks the tab from browserTab.
        connect(b, &QPushButton::clicked, this, [this, m, tab] {
            m->browserTab = tab;
            refresh();  // a click never unmarks the tab it is on
        });
    }
    column->addLayout(tabRow);

    pages_ = new QStackedWidget;
    auto* favoritesPage = new QWidget;
    auto* favoritesColumn = new QVBoxLayout(favoritesPage);
    favoritesColumn->setContentsMargins(0, 0, 0, 0);
    favoritesColumn->setSpacing(0);
    // Stretch 1 lets the list take the spare height and keeps the Add Folder row at the bottom.
    favoritesColumn->addWidget(page(favoritesList_), 1);
    favoritesEmpty_ = emptyText(QStringLiteral("Star frames or add photos to Favorites"), this);
    // The empty-text label sits in the same layout as the rows. place pushes it after them, and
    // sync shows or hides it.
    favoritesList_->addWidget(favoritesEmpty_);
    addFolder_ = new QPushButton(QStringLiteral("Add Folder\u2026"));
    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(8, 8, 8, 8);
    addRow->addWidget(addFolder_);
    favoritesColumn->addLayout(addRow);
    pages_->addWidget(favoritesPage);
    pages_->addWidget(page(foldersList_));
    foldersEmpty_ = emptyText(QStringLiteral("Add a folder to browse images into the timeline"), this);
    foldersList_->addWidget(foldersEmpty_);
    column->addWidget(pages_, 1);

    // Nothing happens when no chooser is set or the chooser returns no folder. Unlike the tab
    // buttons, this handler does not call refresh itself.
    connect(addFolder_, &QPushButton::clicked, this, [this, m] {
        if (!chooseFolder) return;
        const auto folder = chooseFolder();
        if (!folder) return;
        m->addRecentFolder(*folder);
        m->browserTab = GIFBrowserTab::folders;
    });
    // Every refresh the coalescer triggers runs refresh(). The direct call below fills the column
    // before any change arrives.
    new RefreshCoalescer(&model_, [this] { refresh(); }, this);
    refresh();
}

// An index out of range gives nullptr, as do folderBody and favoriteRow.
QToolButton* GIFBrowserColumn::folderHeader(int index) const {
    return index >= 0 && index < int(folderRows_.size()) ? folderRows_[std::size_t(index)].header : nullptr;
}

QWidget* GIFBrowserColumn::folderBody(int index) const {
    return index >= 0 && index < int(folderRows_.size()) ? folderRows_[std::size_t(index)].body : nullptr;
}

QToolButton* GIFBrowserColumn::favoriteRow(int index) const {
    return index >= 0 && index < int(favoriteRows_.size()) ? favoriteRows_[std::size_t(index)].button : nullptr;
}

void GIFBrowserColumn::refresh() {
    const GIFBrowserTab tab = model_.browserTab.get();
    for (GIFBrowserTab t : allCases<GIFBrowserTab>()) tabs_[int(t)]->setChecked(t == tab);
    // The favourites page is index 0; every other tab shows page 1.
    pages_->setCurrentIndex(tab == GIFBrowserTab::favorites ? 0 : 1);
    syncFavorites();
    syncFolders();
}

GIFBrowserColumn::FavoriteRow GIFBrowserColumn::makeFavoriteRow(const QUrl& url) {
    // A new row starts with a blank icon and hasThumbnail false, so the thumbnail loop below fills
    // it once the picture is available.
    FavoriteRow row{url, new QToolButton, false};
    QToolButton* b = row.button;
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setFont(smallFont(this, 8));
    b->setText(QFileInfo(url.path()).fileName());
    b->setIconSize(QSize(40, 40));
    b->setIcon(thumbnailIcon({}));
    GIFCreatorViewModel* m = &model_;
    // The URL is captured by value. The row struct is copied between vectors during reconcile, so
    // a reference into it would not stay valid.
    connect(b, &QToolButton::clicked, this, [m, url] { m->addFavoriteFrame(url); });
    return row;
}

void GIFBrowserColumn::syncFavorites() {
    const QList<QUrl>& favorites = model_.favorites.get();
    // If the URL list is unchanged and in the same order, reconcile and place are skipped and the
    // row widgets are left untouched.
    bool same = favorites.size() == qsizetype(favoriteRows_.size());
    for (qsizetype i = 0; same && i < favorites.size(); ++i) same = favoriteRows_[std::size_t(i)].url == favorites[i];
    if (!same) {
        favoriteRows_ = reconcile(
            favoriteRows_, favorites, &FavoriteRow::url, [this](const QUrl& u) { return makeFavoriteRow(u); },
            [](FavoriteRow& r) { delete r.button; });
        place(favoritesList_, favoriteRows_, [](const FavoriteRow& r) { return std::vector<QWidget*>{r.button}; });
    }
    favoritesEmpty_->setVisible(favorites.isEmpty());
    // Thumbnails arrive one by one; only their own rows change.
    for (FavoriteRow& r : favoriteRows_) {
        if (r.hasThumbnail) continue;
        const QImage pic = model_.picture(r.url);
        // A picture that is not ready yet is tried again on the next refresh.
        if (pic.isNull()) continue;
        r.button->setIcon(thumbnailIcon(pic));
        r.hasThumbnail = true;
    }
}

GIFBrowserColumn::FolderRow GIFBrowserColumn::makeFolderRow(const QUrl& folder) {
    FolderRow row;
    row.folder = folder;
    row.header = new QToolButton;
    row.header->setText(QFileInfo(folder.toLocalFile()).fileName());
    row.header->setCheckable(true);
    row.header->setAutoRaise(true);
    row.header->setArrowType(Qt::RightArrow);
    row.header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    row.header->setFont(smallFont(this, 9));
    row.body = new QWidget;
    row.bodyLayout = new QVBoxLayout(row.body);
    row.bodyLayout->setContentsMargins(12, 0, 0, 0);
    row.bodyLayout->setSpacing(2);
    // The body stays hidden until the header is checked.
    row.body->setVisible(false);
    QToolButton* header = row.header;
    // The row is looked up by its header pointer on each toggle, because folderRows_ is replaced
    // whenever the folder list changes.
    connect(header, &QToolButton::toggled, this, [this, header](bool open) {
        header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        for (FolderRow& r : folderRows_)
            if (r.header == header) {
                r.body->setVisible(open);
                if (open) fillFolder(r);  // read afresh each time the group opens
            }
    });
    return row;
}

void GIFBrowserColumn::fillFolder(FolderRow& row) {
    // Deletes the old image buttons before listing again. A layout item without a widget passes
    // null to delete, which does nothing.
    while (QLayoutItem* item = row.bodyLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    GIFCreatorViewModel* m = &model_;
    for (const QUrl& image : GIFFolderListing::imagesIn(row.folder)) {
        auto* b = new QPushButton(QFileInfo(image.toLocalFile()).fileName());
        b->setFlat(true);
        b->setFont(smallFont(this, 8));
        b->setStyleSheet(QStringLiteral("text-align:left"));
        // Each button adds just its own image as a frame.
        connect(b, &QPushButton::clicked, this, [m, image] { m->addFrames({image}); });
        row.bodyLayout->addWidget(b);
    }
}

void GIFBrowserColumn::syncFolders() {
    const QList<QUrl>& folders = model_.recentFolders.get();
    bool same = folders.size() == qsizetype(folderRows_.size());
    for (qsizetype i = 0; same && i < folders.size(); ++i) same = folderRows_[std::size_t(i)].folder == folders[i];
    if (!same) {
        folderRows_ = reconcile(
            folderRows_, folders, &FolderRow::folder, [this](const QUrl& u) { return makeFolderRow(u); },
            [](FolderRow& r) {
                delete r.header;
                delete r.body;
            });
        // Each folder contributes its header and then its body, so the body always sits right
        // under its header.
        place(foldersList_, folderRows_, [](const FolderRow& r) { return std::vector<QWidget*>{r.header, r.body}; });
    }
    foldersEmpty_->setVisible(folders.isEmpty());
}
