/*
 * Builds the quick-tone page: a header with the heading and the selected preset's title, a
 * non-scrolling strip with one PresetTile per preset, and a view-only canvas taking the rest. A
 * tile's click only calls tapPreset, which hands the preset to LookOps::applyFilterPreset; the
 * click itself marks nothing. Marking happens in refresh, called once at construction and then by
 * a RefreshCoalescer watching the editor's looks part: it reads selectedFilter and sets the header
 * text and every tile's ring. tiles_ is filled in allCases order, so isMarked and refresh index it
 * by the preset's integer value.
 */
#include "app/editor/looks/FiltersModuleView.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/canvas/CanvasBackground.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"

#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PanelText.h"
#include "app/editor/looks/LookOperations.h"
#include "app/editor/looks/LooksPart.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kSwatchWidth = 84;
constexpr int kSwatchHeight = 64;
constexpr int kTitleGap = 6;

QFont swatchFont() {
    QFont f = TextStyle::font(TextRole::caption2);
    f.setBold(true);
    return f;
}

QFont titleFont() {
    QFont f = TextStyle::font(TextRole::caption);
    f.setWeight(QFont::Medium);
    return f;
}

// The swatch with the title on it, the accent ring while it is the applied
// preset, and the title again below.
class PresetTile : public QAbstractButton {
public:
    // The object name joins "filters." with the raw value, e.g. "filters.vivid". The fixed size
    // keeps the layout from stretching or squeezing a tile away from swatch plus title.
    PresetTile(FilterPreset preset, QWidget* parent) : QAbstractButton(parent), preset_(preset) {
        setObjectName(QStringLiteral("filters.") + rawValue(preset));
        setAccessibleName(title(preset));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(sizeHint());
    }
    // Repaints only on a change, so refresh can set every tile on each notification without
    // repainting the unchanged ones.
    void setMarked(bool marked) {
        if (marked == marked_) return;
        marked_ = marked;
        update();
    }
    bool marked() const { return marked_; }
    // Swatch height, the gap and one line of the title font; e.g. with a 16-pixel line that is 64
    // + 6 + 16 = 86 high by 84 wide.
    QSize sizeHint() const override {
        return {kSwatchWidth, kSwatchHeight + kTitleGap + QFontMetrics(titleFont()).height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF swatch(0, 0, kSwatchWidth, kSwatchHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(FiltersModuleView::presetColor(preset_));
        p.drawRoundedRect(swatch, 8, 8);
        p.setFont(swatchFont());
        p.setPen(Qt::white);
        p.drawText(swatch, Qt::AlignCenter, title(preset_));
        // The ring is inset by 1.5, half the 3-pixel pen, so the whole stroke lands inside the
        // swatch. Its radius of 6.5 is 8 less that inset, which keeps it parallel to the swatch's
        // rounded corners.
        if (marked_) {
            p.setPen(QPen(KVTheme::accent(), 3));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(swatch.adjusted(1.5, 1.5, -1.5, -1.5), 6.5, 6.5);
        }
        p.setFont(titleFont());
        p.setPen(KVTheme::text());
        // The second title fills whatever height is left below the swatch and the gap, top-aligned
        // under it.
        p.drawText(QRectF(0, kSwatchHeight + kTitleGap, width(), height() - kSwatchHeight - kTitleGap),
                   Qt::AlignHCenter | Qt::AlignTop, title(preset_));
    }

private:
    FilterPreset preset_;
    bool marked_ = false;
};


}  // namespace

QColor FiltersModuleView::presetColor(FilterPreset preset) {
    // The desktop's standard named colours.
    switch (preset) {
    case FilterPreset::original: return QColor(142, 142, 147);
    case FilterPreset::vivid: return QColor(255, 45, 85);
    case FilterPreset::mono: return Qt::black;
    case FilterPreset::fade: return KVTheme::withOpacity(QColor(175, 82, 222), 0.7);
    case FilterPreset::cool: return QColor(0, 122, 255);
    case FilterPreset::warm: return QColor(255, 149, 0);
    case FilterPreset::drama: return QColor(88, 86, 214);
    case FilterPreset::film: return QColor(162, 132, 94);
    case FilterPreset::chrome: return QColor(48, 176, 199);
    case FilterPreset::noir: return Qt::black;
    }
    // Reached only when the value is none of the enum's cases.
    return Qt::gray;
}

FiltersModuleView::FiltersModuleView(EditorScreen& appModel, QWidget* parent)
    : QWidget(parent), editor_(*appModel.editor) {
    setObjectName(QStringLiteral("FiltersModuleView"));
    applyPageLook(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    QLabel* heading = PanelStyle::label(QStringLiteral("Filters"), TextRole::title2, this, QColor(), QFont::Bold);
    header->addWidget(heading);
    header->addStretch(1);
    selectedTitle_ = PanelStyle::label(QString(), TextRole::body, this, KVTheme::textDim());
    selectedTitle_->setObjectName(QStringLiteral("filters.selected"));
    header->addWidget(selectedTitle_);
    column->addLayout(header);
    column->addWidget(PanelText::divider(this));

    // Both scroll bars are off; the strip is sized at 308 to exactly one row of tiles.
    strip_ = new QScrollArea(this);
    strip_->setObjectName(QStringLiteral("filters.strip"));
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setWidgetResizable(true);
    auto* row = new QWidget(strip_);
    row->setObjectName(QStringLiteral("filters.row"));
    row->setAttribute(Qt::WA_StyledBackground, true);
    // The dot in the object name is escaped in the selector, where a bare "." would be read as a
    // class selector.
    row->setStyleSheet(QStringLiteral("#filters\\.row { background: %1; }")
                           .arg(PanelStyle::rgba(KVTheme::withOpacity(KVTheme::text(), 0.04))));
    auto* tiles = new QHBoxLayout(row);
    tiles->setContentsMargins(14, 14, 14, 14);
    tiles->setSpacing(10);
    // A stretch on each side keeps the tiles centred when the strip is wider than they are.
    tiles->addStretch(1);
    for (FilterPreset preset : allCases<FilterPreset>()) {
        auto* tile = new PresetTile(preset, row);
        // The preset is captured by value, so each tile applies its own preset.
        connect(tile, &QAbstractButton::clicked, this, [this, preset] { tapPreset(preset); });
        tiles->addWidget(tile);
        tiles_.push_back(tile);
    }
    tiles->addStretch(1);
    strip_->setWidget(row);
    // Fixing the strip to the row's size hint leaves all remaining height to the canvas, which
    // gets stretch 1 at 315.
    strip_->setFixedHeight(row->sizeHint().height());
    column->addWidget(strip_);

    auto* background = new CanvasBackground(&appModel, this);
    canvas_ = new ImageCanvasView(&appModel, false, false, background);
    canvas_->setObjectName(QStringLiteral("filters.canvas"));
    // The canvas is created with the background as its parent, then held by it.
    background->hold(canvas_);
    column->addWidget(background, 1);

    // The coalescer is parented to this page, so it stops with it. The call at 319 shows the
    // current selection before any change arrives.
    auto* coalescer = new RefreshCoalescer(&editor_, [this] { refresh(); }, this);
    coalescer->observe(&editor_.looks());
    refresh();
}

void FiltersModuleView::tapPreset(FilterPreset preset) { LookOps::applyFilterPreset(editor_, preset); }

bool FiltersModuleView::isMarked(FilterPreset preset) const {
    // The cast holds because every entry was created as a PresetTile. The index is valid for every
    // preset, since one tile was added per case in order.
    return static_cast<PresetTile*>(tiles_[size_t(preset)])->marked();
}

void FiltersModuleView::refresh() {
    const FilterPreset selected = editor_.looks().selectedFilter.get();
    selectedTitle_->setText(title(selected));
    for (FilterPreset preset : allCases<FilterPreset>())
        static_cast<PresetTile*>(tiles_[size_t(preset)])->setMarked(preset == selected);
}
