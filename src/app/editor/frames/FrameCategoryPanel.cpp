/*
 * Builds the FRAME panel: a row of tab buttons, a four-column grid of style tiles for the open
 * tab, and four action buttons. Tapping a tile writes the style into the looks part and renders
 * the live preview again through FrameOps. Remove and Cancel clear both the style and the preview,
 * while Merge and Apply commit through FrameOps::applySelectedFrame. The grid is rebuilt only when
 * the tab changes. refresh, driven by a RefreshCoalescer over the editor and its looks part,
 * updates the tile photos, the tile selection and whether Apply is enabled.
 */
#include "app/editor/frames/FrameCategoryPanel.h"
#include "app/core/widgets/ButtonLook.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/frames/FrameStyleThumb.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "app/editor/frames/FrameOperations.h"
#include "app/editor/looks/LooksPart.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kColumns = 4;

QString tabStyle(bool shown, int index, int count) {
    // Only the outer ends are rounded, so the tabs form one segmented bar. The first tab gets 6px
    // on its left corners, the last gets 6px on its right, and the middle ones get none.
    const QString left = index == 0 ? QStringLiteral("6px") : QStringLiteral("0px");
    const QString right = index == count - 1 ? QStringLiteral("6px") : QStringLiteral("0px");
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; padding: 8px 0px;"
                          " border-top-left-radius: %3; border-bottom-left-radius: %3;"
                          " border-top-right-radius: %4; border-bottom-right-radius: %4; }")
        .arg(PanelStyle::rgba(shown ? KVTheme::accent() : KVTheme::withOpacity(Qt::white, 0.06)),
             PanelStyle::rgba(shown ? QColor(Qt::white) : KVTheme::textDim()), left, right) +
           ButtonLook::disabledRule();
}

}  // namespace

const QStringList& FrameCategoryPanel::tabTitles() {
    static const QStringList titles = {QStringLiteral("Frames"), QStringLiteral("Shapes"), QStringLiteral("Borders")};
    return titles;
}

std::vector<PhotoFrameStyle> FrameCategoryPanel::stylesForTab(int frameTab) {
    // Index 1 means shapes and 2 means borders; any other value, such as 0, 3 or −1, falls back to
    // frames.
    const PhotoFramePanelTab tab = frameTab == 1   ? PhotoFramePanelTab::shapes
                                   : frameTab == 2 ? PhotoFramePanelTab::borders
                                                   : PhotoFramePanelTab::frames;
    // none leads every tab, so the first tile always offers no frame.
    std::vector<PhotoFrameStyle> styles{PhotoFrameStyle::none};
    for (PhotoFrameStyle s : allCases<PhotoFrameStyle>())
        if (s != PhotoFrameStyle::none && PhotoFrameStyles::panelTab(s) == tab) styles.push_back(s);
    return styles;
}

FrameCategoryPanel::FrameCategoryPanel(EditorScreen& appModel, QWidget* parent)
    : QWidget(parent), editor_(*appModel.editor) {
    setObjectName(QStringLiteral("FrameCategoryPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(PanelStyle::header(QStringLiteral("FRAME"), this));

    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(0);
    for (int i = 0; i < tabTitles().size(); ++i) {
        auto* b = new QPushButton(tabTitles()[i], this);
        b->setObjectName(QStringLiteral("frame.tab.") + tabTitles()[i]);
        b->setAutoDefault(false);
        b->setFlat(true);
        b->setFont(TextStyle::font(TextRole::caption));
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumWidth(10);
        connect(b, &QPushButton::clicked, this, [this, i] { selectTab(i); });
        tabs->addWidget(b, 1);
        tabButtons_.push_back(b);
    }
    column->addLayout(tabs);

    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(6);
    for (int c = 0; c < kColumns; ++c) grid_->setColumnStretch(c, 1);
    column->addLayout(grid_);

    auto* actions = new QGridLayout;
    actions->setVerticalSpacing(8);
    remove_ = PanelStyle::button(QStringLiteral("Remove"), this);
    merge_ = PanelStyle::button(QStringLiteral("Merge"), this);
    cancel_ = PanelStyle::button(QStringLiteral("Cancel"), this);
    apply_ = PanelStyle::accentButton(QStringLiteral("Apply"), this, QStringLiteral("checkmark"));
    const std::pair<QPushButton*, const char*> named[] = {
        {remove_, "frame.remove"}, {merge_, "frame.merge"}, {cancel_, "frame.cancel"}, {apply_, "frame.apply"}};
    int at = 0;
    for (auto [button, name] : named) {
        button->setObjectName(QString::fromLatin1(name));
        QFont f = TextStyle::font(TextRole::caption);
        f.setWeight(QFont::DemiBold);
        button->setFont(f);
        button->setMinimumWidth(10);
        // Dividing by 2 and taking the remainder lays the four buttons out two by two: Remove and
        // Merge in row 0, Cancel and Apply in row 1.
        actions->addWidget(button, at / 2, at % 2);
        ++at;
    }
    connect(remove_, &QPushButton::clicked, this, &FrameCategoryPanel::remove);
    connect(merge_, &QPushButton::clicked, this, &FrameCategoryPanel::merge);
    connect(cancel_, &QPushButton::clicked, this, &FrameCategoryPanel::cancel);
    connect(apply_, &QPushButton::clicked, this, &FrameCategoryPanel::apply);
    column->addLayout(actions);
    column->addStretch(1);

    // The tiles must exist before the first refresh, which gives them the photo and marks the
    // selected one.
    showTiles();
    auto* coalescer = new RefreshCoalescer(&editor_, [this] { refresh(); }, this);
    // selectedFrame lives in the looks part, so observing that part as well lets its changes reach
    // refresh.
    coalescer->observe(&editor_.looks());
    refresh();
}

void FrameCategoryPanel::selectTab(int tab) {
    frameTab_ = tab;
    showTiles();
    refresh();
}

void FrameCategoryPanel::showTiles() {
    // The old tiles are deleted rather than hidden, because each tab has its own list of styles
    // and its own count.
    for (FrameStyleThumb* tile : tiles_) delete tile;
    tiles_.clear();
    const std::vector<PhotoFrameStyle> styles = stylesForTab(frameTab_);
    for (size_t i = 0; i < styles.size(); ++i) {
        auto* tile = new FrameStyleThumb(styles[i], this);
        // Each new tile gets the current small photo at once instead of waiting for the next
        // refresh.
        tile->setPhoto(tilePhoto_.image());
        connect(tile, &QAbstractButton::clicked, this, [this, s = styles[i]] { tapStyle(s); });
        // Tiles fill row by row, so with four columns, tile 5 goes to row 1, column 1.
        grid_->addWidget(tile, int(i) / kColumns, int(i) % kColumns);
        tiles_.push_back(tile);
    }
    for (int i = 0; i < int(tabButtons_.size()); ++i)
        tabButtons_[size_t(i)]->setStyleSheet(tabStyle(i == frameTab_, i, int(tabButtons_.size())));
}

void FrameCategoryPanel::tapStyle(PhotoFrameStyle style) {
    if (editor_.looks().selectedFrame.get() != style) editor_.looks().selectedFrame = style;
    FrameOps::refreshFrameLivePreview(editor_);
}

void FrameCategoryPanel::dropPreview() {
    // Each field is written only when its value would change. Afterwards the style is none and no
    // live preview image is held.
    if (editor_.looks().selectedFrame.get() != PhotoFrameStyle::none)
        editor_.looks().selectedFrame = PhotoFrameStyle::none;
    if (editor_.frameLivePreviewImage.get().has_value()) editor_.frameLivePreviewImage = std::nullopt;
}

// Unlike Cancel, Remove sets no status text.
void FrameCategoryPanel::remove() { dropPreview(); }

void FrameCategoryPanel::merge() {
    // A refused commit (no photo, no style, too large) keeps its own reason.
    const quint64 before = editor_.currentWorkToken().pixelGeneration;
    FrameOps::applySelectedFrame(editor_);
    if (editor_.currentWorkToken().pixelGeneration != before)
        editor_.statusText = QStringLiteral("Frame merged into photo");
}

void FrameCategoryPanel::cancel() {
    dropPreview();
    editor_.statusText = QStringLiteral("Frame cancelled");
}

// Apply sets no status text itself and leaves any message to applySelectedFrame.
void FrameCategoryPanel::apply() { FrameOps::applySelectedFrame(editor_); }

void FrameCategoryPanel::refresh() {
    const OptionalBitmap& preview = editor_.previewImage.get();
    // A missing preview is passed on as null rather than as an empty bitmap.
    tilePhoto_.update(preview ? &*preview : nullptr);
    const PhotoFrameStyle selected = editor_.looks().selectedFrame.get();
    for (FrameStyleThumb* tile : tiles_) {
        tile->setPhoto(tilePhoto_.image());
        // Only the tile of the current style is marked. If that style belongs to another tab, no
        // tile here is marked.
        tile->setSelected(tile->style() == selected);
    }
    // Apply needs both a document and a real style; this method does not change whether Merge,
    // Remove or Cancel are enabled.
    apply_->setEnabled(editor_.hasDocument() && selected != PhotoFrameStyle::none);
}
