/*
 * Side panel listing image and text layers as rows, then figure strokes under a "Figures" header.
 * Each layer row has a visibility eye and a title button, and a selected row also gets an opacity
 * slider (plus a blend picker for image layers). A `RefreshCoalescer` watching the layers, text
 * and figures parts calls `refresh`. `refresh` compares the newly built rows with `shown_` and
 * either only updates values, replaces just the rows whose selection flipped, or rebuilds the
 * whole list. `shown_` and `views_` run in parallel by index, so row i's data and its widgets
 * always share a position.
 */
#include "app/editor/layers/LayersLitePanel.h"
#include "app/core/widgets/ButtonLook.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/DoubleSlider.h"
#include "app/core/widgets/PanelText.h"
#include "app/core/widgets/PopUpPicker.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/figures/FigureOperations.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Pointers into one row's widgets; `eye`, `opacity` and `percent` stay null for rows built without
// them, and `showRow` checks for that.
struct LayersLitePanel::RowView {
    QWidget* widget = nullptr;
    QWidget* line = nullptr;
    SymbolButton* eye = nullptr;
    QPushButton* title = nullptr;
    DoubleSlider* opacity = nullptr;
    QLabel* percent = nullptr;
};

namespace {

using Kind = LayersLiteRow::Kind;

// Selected rows are tinted with the accent at 25% opacity, others with a faint 6% white.
QColor rowFill(bool selected) {
    return selected ? KVTheme::withOpacity(KVTheme::accent(), 0.25) : KVTheme::withOpacity(Qt::white, 0.06);
}

// A plain button that shows only its title, leading-aligned, filling the row.
QPushButton* titleButton(QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("layersLiteTitle"));
    b->setAutoDefault(false);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding: 0; background: transparent;"
                                    " color: %1; }")
                         .arg(PanelStyle::rgba(KVTheme::text())) +
                     ButtonLook::disabledRule());
    return b;
}

QFont captionFont(bool bold) {
    QFont f = TextStyle::font(TextRole::caption);
    f.setBold(bold);
    return f;
}

SymbolButton::Style eyeStyle(bool visible) {
    // A hidden layer's eye is drawn in the dim text colour.
    return SymbolButton::iconOnly(13, 2, visible ? KVTheme::text() : KVTheme::textDim());
}

}  // namespace

// `editor_` is a reference to the screen's editor, so that editor must outlive the panel.
LayersLitePanel::LayersLitePanel(EditorScreen& app, QWidget* parent) : QWidget(parent), editor_(*app.editor) {
    setObjectName(QStringLiteral("LayersLitePanel"));
    PanelText::setColor(this, KVTheme::text());
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(10, 10, 10, 10);
    column_->setSpacing(8);
    column_->addWidget(
        PanelStyle::label(QStringLiteral("Layers"), TextRole::caption, this, KVTheme::textDim(), QFont::Bold));
    emptyNote_ = PanelStyle::label(QStringLiteral("No layers \u2014 Insert stickers or text"), TextRole::caption2, this,
                                   KVTheme::textDim());
    emptyNote_->setObjectName(QStringLiteral("layersLiteEmpty"));
    emptyNote_->setWordWrap(true);
    column_->addWidget(emptyNote_);
    unlistedNote_ = PanelStyle::label(QString(), TextRole::caption2, this, KVTheme::textDim());
    unlistedNote_->setObjectName(QStringLiteral("layersLiteUnlisted"));
    unlistedNote_->setWordWrap(true);
    unlistedNote_->hide();
    column_->addWidget(unlistedNote_);

    // The coalescer is parented to the panel and watches the layers, text and figures parts;
    // `refresh` runs once at the end so rows exist before any change arrives.
    auto* coalescer = new RefreshCoalescer(&editor_.layers(), [this] { refresh(); }, this);
    coalescer->observe(&editor_.text());
    coalescer->observe(&editor_.figures());
    refresh();
}

LayersLitePanel::~LayersLitePanel() = default;

// Looks the id up in `shown_` and returns the widget at the same index in `views_`; null when no
// shown row has it.
QWidget* LayersLitePanel::rowWidget(const QUuid& id) const {
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i].id == id) return views_[i].widget;
    return nullptr;
}

void LayersLitePanel::refresh() {
    std::vector<LayersLiteRow> rows = LayersLiteRows::rows(editor_);
    // Only image and text layers count here, so the note still shows when only figures exist.
    emptyNote_->setVisible(editor_.layers().imageLayers->empty() && editor_.text().textLayers->empty());
    const QString unlisted = LayersLiteRows::unlistedNote(editor_);
    unlistedNote_->setText(unlisted);
    unlistedNote_->setVisible(!unlisted.isEmpty());
    // `rows_` is null before the first build, so the first refresh always builds, even for an
    // empty list.
    if (rows == shown_ && rows_) return;
    // The same layers in the same order: values change in place, so a slider
    // being dragged keeps its grip; only a row whose selection changed is
    // made anew (it gains or loses its opacity line).
    const bool sameLayers = rows_ && rows.size() == shown_.size() &&
                            std::equal(rows.begin(), rows.end(), shown_.begin(), [](const auto& a, const auto& b) {
                                // Only kind and id decide whether the layout can be kept; titles,
                                // visibility and opacity can differ and are updated below.
                                return a.kind == b.kind && a.id == b.id;
                            });
    if (!sameLayers) {
        rebuild(rows);
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].selected != shown_[i].selected) {
            QWidget* old = views_[i].widget;
            // The new row is built into the same container and overwrites `views_[i]`, so the
            // index pairing holds.
            QWidget* made = rows[i].kind == Kind::figure ? makeFigureRow(rows[i], rows_, views_[i])
                                                         : makeLayerRow(rows[i], rows_, views_[i]);
            // `replaceWidget` hands back the old layout item, which is deleted here; the old
            // widget itself is disposed of on the next lines.
            delete rows_->layout()->replaceWidget(old, made);
            // It may be the row whose button was just clicked: let that click finish first.
            old->hide();
            old->deleteLater();
        }
        // Every row's values are pushed again, including rows that were not replaced.
        showRow(rows[i], views_[i]);
    }
    // Stored last, so the next refresh compares against what is now on screen.
    shown_ = std::move(rows);
}

void LayersLitePanel::rebuild(const std::vector<LayersLiteRow>& rows) {
    if (rows_) {
        // A row may be replaced from one of its own buttons: let that click finish first.
        rows_->hide();
        // `deleteLater` waits for the event loop to return, so the old container outlives the
        // current click handler.
        rows_->deleteLater();
    }
    rows_ = new QWidget(this);
    rows_->setObjectName(QStringLiteral("layersLiteRows"));
    auto* list = new QVBoxLayout(rows_);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    // Resized to the row count with empty views, so each `makeLayerRow`/`makeFigureRow` call fills
    // the entry at its own index.
    views_.assign(rows.size(), RowView{});
    bool figuresHeader = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LayersLiteRow& row = rows[i];
        if (row.kind == Kind::figure) {
            // The header is added once, just before the first figure row met.
            if (!figuresHeader) {
                list->addSpacing(4);
                QLabel* header = PanelStyle::label(QStringLiteral("Figures"), TextRole::caption2, rows_,
                                                   KVTheme::textDim(), QFont::Bold);
                header->setObjectName(QStringLiteral("layersLiteFigures"));
                list->addWidget(header);
                figuresHeader = true;
            }
            list->addWidget(makeFigureRow(row, rows_, views_[i]));
        } else {
            list->addWidget(makeLayerRow(row, rows_, views_[i]));
        }
        showRow(row, views_[i]);
    }
    // The container is hidden when there are no rows, so it adds no spacing under the notes.
    rows_->setVisible(!rows.empty());
    // Appended after the notes; the old container leaves the column when it is deleted.
    column_->addWidget(rows_);
    shown_ = rows;
}

QWidget* LayersLitePanel::makeLayerRow(const LayersLiteRow& row, QWidget* parent, RowView& view) {
    ImageEditorViewModel& e = editor_;
    auto* w = new QWidget(parent);
    w->setObjectName(row.kind == Kind::image ? QStringLiteral("layersLiteImageRow")
                                             : QStringLiteral("layersLiteTextRow"));
    auto* stack = new QVBoxLayout(w);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);

    auto* line = new QWidget(w);
    line->setObjectName(QStringLiteral("layersLiteLine"));
    PanelStyle::roundedFill(line, rowFill(row.selected), 6);
    auto* lineRow = new QHBoxLayout(line);
    lineRow->setContentsMargins(6, 6, 6, 6);
    lineRow->setSpacing(8);
    // Obtained once per row and captured by value in the click handler, so the button keeps
    // working after this function returns.
    const Binding<bool> visible = LayersLiteRows::isVisible(e, row.kind, row.id);
    auto* eye = new SymbolButton(QStringLiteral("eye"), QString(), eyeStyle(true), line);
    eye->setObjectName(QStringLiteral("layersLiteEye"));
    // The eye is created with the visible style; `showRow` sets the real symbol and colour from
    // the row's state.
    connect(eye, &QAbstractButton::clicked, eye, [visible] { visible.set(!visible.get()); });
    lineRow->addWidget(eye);
    QPushButton* name = titleButton(line);
    const QUuid id = row.id;
    // A plain click, so the layer becomes selected alone.
    connect(name, &QAbstractButton::clicked, name, [&e, id] { LayerOps::selectLayer(e, id, false); });
    lineRow->addWidget(name, 1);
    stack->addWidget(line);
    // Filled before the early return, so an unselected row has null `opacity` and `percent`.
    view = RowView{w, line, eye, name, nullptr, nullptr};

    // Only a selected row gets opacity and blend controls, which is why `refresh` rebuilds a row
    // whose selection changed.
    if (!row.selected) return w;
    auto* opacityRow = new QHBoxLayout;
    opacityRow->addWidget(PanelStyle::label(QStringLiteral("Opacity"), TextRole::caption2, w, KVTheme::textDim()));
    const Binding<double> opacity = LayersLiteRows::opacity(e, row.kind, row.id);
    view.opacity = new DoubleSlider(0, 1, w);
    view.opacity->setObjectName(QStringLiteral("layersLiteOpacity"));
    // Each slider move is written straight through the binding.
    connect(view.opacity, &DoubleSlider::doubleValueChanged, view.opacity, [opacity](double v) { opacity.set(v); });
    opacityRow->addWidget(view.opacity, 1);
    view.percent = PanelStyle::label(QString(), TextRole::caption2, w, KVTheme::text());
    view.percent->setObjectName(QStringLiteral("layersLitePercent"));
    view.percent->setFont(TextStyle::monospacedDigits(TextStyle::font(TextRole::caption2)));
    // Fixed width keeps the slider from shifting as the percent text changes length.
    view.percent->setFixedWidth(36);
    view.percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    opacityRow->addWidget(view.percent);
    stack->addLayout(opacityRow);

    if (row.kind != Kind::image) return w;
    QStringList modes;
    // One entry per `PaintBlendMode`, in the order `allCases` gives.
    for (PaintBlendMode m : allCases<PaintBlendMode>()) modes << title(m);
    auto* blendRow = new QHBoxLayout;
    blendRow->addWidget(PanelStyle::label(QStringLiteral("Blend"), TextRole::caption2, w, KVTheme::text()));
    auto* picker = new PopUpPicker(modes, LayersLiteRows::blendMode(e, row.id), w);
    picker->setObjectName(QStringLiteral("layersLiteBlend"));
    picker->setFont(TextStyle::font(TextRole::caption2));
    blendRow->addWidget(picker, 1);
    stack->addLayout(blendRow);
    return w;
}

QWidget* LayersLitePanel::makeFigureRow(const LayersLiteRow& row, QWidget* parent, RowView& view) {
    ImageEditorViewModel& e = editor_;
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("layersLiteFigureRow"));
    PanelStyle::roundedFill(line, rowFill(row.selected), 6);
    auto* lineRow = new QHBoxLayout(line);
    lineRow->setContentsMargins(6, 6, 6, 6);
    lineRow->setSpacing(8);
    const QUuid id = row.id;
    QPushButton* name = titleButton(line);
    // Clicking the title only makes this stroke the active figure; the figure selection is not
    // changed.
    connect(name, &QAbstractButton::clicked, name, [&e, id] { e.figures().activeFigureStrokeID = id; });
    lineRow->addWidget(name, 1);
    SymbolButton::Style trashStyle =
        SymbolButton::iconOnly(TextStyle::spec(TextRole::caption2).pixelSize, 2, KVTheme::text());
    trashStyle.minWidth = 16;
    auto* trash = new SymbolButton(QStringLiteral("trash"), QString(), trashStyle, line);
    trash->setObjectName(QStringLiteral("layersLiteTrash"));
    // The figure of this row, not whichever was active before.
    connect(trash, &QAbstractButton::clicked, trash, [&e, id] {
        e.figures().activeFigureStrokeID = id;
        FigureOps::deleteActiveFigureStroke(e);
    });
    lineRow->addWidget(trash);
    // A figure row is a single line, so both `widget` and `line` point to it, and the optional
    // controls stay null.
    view = RowView{line, line, nullptr, name, nullptr, nullptr};
    return line;
}

// Updates values in place without rebuilding, so a slider being dragged keeps its grip; the eye
// and opacity parts are touched only when the row has them.
void LayersLitePanel::showRow(const LayersLiteRow& row, RowView& view) {
    view.title->setText(row.title);
    view.title->setFont(captionFont(row.selected));
    if (view.eye) {
        view.eye->setSymbol(row.isVisible ? QStringLiteral("eye") : QStringLiteral("eye.slash"));
        view.eye->setStyle(eyeStyle(row.isVisible));
    }
    if (view.opacity) {
        view.opacity->setDoubleValue(row.opacity);
        view.percent->setText(LayersLiteRows::percent(row.opacity));
    }
}
