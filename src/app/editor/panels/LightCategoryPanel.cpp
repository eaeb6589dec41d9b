/*
 * Builds the LIGHT side panel: tabs of light overlay items, flip and rotate buttons, Amount and
 * Scale steppers, and Compare, Defaults, Cancel and Apply. Grid index 0 is a None tile, and index
 * i above it stands for item i − 1 of the current tab; the thumbnail, selection and tap callbacks
 * all share this mapping. selectedIndex_ records the tapped item and draftSnapshot_ the
 * adjustments before the first item tap, which Cancel restores. Cancel and Apply clear both.
 * refresh mirrors the steppers from the adjustments whenever the RefreshCoalescer on the editor
 * fires.
 */
#include "app/editor/panels/LightCategoryPanel.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/panels/CategoryTabGrid.h"
#include "app/editor/panels/LightOverlayItems.h"
#include "app/editor/panels/LookTileGrid.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/panels/PanelThumbFactory.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "app/editor/looks/LookOperations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QColor hueColor(double hue, double saturation, double brightness) {
    // Wraps the hue into [0, 1) by dropping its whole part, so 1.03 becomes 0.03 and a shifted hue
    // past 1 stays valid.
    return QColor::fromHsvF(float(hue - std::floor(hue)), float(saturation), float(brightness));
}

// Both steppers work in whole UI steps from 0 to 100; LightOverlayItems converts between these and
// the stored values.
QSpinBox* stepper(QWidget* parent, const QString& name) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, 100);
    box->setSingleStep(1);
    box->setFont(TextStyle::monospacedDigits(TextStyle::font(TextRole::caption)));
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(60);
    return box;
}

}  // namespace

LightCategoryPanel::LightCategoryPanel(EditorScreen& appModel, QWidget* parent)
    : QWidget(parent), appModel_(appModel), editor_(*appModel.editor) {
    setObjectName(QStringLiteral("LightCategoryPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(PanelStyle::header(QStringLiteral("LIGHT"), this));

    tabGrid_ = new CategoryTabGrid(LightOverlayItems::tabs(), 3, this);
    connect(tabGrid_, &CategoryTabGrid::tabPressed, this, &LightCategoryPanel::selectTab);
    column->addWidget(tabGrid_);

    grid_ = new LookTileGrid(LookTileGrid::Kind::light, this);
    grid_->setObjectName(QStringLiteral("light.items"));
    grid_->setThumbnails([this](int index) -> std::optional<PanelThumb> {
        // Index 0 is the None tile and gets no thumbnail. The hue is printed with 17 significant
        // digits in the cache key, which is enough to tell any two distinct doubles apart.
        if (index <= 0) return std::nullopt;
        const double hue = LightOverlayItems::hue(lightTab_, index - 1);
        const std::int64_t style = LightOverlayItems::style(lightTab_);
        return PanelThumbCache::shared().thumb(
            editor_, QStringLiteral("light/%1/%2").arg(hue, 0, 'g', 17).arg(style),
            [hue, style](const std::optional<imaging::Image>& s) {
                return PanelThumbFactory::lightOverlayThumb(s, hue, style);
            });
    });
    grid_->setSelection([this](int index) {
        // None is selected only when no item is chosen and the overlay amount is below 0.01; any
        // other tile i is selected when selectedIndex_ equals i − 1.
        if (index == 0) return !selectedIndex_ && editor_.adjustments.get().lightOverlayAmount < 0.01;
        return selectedIndex_ == index - 1;
    });
    connect(grid_, &LookTileGrid::tileTapped, this, [this](int index) {
        if (index == 0)
            tapNone();
        else
            tapItem(index - 1);
    });
    column->addWidget(grid_);

    auto* transforms = new QHBoxLayout;
    transforms->setSpacing(10);
    // Each row pairs a symbol name, the help text used for both tooltip and object name (for
    // example, light.Flip H), and the member function the click calls.
    const struct {
        const char* symbol;
        const char* help;
        void (LightCategoryPanel::*action)();
    } buttons[] = {
        {"arrow.left.and.right.righttriangle.left.righttriangle.right", "Flip H", &LightCategoryPanel::flipH},
        {"arrow.up.and.down.righttriangle.up.righttriangle.down", "Flip V", &LightCategoryPanel::flipV},
        {"rotate.left", "Rotate L", &LightCategoryPanel::rotateLeft},
        {"rotate.right", "Rotate R", &LightCategoryPanel::rotateRight},
    };
    for (const auto& b : buttons) {
        SymbolButton::Style s = SymbolButton::iconOnly(14, 4, KVTheme::text());
        s.background = KVTheme::withOpacity(Qt::white, 0.08);
        s.cornerRadius = 4;
        s.minWidth = 28;
        auto* button = new SymbolButton(QString::fromLatin1(b.symbol), QString(), s, this);
        button->setObjectName(QStringLiteral("light.") + QString::fromLatin1(b.help));
        button->setFixedSize(28, 24);
        button->setToolTip(QString::fromLatin1(b.help));
        connect(button, &QAbstractButton::clicked, this, b.action);
        transforms->addWidget(button);
    }
    transforms->addStretch(1);
    column->addLayout(transforms);

    auto stepperRow = [&](const QString& title, QSpinBox* box) {
        auto* row = new QHBoxLayout;
        QLabel* label = PanelStyle::label(title, TextRole::caption2, this);
        label->setFixedWidth(52);
        row->addWidget(label);
        row->addWidget(box);
        row->addStretch(1);
        column->addLayout(row);
    };
    amount_ = stepper(this, QStringLiteral("light.amount"));
    scale_ = stepper(this, QStringLiteral("light.scale"));
    connect(amount_, &QSpinBox::valueChanged, this, &LightCategoryPanel::stepAmount);
    connect(scale_, &QSpinBox::valueChanged, this, &LightCategoryPanel::stepScale);
    stepperRow(QStringLiteral("Amount"), amount_);
    stepperRow(QStringLiteral("Scale"), scale_);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    const PanelStyle::LookActions actions = PanelStyle::lookActions(QStringLiteral("light"), this);
    QPushButton* compareButton = actions.compare;
    QPushButton* defaultsButton = actions.defaults;
    QPushButton* cancelButton = actions.cancel;
    apply_ = actions.apply;
    row->addWidget(compareButton);
    row->addWidget(defaultsButton);
    row->addWidget(cancelButton);
    row->addStretch(1);
    row->addWidget(apply_);
    connect(compareButton, &QPushButton::clicked, this, &LightCategoryPanel::compare);
    connect(defaultsButton, &QPushButton::clicked, this, &LightCategoryPanel::defaults);
    connect(cancelButton, &QPushButton::clicked, this, &LightCategoryPanel::cancel);
    connect(apply_, &QPushButton::clicked, this, &LightCategoryPanel::apply);
    column->addLayout(row);
    column->addStretch(1);

    showTiles();
    new RefreshCoalescer(&editor_, [this] { refresh(); }, this);
    refresh();
}

void LightCategoryPanel::showTiles() {
    const QColor caption = QColor::fromRgbF(0.45f, 0.08f, 0.10f);
    std::vector<LookTileGrid::Tile> tiles;
    // The None tile has no swatch colours and shares the caption colour of the item tiles.
    tiles.push_back({QStringLiteral("None"), QColor(), QColor(), caption, true});
    for (int i = 0; i < LightOverlayItems::itemsPerTab; ++i) {
        const double hue = LightOverlayItems::hue(lightTab_, i);
        // The second swatch colour uses the hue shifted by 0.08 at lower saturation and
        // brightness; hueColor wraps it, so hue 0.95 gives 0.03.
        tiles.push_back({LightOverlayItems::title(i), hueColor(hue, 0.85, 1), hueColor(hue + 0.08, 0.7, 0.55), caption,
                         false});
    }
    grid_->setTiles(std::move(tiles));
}

void LightCategoryPanel::selectTab(int tab) {
    lightTab_ = tab;
    // Item indexes belong to one tab, so the selection is dropped when the tab changes.
    selectedIndex_.reset();
    tabGrid_->setCurrent(tab);
    showTiles();
}

void LightCategoryPanel::tapItem(int index) {
    if (!draftSnapshot_) draftSnapshot_ = editor_.adjustments.get();
    ColorAdjustments a = editor_.adjustments.get();
    // Keeps the present amount only if it is already above 0.01, otherwise starts at 0.7, and
    // never goes below 0.35: 0 gives 0.7, 0.2 gives 0.35, and 0.9 stays 0.9.
    const double current = a.lightOverlayAmount > 0.01 ? a.lightOverlayAmount : 0.7;
    a.lightOverlayAmount = std::max(current, 0.35);
    a.lightOverlayHue = LightOverlayItems::hue(lightTab_, index);
    // Scale is raised to at least 0.4, but a larger scale is kept.
    a.lightOverlayScale = std::max(a.lightOverlayScale, 0.4);
    a.lightOverlayStyle = LightOverlayItems::style(lightTab_);
    editor_.adjustments = a;
    selectedIndex_ = index;
    editor_.statusText = LightOverlayItems::status(lightTab_, index);
    // selectedIndex_ is not part of the editor, so the grid is refreshed here after it changes.
    grid_->refreshTiles();
}

void LightCategoryPanel::tapNone() {
    // Clears only the amount; hue, scale, style and the draft copy stay, so Cancel can still
    // return to the state before the first tap.
    ColorAdjustments a = editor_.adjustments.get();
    a.lightOverlayAmount = 0;
    editor_.adjustments = a;
    selectedIndex_.reset();
    editor_.statusText = QStringLiteral("Light overlay cleared");
    grid_->refreshTiles();
}

void LightCategoryPanel::flipH() {
    editor_.adjustments.mutate([](ColorAdjustments& a) { a.lightOverlayFlipH = !a.lightOverlayFlipH; });
}

void LightCategoryPanel::flipV() {
    editor_.adjustments.mutate([](ColorAdjustments& a) { a.lightOverlayFlipV = !a.lightOverlayFlipV; });
}

void LightCategoryPanel::rotateLeft() {
    // Adding 270 turns left by 90 degrees, and the second modulo brings negative stored angles
    // into 0 to 359: 0 becomes 270 and -450 becomes 180.
    editor_.adjustments.mutate([](ColorAdjustments& a) { a.lightOverlayRotate = ((a.lightOverlayRotate + 270) % 360 + 360) % 360; });
}

void LightCategoryPanel::rotateRight() {
    editor_.adjustments.mutate([](ColorAdjustments& a) { a.lightOverlayRotate = ((a.lightOverlayRotate + 90) % 360 + 360) % 360; });
}

void LightCategoryPanel::stepAmount(int value) {
    const double v = LightOverlayItems::amountFromUI(value);
    if (editor_.adjustments.get().lightOverlayAmount == v) return;
    editor_.adjustments.mutate([v](ColorAdjustments& a) { a.lightOverlayAmount = v; });
}

void LightCategoryPanel::stepScale(int value) {
    const double v = LightOverlayItems::scaleFromUI(value);
    // Compares in UI steps rather than stored values, so a stepper value that maps to the present
    // scale writes nothing, and a scale between two steps is kept as it is.
    if (LightOverlayItems::scaleUI(editor_.adjustments.get().lightOverlayScale) == std::clamp(value, 0, 100)) return;
    editor_.adjustments.mutate([v](ColorAdjustments& a) { a.lightOverlayScale = v; });
}

void LightCategoryPanel::compare() { appModel_.compareOriginal = !appModel_.compareOriginal.get(); }

void LightCategoryPanel::defaults() {
    // Only the seven overlay fields are taken from the defaults; every other adjustment is left as
    // it is.
    const ColorAdjustments& d = ColorAdjustments::defaultValue();
    ColorAdjustments a = editor_.adjustments.get();
    a.lightOverlayAmount = d.lightOverlayAmount;
    a.lightOverlayHue = d.lightOverlayHue;
    a.lightOverlayScale = d.lightOverlayScale;
    a.lightOverlayStyle = d.lightOverlayStyle;
    a.lightOverlayFlipH = d.lightOverlayFlipH;
    a.lightOverlayFlipV = d.lightOverlayFlipV;
    a.lightOverlayRotate = d.lightOverlayRotate;
    editor_.adjustments = a;
    selectedIndex_.reset();
    editor_.statusText = QStringLiteral("Light defaults restored");
    grid_->refreshTiles();
}

void LightCategoryPanel::cancel() {
    if (draftSnapshot_) {
        editor_.adjustments = *draftSnapshot_;
    } else {
        ColorAdjustments a = editor_.adjustments.get();
        a.lightOverlayAmount = 0;
        editor_.adjustments = a;
    }
    selectedIndex_.reset();
    draftSnapshot_.reset();
    editor_.statusText = QStringLiteral("Light changes cancelled");
    grid_->refreshTiles();
}

void LightCategoryPanel::apply() {
    // The figure-free render: live figures stay live and are not drawn twice.
    LookOps::bakeLiveAdjustments(editor_);
    // Clearing the copy makes the baked image the base that the next item tap stores and Cancel
    // returns to.
    draftSnapshot_.reset();
    selectedIndex_.reset();
    grid_->refreshTiles();
}

void LightCategoryPanel::refresh() {
    const ColorAdjustments& a = editor_.adjustments.get();
    {
        // Signals are blocked, so writing the model's value into a stepper does not call
        // stepAmount or stepScale and write a rounded value back.
        const QSignalBlocker quiet(amount_);
        amount_->setValue(LightOverlayItems::amountUI(a.lightOverlayAmount));
    }
    {
        const QSignalBlocker quiet(scale_);
        scale_->setValue(LightOverlayItems::scaleUI(a.lightOverlayScale));
    }
    apply_->setEnabled(editor_.hasDocument());
    grid_->refreshTiles();
}
