/*
 * Assembles the library screen and keeps it in step with a LibraryBrowser it owns. The pack list's
 * choices and the grid's clicks go to the browser. A RefreshCoalescer made on the browser, which
 * also observes the sticker store, calls refresh. refresh copies the browser's state back into the
 * list selection, the sticker count, the Add button and the stacked pages. Each time the widget is
 * shown, the browser reloads.
 */
#include "app/library/view/LibraryModuleView.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/PanelText.h"
#include "app/core/widgets/PlainSheet.h"
#include "app/library/ops/LibraryBrowser.h"
#include "app/library/view/LibraryItemGrid.h"
#include "app/library/view/LibraryPackList.h"
#include "app/library/view/MyStickersPage.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

LibraryModuleView::LibraryModuleView(UserStickerStore& store, PhotoPlacement& photo, ShellRequests& shell,
                                     QWidget* parent)
    : QWidget(parent), browser_(std::make_unique<LibraryBrowser>(store, photo, shell)) {
    setObjectName(QStringLiteral("LibraryModuleView"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("library.bar"));
    PanelText::fillBackground(bar, KVTheme::panel2());
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 12, 12, 12);
    auto* title = new QLabel(QStringLiteral("Content Library"), bar);
    title->setFont(TextStyle::font(TextRole::headline));
    row->addWidget(title);
    row->addStretch(1);
    add_ = PlainSheet::prominent(QStringLiteral("Add PNG…"), bar);
    add_->setObjectName(QStringLiteral("library.addPNG"));
    add_->setDefault(false);
    // Hidden until the user's stickers show; refresh toggles it.
    add_->setVisible(false);
    connect(add_, &QPushButton::clicked, this, [this] { browser_->store().importPNGsViaOpenPanel(); });
    row->addWidget(add_);
    // The total is read from the catalogue once, at construction.
    total_ = new QLabel(QString::number(ContentLibraryCatalog::totalItems()) + QStringLiteral(" original generated assets"), bar);
    total_->setObjectName(QStringLiteral("library.total"));
    total_->setFont(TextStyle::font(TextRole::caption));
    QPalette dim = total_->palette();
    dim.setColor(QPalette::WindowText, KVTheme::textDim());
    total_->setPalette(dim);
    row->addWidget(total_);
    col->addWidget(bar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    packs_ = new LibraryPackList(split);
    pages_ = new QStackedWidget(split);
    grid_ = new LibraryItemGrid(pages_);
    myStickers_ = new MyStickersPage(*browser_, pages_);
    pages_->addWidget(grid_);
    pages_->addWidget(myStickers_);
    split->addWidget(packs_);
    split->addWidget(pages_);
    split->setStretchFactor(1, 1);
    // Starting widths are 240 and 760; stretch factor 1 makes only the pages grow with the window.
    split->setSizes({240, 760});
    col->addWidget(split, 1);

    connect(packs_, &LibraryPackList::packChosen, this, [this](const ContentPack& pack) { browser_->choose(pack); });
    connect(grid_, &LibraryItemGrid::itemClicked, this, [this](const ContentItem& item) { browser_->placeItem(item); });
    auto* coalescer = new RefreshCoalescer(browser_.get(), [this] { refresh(); }, this);
    coalescer->observe(&browser_->store());
    // The first reload and refresh fill the pages before any change notification arrives.
    browser_->reload();
    refresh();
}

LibraryModuleView::~LibraryModuleView() = default;

void LibraryModuleView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Re-reads the store or the pack's items each time the screen appears.
    browser_->reload();
}

void LibraryModuleView::refresh() {
    const bool mine = browser_->showMyStickers.get();
    // showSelected emits no packChosen, so this cannot loop back into choose.
    packs_->showSelected(browser_->selection());
    // The My Stickers caption follows the store's current sticker count.
    packs_->setStickerCount(qsizetype(browser_->store().stickers.get().size()));
    // Captions change through item data, so the list's viewport is repainted explicitly.
    packs_->viewport()->update();
    add_->setVisible(mine);
    pages_->setCurrentWidget(mine ? static_cast<QWidget*>(myStickers_) : grid_);
    if (mine) {
        // The stickers page makes its own check for an unchanged list.
        myStickers_->refresh();
        return;
    }
    // The grid is filled again only when the list itself changed.
    const std::vector<ContentItem>& items = browser_->items.get();
    const QString packID = browser_->selectedPack.get().id;
    // The check compares the pack id, the item list and the grid's own row count. Choosing the
    // same pack again with an unchanged list keeps the grid and its scroll position, which
    // setItems would reset to the top.
    if (shownPackID_ != packID || shownItems_ != items || grid_->itemCount() != int(items.size())) {
        shownItems_ = items;
        shownPackID_ = packID;
        grid_->setItems(browser_->selectedPack.get(), items);
    }
}

void LibraryModuleView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), KVTheme::bg());
}
