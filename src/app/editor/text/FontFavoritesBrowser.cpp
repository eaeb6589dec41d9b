/*
 * Runs a dialog with two lists: the installed families, narrowed by a search field, and the
 * favourites. Clicking an installed row only sets pending_, which OK later writes to the selected
 * binding. Clicking a favourite writes to that binding at once. Add and Remove change the
 * favourites binding and save the list to the store. refresh() brings the favourites model in line
 * with the binding, enables Remove and repaints the installed list's highlight. It runs after each
 * change and also whenever the selected binding's source changes.
 */
#include "app/editor/text/FontFavoritesBrowser.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PanelText.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/text/FontFavorites.h"
#include "app/editor/text/TextFontResolver.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Draws each family name in its own face. Faces are resolved once per name:
// the list scrolls through hundreds of families.
class FamilyDelegate : public QStyledItemDelegate {
public:
    FamilyDelegate(int pixelSize, std::function<bool(const QString&)> highlighted, QObject* parent)
        : QStyledItemDelegate(parent), pixelSize_(pixelSize), highlighted_(std::move(highlighted)) {}

    // save/restore keeps this row's font and pen from reaching the next row.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString name = index.data(Qt::DisplayRole).toString();
        p->save();
        // The highlight test is optional; the favourites list passes none.
        if (highlighted_ && highlighted_(name))
            p->fillRect(option.rect, KVTheme::withOpacity(KVTheme::accent(), 0.45));
        p->setFont(face(name));
        p->setPen(KVTheme::text());
        p->drawText(option.rect.adjusted(8, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
        p->restore();
    }

    // Every row gets one height taken from the pixel size, matching the uniform item sizes
    // makeList sets; 16 px gives 26-px rows.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {120, pixelSize_ + 10};
    }

private:
    // Entries are never evicted, and all faces resolve at normal weight. The cache is mutable
    // because paint is const.
    const QFont& face(const QString& name) const {
        auto it = cache_.find(name);
        if (it == cache_.end())
            it = cache_.insert(name, TextFontResolver::shared().resolve(name, QFont::Normal).font(pixelSize_));
        return *it;
    }

    int pixelSize_;
    std::function<bool(const QString&)> highlighted_;
    mutable QHash<QString, QFont> cache_;
};

QListView* makeList(QWidget* parent, const QString& name) {
    auto* list = new QListView(parent);
    list->setObjectName(name);
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

}  // namespace

FontFavoritesBrowser::FontFavoritesBrowser(QStringList fonts, Binding<QStringList> favorites, Binding<QString> selected,
                                           std::function<void()> onDone, UserDefaults& store, QWidget* parent)
    : QDialog(parent),
      fonts_(std::move(fonts)),
      favorites_(std::move(favorites)),
      selected_(std::move(selected)),
      onDone_(std::move(onDone)),
      store_(store) {
    setObjectName(QStringLiteral("FontFavoritesBrowser"));
    applyPanelLook(this);
    setWindowTitle(QStringLiteral("Installed Fonts"));
    setFixedSize(380, 600);
    // pending_ starts as the family in use, so OK without a click re-applies it, and Remove acts
    // on it.
    pending_ = selected_.get();

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const int m = 12;  // the platform's default margin

    auto* title = PanelText::headline(QStringLiteral("Installed Fonts"), this);
    title->setAlignment(Qt::AlignHCenter);
    title->setContentsMargins(0, m, 0, 0);
    col->addWidget(title);
    count_ = PanelStyle::label(countText(fonts_.size()), TextRole::caption2, this, KVTheme::textDim());
    count_->setAlignment(Qt::AlignHCenter);
    count_->setContentsMargins(0, 0, 0, 6);
    col->addWidget(count_);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("fontSearch"));
    search_->setPlaceholderText(QStringLiteral("Search fonts\u2026"));
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(m, 0, m, 6);
    searchRow->addWidget(search_);
    col->addLayout(searchRow);
    // setSearch can also be called directly; see its guard against this signal echoing back.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { setSearch(t); });

    fontModel_ = new QStringListModel(this);
    fontList_ = makeList(this, QStringLiteral("installedFonts"));
    fontList_->setModel(fontModel_);
    fontList_->setItemDelegate(new FamilyDelegate(16, [this](const QString& n) { return isHighlighted(n); }, fontList_));
    fontList_->setMinimumHeight(260);
    col->addWidget(fontList_, 1);
    connect(fontList_, &QListView::clicked, this,
            [this](const QModelIndex& i) { choose(i.data(Qt::DisplayRole).toString()); });

    auto* favRow = new QHBoxLayout;
    favRow->setContentsMargins(m, 6, m, 6);
    QFont bold = TextStyle::font(TextRole::caption);
    bold.setWeight(QFont::Bold);
    auto* favTitle = new QLabel(QStringLiteral("Favorites"), this);
    favTitle->setFont(bold);
    favRow->addWidget(favTitle);
    favRow->addStretch(1);
    add_ = PanelStyle::button(QStringLiteral("Add"), this, QStringLiteral("arrow.down"));
    add_->setObjectName(QStringLiteral("favorites.add"));
    remove_ = PanelStyle::button(QStringLiteral("Remove"), this, QStringLiteral("arrow.up"));
    remove_->setObjectName(QStringLiteral("favorites.remove"));
    for (QPushButton* b : {add_, remove_}) {
        b->setFont(TextStyle::font(TextRole::caption));
        b->setMinimumWidth(10);
        favRow->addWidget(b);
    }
    col->addLayout(favRow);
    connect(add_, &QPushButton::clicked, this, &FontFavoritesBrowser::add);
    connect(remove_, &QPushButton::clicked, this, &FontFavoritesBrowser::remove);

    favModel_ = new QStringListModel(this);
    favList_ = makeList(this, QStringLiteral("favoriteFonts"));
    favList_->setModel(favModel_);
    favList_->setItemDelegate(new FamilyDelegate(15, {}, favList_));
    favList_->setFixedHeight(100);
    col->addWidget(favList_);
    connect(favList_, &QListView::clicked, this,
            [this](const QModelIndex& i) { tapFavorite(i.data(Qt::DisplayRole).toString()); });

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(m, m, m, m);
    buttons->addStretch(1);
    auto* cancelButton = PanelStyle::button(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("fonts.cancel"));
    auto* okButton = PanelStyle::accentButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("fonts.ok"));
    okButton->setDefault(true);
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    col->addLayout(buttons);
    connect(cancelButton, &QPushButton::clicked, this, &FontFavoritesBrowser::cancel);
    connect(okButton, &QPushButton::clicked, this, &FontFavoritesBrowser::ok);

    // The full list matches the empty search_text_ the dialog starts with.
    fontModel_->setStringList(fonts_);
    // Opens on the family in use.
    if (const qsizetype row = fonts_.indexOf(selected_.get()); row >= 0)
        fontList_->scrollTo(fontModel_->index(int(row), 0), QAbstractItemView::PositionAtCenter);
    // A change to the selected family made elsewhere repaints the highlight while the dialog is
    // open.
    if (selected_.source) new RefreshCoalescer(selected_.source, [this] { refresh(); }, this);
    refresh();
}

// For 312 families this gives "312 system families · Favorites below". It is set once from the
// full list, not the filtered one.
QString FontFavoritesBrowser::countText(qsizetype families) {
    return QString::number(families) + QStringLiteral(" system families \u00b7 Favorites below");
}

QStringList FontFavoritesBrowser::shownFonts() const { return fontModel_->stringList(); }
QStringList FontFavoritesBrowser::shownFavorites() const { return favModel_->stringList(); }

// Both the family in use and the one waiting for OK are lit, so two rows can be highlighted at
// once.
bool FontFavoritesBrowser::isHighlighted(const QString& name) const {
    return name == selected_.get() || (pending_ && name == *pending_);
}

void FontFavoritesBrowser::setSearch(const QString& text) {
    // Setting the field fires textChanged, which re-enters with the same text; the check below
    // stops that second pass from filtering again.
    if (search_->text() != text) search_->setText(text);  // comes back here through textChanged
    if (search_text_ == text) return;
    search_text_ = text;
    // Each search filters the full fonts_, not the list on show, so widening a search brings rows
    // back.
    fontModel_->setStringList(FontFavorites::filtered(fonts_, text));
}

void FontFavoritesBrowser::choose(const QString& name) {
    pending_ = name;
    refresh();
}

// This applies at once, so a later Cancel does not undo it.
void FontFavoritesBrowser::tapFavorite(const QString& name) {
    pending_ = name;
    selected_.set(name);
    refresh();
}

// A family already in the list is ignored; a new one goes to the end.
void FontFavoritesBrowser::add() {
    if (!pending_) return;
    QStringList list = favorites_.get();
    if (list.contains(*pending_)) return;
    list.append(*pending_);
    writeFavorites(list);
}

// removeAll drops every copy. The list is written back even when nothing was removed.
void FontFavoritesBrowser::remove() {
    if (!pending_) return;
    QStringList list = favorites_.get();
    list.removeAll(*pending_);
    writeFavorites(list);
}

// Closing is left to onDone_; this only applies the pending family first.
void FontFavoritesBrowser::ok() {
    if (pending_) selected_.set(*pending_);
    if (onDone_) onDone_();
}

// Cancel leaves selected_ untouched, so any favourite tapped earlier stays applied.
void FontFavoritesBrowser::cancel() {
    if (onDone_) onDone_();
}

// The binding is updated first, then the store, then the view.
void FontFavoritesBrowser::writeFavorites(const QStringList& list) {
    favorites_.set(list);
    FontFavorites::save(store_, list);
    refresh();
}

void FontFavoritesBrowser::refresh() {
    const QStringList favs = favorites_.get();
    // The comparison avoids resetting the model, which would clear its selection, when the list
    // has not changed.
    if (favModel_->stringList() != favs) favModel_->setStringList(favs);
    // Remove is enabled only when the pending family is a favourite. Add stays enabled because
    // add() ignores duplicates itself.
    remove_->setEnabled(pending_ && favs.contains(*pending_));
    // A viewport repaint makes the delegate redraw the highlight after pending_ or selected_
    // changes.
    fontList_->viewport()->update();
}
