/*
 * Builds the sticker-insertion panel: a header, the user's stickers (an import button, a "Place
 * Main" button and a strip of thumbnails), a pack picker with an item count, the pack's grid, and
 * a button that opens the library. Pictures from the user's UserStickerStore and from the built-in
 * pack all reach the photo through place, which adds an image layer at a fixed centre and scale. A
 * RefreshCoalescer watching the editor and the store calls refresh. refresh rebuilds the strip
 * only when the store's sticker list has changed, and enables the controls only while a document
 * is open. The chosen pack lives in packID_; setPackID and showPack keep the picker, the count and
 * the grid in step with it.
 */
#include "app/core/ShellRequests.h"
#include "app/core/widgets/ButtonLook.h"
#include "app/editor/layers/StickerInsertPanel.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/layers/StickerGridView.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "app/editor/layers/LayerOperations.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// This id is used when the catalogue has no sticker pack, and it is the id of the stand-by pack
// that packFor returns for an unknown id.
const QString kStandByPackID = QStringLiteral("pearl-patterns");

// A one-pixel rule whose colour comes from the palette's Window role, painted because
// autoFillBackground is on.
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, KVTheme::withOpacity(Qt::white, 0.10));
    line->setPalette(p);
    return line;
}

// Builds a style sheet with the given background, followed by ButtonLook's rule for the disabled
// state.
QString stripButtonStyle(const QColor& ground) {
    return QStringLiteral("QPushButton { background: %1; border: none; border-radius: 6px; padding: 2px; }")
               .arg(PanelStyle::rgba(ground)) +
           ButtonLook::disabledRule();
}

}  // namespace

// Returns the first sticker-kind pack in catalogue order; the stand-by id is returned only when
// none exists.
QString StickerInsertPanel::initialPackID() {
    for (const ContentPack& p : ContentLibraryCatalog::packs())
        if (p.kind == ContentPack::Kind::sticker) return p.id;
    return kStandByPackID;
}

// Searches the catalogue in order and returns the first pack whose id matches.
ContentPack StickerInsertPanel::packFor(const QString& id) {
    for (const ContentPack& p : ContentLibraryCatalog::packs())
        if (p.id == id) return p;
    return {kStandByPackID, QStringLiteral("Pearl Patterns"), ContentPack::Kind::pattern, 17,
            QStringLiteral("circle.hexagongrid.fill"), 17};
}

// Keeps catalogue order, so the picker's entries follow the catalogue.
std::vector<ContentPack> StickerInsertPanel::stickerPacks() {
    std::vector<ContentPack> out;
    for (const ContentPack& p : ContentLibraryCatalog::packs())
        if (p.kind == ContentPack::Kind::sticker) out.push_back(p);
    return out;
}

// The store is held by reference, so a store passed in must outlive the panel. packID_ is set
// before showPack reads it through currentPack.
StickerInsertPanel::StickerInsertPanel(EditorScreen& appModel, QWidget* parent, UserStickerStore* store)
    : QWidget(parent),
      appModel_(appModel),
      editor_(*appModel.editor),
      store_(store ? *store : UserStickerStore::shared()),
      packID_(initialPackID()) {
    setObjectName(QStringLiteral("StickerInsertPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    column->addWidget(PanelStyle::header(QStringLiteral("STICKER"), this));
    QLabel* hint = PanelStyle::label(QStringLiteral("Paint tools edit selected sticker layer"), TextRole::caption2, this,
                                     KVTheme::textDim());
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addWidget(
        PanelStyle::label(QStringLiteral("My Stickers"), TextRole::caption2, this, KVTheme::textDim(), QFont::Bold));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    addPNG_ = PanelStyle::button(QStringLiteral("Add PNG\u2026"), this);
    addPNG_->setObjectName(QStringLiteral("sticker.addPNG"));
    placeMain_ = PanelStyle::accentButton(QStringLiteral("Place Main"), this);
    placeMain_->setObjectName(QStringLiteral("sticker.placeMain"));
    // Both buttons share the caption font and a small minimum width, so the row can shrink in a
    // narrow panel.
    for (QPushButton* b : {addPNG_, placeMain_}) {
        b->setFont(TextStyle::font(TextRole::caption));
        b->setMinimumWidth(10);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    // The count of imported files is not shown: the store reloads itself.
    connect(addPNG_, &QPushButton::clicked, this, [this] { store_.importPNGsViaOpenPanel(); });
    connect(placeMain_, &QPushButton::clicked, this, &StickerInsertPanel::placeMain);

    strip_ = new QScrollArea(this);
    strip_->setObjectName(QStringLiteral("sticker.strip"));
    // The strip has a fixed height of 60 pixels, enough for a 56-pixel thumbnail button (52 plus
    // 4), and never shows scroll bars.
    strip_->setFixedHeight(60);
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setWidgetResizable(true);
    strip_->viewport()->setAutoFillBackground(false);
    stripRow_ = new QWidget(strip_);
    stripRow_->setAutoFillBackground(false);
    stripLayout_ = new QHBoxLayout(stripRow_);
    stripLayout_->setContentsMargins(0, 0, 0, 0);
    stripLayout_->setSpacing(6);
    // The stretch goes in first. rebuildStrip inserts buttons at indices 0, 1, … ahead of it,
    // which keeps them packed to the left.
    stripLayout_->addStretch(1);
    strip_->setWidget(stripRow_);
    column->addWidget(strip_);

    column->addWidget(divider(this));

    auto* packRow = new QHBoxLayout;
    packRow->setSpacing(8);
    QLabel* packLabel = PanelStyle::label(QStringLiteral("Pack"), TextRole::caption, this);
    packRow->addWidget(packLabel);
    packPicker_ = new QComboBox(this);
    packPicker_->setObjectName(QStringLiteral("sticker.pack"));
    packPicker_->setFont(TextStyle::font(TextRole::caption));
    for (const ContentPack& p : stickerPacks())
        packPicker_->addItem(p.title + QStringLiteral(" (") + QString::number(p.itemCount) + QLatin1Char(')'), p.id);
    packLabel->setBuddy(packPicker_);
    packRow->addWidget(packPicker_, 1);
    column->addLayout(packRow);
    // activated fires only on a user's choice, not on the programmatic setCurrentIndex in
    // showPack.
    connect(packPicker_, &QComboBox::activated, this,
            [this](int i) { setPackID(packPicker_->itemData(i).toString()); });

    count_ = PanelStyle::label(QString(), TextRole::caption2, this, KVTheme::textDim());
    count_->setObjectName(QStringLiteral("sticker.count"));
    column->addWidget(count_);

    grid_ = new StickerGridView(this);
    connect(grid_, &StickerGridView::itemTapped, this, &StickerInsertPanel::placeItem);
    column->addWidget(grid_, 1);

    openLibrary_ = new QPushButton(QStringLiteral("Open Library"), this);
    openLibrary_->setObjectName(QStringLiteral("sticker.openLibrary"));
    // With autoDefault off, pressing Enter in the panel does not trigger this button.
    openLibrary_->setAutoDefault(false);
    openLibrary_->setFont(TextStyle::font(TextRole::caption));
    connect(openLibrary_, &QPushButton::clicked, this, &StickerInsertPanel::openLibrary);
    column->addWidget(openLibrary_, 0, Qt::AlignLeft);

    showPack();
    // The coalescer takes the editor as its first argument and also observes the store, so changes
    // from either reach refresh.
    auto* coalescer = new RefreshCoalescer(&editor_, [this] { refresh(); }, this);
    coalescer->observe(&store_);
    // An immediate refresh makes the strip and the enabled states correct before any change has
    // been observed.
    refresh();
}

void StickerInsertPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The store is reloaded each time the panel is shown. Any change the reload makes then arrives
    // as a refresh through the coalescer.
    store_.reload();
}

void StickerInsertPanel::setPackID(const QString& id) {
    // Choosing the same pack again does nothing, so the grid keeps its scroll position.
    if (id == packID_) return;
    packID_ = id;
    showPack();
}

void StickerInsertPanel::showPack() {
    const ContentPack pack = currentPack();
    {
        const QSignalBlocker quiet(packPicker_);
        // Blocking signals keeps the picker's update from re-entering the panel. An id that is not
        // in the picker, such as the stand-by pack, gives -1 and an empty selection.
        packPicker_->setCurrentIndex(packPicker_->findData(packID_));
    }
    // The count comes from pack.itemCount, so it can show more items than the grid holds once the
    // list is cut to gridLimit.
    count_->setText(QString::number(pack.itemCount) + QStringLiteral(" stickers \u00B7 tap to place"));
    std::vector<ContentItem> items = ContentAssetFactory::items(pack);
    // Example: a pack with 300 items shows only its first 120 in the grid.
    if (items.size() > std::size_t(gridLimit)) items.resize(std::size_t(gridLimit));
    grid_->setItems(pack, std::move(items));
}

void StickerInsertPanel::place(const QImage& picture) {
    // The new layer (or nothing) is not used: the layer operation reports.
    LayerOps::addImageLayer(editor_, picture, QPointF(centreX, centreY), scale);
}

void StickerInsertPanel::placeItem(int index) {
    const std::vector<ContentItem>& items = grid_->items();
    // The index is checked against the grid's current items, so a stale or negative index places
    // nothing.
    if (index < 0 || index >= int(items.size())) return;
    // The placed picture is rendered again at placedSize (256), larger than the grid's 72-pixel
    // preview.
    place(ContentAssetFactory::previewImage(items[std::size_t(index)], currentPack(), placedSize));
}

void StickerInsertPanel::placeUserSticker(const UserSticker& sticker) {
    const QImage picture = store_.image(sticker);
    if (picture.isNull()) return;  // a file that no longer decodes places nothing, silently
    place(picture);
}

void StickerInsertPanel::placeMain() {
    // Nothing happens when the store has no main sticker.
    if (const std::optional<UserSticker> main = store_.mainSticker()) placeUserSticker(*main);
}

void StickerInsertPanel::openLibrary() { appModel_.shell.showModule(AppModule::library); }

QList<QPushButton*> StickerInsertPanel::stripButtons() const {
    // Only direct children are returned, so that each result is one sticker button; the layout's
    // stretch is not a widget.
    return stripRow_->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
}

void StickerInsertPanel::rebuildStrip() {
    // Deletion is deferred, so each old button is also taken out of the layout and hidden to
    // remove it from the screen at once.
    for (QPushButton* old : stripButtons()) {
        stripLayout_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    int at = 0;
    for (const UserSticker& sticker : stripStickers_) {
        auto* b = new QPushButton(stripRow_);
        // Buttons are named by their position, for example "sticker.user.0" for the first.
        b->setObjectName(QStringLiteral("sticker.user.") + QString::number(at));
        b->setAutoDefault(false);
        b->setFlat(true);
        b->setIcon(QIcon(QPixmap::fromImage(store_.thumbnail(sticker, thumbnailSize))));
        b->setIconSize(QSize(thumbnailSize, thumbnailSize));
        b->setFixedSize(thumbnailSize + 4, thumbnailSize + 4);
        b->setToolTip(sticker.title());
        b->setAttribute(Qt::WA_StyledBackground, true);
        // The main sticker gets an accent-tinted background, and the others a faint white one.
        b->setStyleSheet(stripButtonStyle(
            sticker.isMain ? KVTheme::withOpacity(KVTheme::accent(), 0.25) : KVTheme::withOpacity(Qt::white, 0.08)));
        // Each lambda captures its own copy of the sticker, so it does not depend on
        // stripStickers_ staying the same.
        connect(b, &QPushButton::clicked, this, [this, sticker] { placeUserSticker(sticker); });
        // A right-click shows exactly the two actions added to the button.
        b->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* setMain = new QAction(QStringLiteral("Set as Main"), b);
        connect(setMain, &QAction::triggered, this, [this, sticker] { store_.setMain(sticker); });
        auto* remove = new QAction(QStringLiteral("Delete"), b);
        connect(remove, &QAction::triggered, this, [this, sticker] { store_.deleteSticker(sticker); });
        b->addAction(setMain);
        b->addAction(remove);
        // at++ keeps the store's order and places each button before the trailing stretch.
        stripLayout_->insertWidget(at++, b);
    }
}

void StickerInsertPanel::refresh() {
    const bool hasPhoto = editor_.hasDocument();
    // Rebuilding happens only when the list differs, so a change that only affects enabling does
    // not recreate every button.
    if (store_.stickers.get() != stripStickers_) {
        stripStickers_ = store_.stickers.get();
        rebuildStrip();
    }
    // The strip is hidden when the store has no stickers.
    strip_->setVisible(!stripStickers_.empty());
    for (QPushButton* b : stripButtons()) b->setEnabled(hasPhoto);

    // The picture comes from the store's cache: an unchanged file is not read again.
    const std::optional<UserSticker> main = store_.mainSticker();
    // Showing the button and enabling it are separate: it is shown when a main sticker exists and
    // its image decodes, and enabled only while a photo is open.
    placeMain_->setVisible(main && !store_.image(*main).isNull());
    placeMain_->setEnabled(hasPhoto);
    // A disabled grid makes the delegate dim every cell.
    grid_->setEnabled(hasPhoto);
}
