/*
 * Builds the FILM side panel and turns its taps into edits of the editor's colour adjustments and
 * film mask. filmTab_ picks the look pack behind the tile list and the grid's thumbnail, selection
 * and tap callbacks, so all of them index the same list. The first look tap after construction,
 * Cancel or Apply stores the adjustments in draftSnapshot_. Cancel restores that copy, Apply bakes
 * the live adjustments, and both clear it. refresh pulls the amount, mask checkboxes and button
 * states back from the model and runs again whenever the RefreshCoalescer on the editor and its
 * masks part fires.
 */
#include "app/editor/panels/FilmCategoryPanel.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/looks/FilmLooks.h"
#include "app/editor/panels/CategoryTabGrid.h"
#include "app/editor/panels/LookTileGrid.h"
#include "app/editor/panels/PanelDoubleSlider.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/panels/PanelThumbFactory.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/observation/RefreshCoalescer.h"
#include "app/editor/looks/LookOperations.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/MaskOperations.h"
#include "app/editor/looks/LooksPart.h"
#include "app/editor/looks/FilterPreset.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Passes the colour's r, g and b to Qt as floats between 0 and 1; the result is fully opaque.
QColor colorOf(const ColorHex& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b)); }

}  // namespace

const QStringList& FilmCategoryPanel::tabs() {
    static const QStringList names = {"Film", "Duotone", "Looks", "Overlays", "Old Photos", "Dirt", "Textures", "Extras"};
    return names;
}

FilmCategoryPanel::FilmCategoryPanel(EditorScreen& appModel, QWidget* parent)
    : QWidget(parent), appModel_(appModel), editor_(*appModel.editor) {
    setObjectName(QStringLiteral("FilmCategoryPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(PanelStyle::header(QStringLiteral("FILM"), this));

    tabGrid_ = new CategoryTabGrid(tabs(), 4, this);
    connect(tabGrid_, &CategoryTabGrid::tabPressed, this, &FilmCategoryPanel::selectTab);
    column->addWidget(tabGrid_);

    grid_ = new LookTileGrid(LookTileGrid::Kind::film, this);
    grid_->setObjectName(QStringLiteral("film.looks"));
    // Each thumbnail is cached under film/<tab>/<look name>, so the same look name in two tabs
    // gets two entries. Name and tab are copied into the render lambda, so a later tab change
    // cannot alter a render already requested.
    grid_->setThumbnails([this](int index) -> std::optional<PanelThumb> {
        const QStringList looks = shownLooks();
        if (index < 0 || index >= looks.size()) return std::nullopt;
        const QString name = looks[index];
        const int tab = filmTab_;
        return PanelThumbCache::shared().thumb(
            editor_, QStringLiteral("film/%1/%2").arg(tab).arg(name),
            [name, tab](const std::optional<imaging::Image>& s) { return PanelThumbFactory::filmLookThumb(s, name, tab); });
    });
    // A tile shows as selected only when its look name equals the adjustments' filmLookKey; an
    // index past the current pack's length is never selected.
    grid_->setSelection([this](int index) {
        const QStringList looks = shownLooks();
        return index >= 0 && index < looks.size() && editor_.adjustments.get().filmLookKey == looks[index];
    });
    connect(grid_, &LookTileGrid::tileTapped, this, [this](int index) {
        const QStringList looks = shownLooks();
        if (index >= 0 && index < looks.size()) tapLook(looks[index]);
    });
    column->addWidget(grid_);

    auto* amountRow = new QHBoxLayout;
    QLabel* amountLabel = PanelStyle::label(QStringLiteral("Amount"), TextRole::caption2, this);
    amountLabel->setFixedWidth(52);
    amountRow->addWidget(amountLabel);
    amountSlider_ = new PanelDoubleSlider(0, 100, 0, this);
    amountSlider_->setObjectName(QStringLiteral("film.amount"));
    connect(amountSlider_, &PanelDoubleSlider::valueEdited, this, &FilmCategoryPanel::setAmount);
    amountRow->addWidget(amountSlider_, 1);
    amountStepper_ = new QSpinBox(this);
    amountStepper_->setObjectName(QStringLiteral("film.amountStepper"));
    amountStepper_->setRange(0, 100);
    amountStepper_->setFont(TextStyle::monospacedDigits(TextStyle::font(TextRole::caption)));
    amountStepper_->setAlignment(Qt::AlignRight);
    amountStepper_->setFixedWidth(56);
    // The stepper and the slider both end in setAmount; refresh blocks the stepper's signals when
    // it writes back, so a model update does not loop into another mutate.
    connect(amountStepper_, &QSpinBox::valueChanged, this, [this](int v) { setAmount(v); });
    amountRow->addWidget(amountStepper_);
    column->addLayout(amountRow);

    PanelStyle::Disclosure mask = PanelStyle::disclosure(QStringLiteral("Mask (M)…"), this);
    maskToggle_ = mask.toggle;
    paintMask_ = new QCheckBox(QStringLiteral("Paint FILM mask"), mask.content);
    connect(paintMask_, &QCheckBox::toggled, this, &FilmCategoryPanel::setPaintFilmMask);
    mask.column->addWidget(paintMask_);
    showBrushMask_ = new QCheckBox(QStringLiteral("Show brush mask while painting"), mask.content);
    connect(showBrushMask_, &QCheckBox::toggled, this, [this](bool on) { editor_.masks().showBrushMask = on; });
    mask.column->addWidget(showBrushMask_);
    const PanelStyle::MaskActions maskActions = PanelStyle::addMaskActions(
        mask.column, mask.content, editor_, QStringLiteral("Apply Masked Film"),
        QStringLiteral("FILM mask: Tools brush paints a grayscale mask; film look applies where mask is bright."));
    applyMasked_ = maskActions.apply;
    clearMask_ = maskActions.clear;
    for (QCheckBox* box : {paintMask_, showBrushMask_}) box->setFont(TextStyle::font(TextRole::caption));
    column->addWidget(mask.toggle);
    column->addWidget(mask.content);

    auto* buttons = new QGridLayout;
    buttons->setVerticalSpacing(6);
    const PanelStyle::LookActions actions = PanelStyle::lookActions(QStringLiteral("film"), this);
    QPushButton* compareButton = actions.compare;
    QPushButton* defaultsButton = actions.defaults;
    QPushButton* cancelButton = actions.cancel;
    apply_ = actions.apply;
    buttons->addWidget(compareButton, 0, 0);
    buttons->addWidget(defaultsButton, 0, 1);
    buttons->addWidget(cancelButton, 1, 0);
    buttons->addWidget(apply_, 1, 1);
    connect(compareButton, &QPushButton::clicked, this, &FilmCategoryPanel::compare);
    connect(defaultsButton, &QPushButton::clicked, this, &FilmCategoryPanel::defaults);
    connect(cancelButton, &QPushButton::clicked, this, &FilmCategoryPanel::cancel);
    connect(apply_, &QPushButton::clicked, this, &FilmCategoryPanel::apply);
    column->addLayout(buttons);
    column->addStretch(1);

    // The tiles must exist before refresh, which ends by refreshing them. The coalescer calls
    // refresh on editor changes and, through observe, on changes of the masks part as well.
    showTiles();
    auto* coalescer = new RefreshCoalescer(&editor_, [this] { refresh(); }, this);
    coalescer->observe(&editor_.masks());
    refresh();
}

QStringList FilmCategoryPanel::shownLooks() const {
    const auto& packs = FilmLookCatalog::packs();
    // Clamps an out-of-range tab into the pack list: with 5 packs, a tab of 9 shows pack 4 and a
    // tab of -1 shows pack 0.
    return packs[size_t(std::clamp(filmTab_, 0, int(packs.size()) - 1))];
}

void FilmCategoryPanel::showTiles() {
    std::vector<LookTileGrid::Tile> tiles;
    for (const QString& name : shownLooks()) {
        // Each tile takes the first two swatch colours and the look's label colour for its
        // caption.
        const auto swatch = FilmLookCatalog::swatchColors(name);
        tiles.push_back({name, colorOf(swatch[0]), colorOf(swatch[1]), colorOf(FilmLookCatalog::labelColor(name)), false});
    }
    grid_->setTiles(std::move(tiles));
}

void FilmCategoryPanel::selectTab(int tab) {
    filmTab_ = tab;
    tabGrid_->setCurrent(tab);
    showTiles();
}

void FilmCategoryPanel::tapLook(const QString& name) {
    // Only the first tap stores a copy, so after trying three looks, Cancel goes back to the state
    // before the first look, not to the second.
    if (!draftSnapshot_) draftSnapshot_ = editor_.adjustments.get();
    LookOps::applyFilmLook(editor_, filmTab_, name);
}

void FilmCategoryPanel::setAmount(double value) {
    const double v = std::clamp(value, 0.0, 100.0);
    // Values are clamped first, so 130 becomes 100; an equal value returns before mutate, so no
    // change is published.
    if (editor_.adjustments.get().filmAmount == v) return;
    editor_.adjustments.mutate([v](ColorAdjustments& a) { a.filmAmount = v; });
}

void FilmCategoryPanel::setPaintFilmMask(bool on) {
    MasksPart& masks = editor_.masks();
    // Turning the checkbox off only clears filmMaskEnabled; any painted mask image stays, so Apply
    // Masked and Clear keep their enabled state.
    if (!on) {
        masks.filmMaskEnabled = false;
        return;
    }
    MaskOps::startPaintingMask(editor_, MasksPart::Kind::film);
    editor_.statusText = QStringLiteral("FILM mask: paint with Tools brush");
}

void FilmCategoryPanel::compare() { appModel_.compareOriginal = !appModel_.compareOriginal.get(); }

// Resets only the film look key, amount, grain and light overlay amount, then writes the whole
// struct back in one assignment. The filter preset is assigned only when it differs from original.
void FilmCategoryPanel::defaults() {
    ColorAdjustments a = editor_.adjustments.get();
    a.filmLookKey = QStringLiteral("None");
    a.filmAmount = 100;
    a.filmGrain = 0;
    a.lightOverlayAmount = 0;
    editor_.adjustments = a;
    if (editor_.looks().selectedFilter.get() != FilterPreset::original)
        editor_.looks().selectedFilter = FilterPreset::original;
    editor_.statusText = QStringLiteral("Film defaults restored");
}

void FilmCategoryPanel::cancel() {
    // With no look tapped since the last Cancel or Apply there is no copy, so the adjustments are
    // reset through LookOps instead.
    if (draftSnapshot_)
        editor_.adjustments = *draftSnapshot_;
    else
        LookOps::resetAdjustments(editor_);
    draftSnapshot_.reset();
    editor_.statusText = QStringLiteral("Film changes cancelled");
}

void FilmCategoryPanel::apply() {
    // The figure-free render: live figures stay live and are not drawn twice.
    LookOps::bakeLiveAdjustments(editor_);
    draftSnapshot_.reset();
}

void FilmCategoryPanel::refresh() {
    const ColorAdjustments& a = editor_.adjustments.get();
    amountSlider_->setValue(a.filmAmount);
    {
        const QSignalBlocker quiet(amountStepper_);
        // The amount is rounded to a whole percent and clamped before the int cast so the
        // conversion stays in range: 37.6 shows as 38.
        amountStepper_->setValue(int(std::clamp(std::round(a.filmAmount), -1e9, 1e9)));
    }
    const MasksPart& masks = editor_.masks();
    // Both checkboxes are set under a QSignalBlocker, so mirroring the model does not run
    // setPaintFilmMask or rewrite showBrushMask.
    for (auto [box, on] : {std::pair{paintMask_, masks.filmMaskEnabled.get()},
                           std::pair{showBrushMask_, masks.showBrushMask.get()}}) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    // Apply Masked needs a film mask image; Clear is enabled when either the film or the colour
    // mask image exists; Apply needs an open document.
    applyMasked_->setEnabled(masks.filmMaskCIImage.get().has_value());
    clearMask_->setEnabled(masks.filmMaskCIImage.get().has_value() || masks.colorMaskCIImage.get().has_value());
    apply_->setEnabled(editor_.hasDocument());
    grid_->refreshTiles();
}
