/*
 * Builds the COLOR panel as one column. It holds a profile picker, on/off switches,
 * automatic-correction menus, slider rows, the nested adjustments inspector, "More…" and "Mask
 * (M)…" disclosures, and a histogram switch. Controls write straight into the editor's
 * adjustments, its masks or the app model. A RefreshCoalescer watches all three and calls
 * refresh(), which pushes the model back into the picker, every registered slider row, every
 * switch and the mask buttons. Switches are identified only by their titles, both when a toggle is
 * handled and when refresh() finds them again.
 */
#include "app/editor/panels/ColorCategoryPanel.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/panels/AdjustmentSliderRow.h"
#include "app/editor/panels/ColorAdjustmentsInspector.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"
#include "app/editor/adjustments/AdjustmentEffectOperations.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/MaskOperations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

AdjustmentSliderRow::Spec groupSlider(const char* title, double ColorAdjustments::*field, double min, double max) {
    return {QString::fromLatin1(title), field, min, max, 0, "%.0f", TextRole::caption2, 2};
}

}  // namespace

ColorCategoryPanel::ColorCategoryPanel(EditorScreen& appModel, QWidget* parent)
    : QWidget(parent), appModel_(appModel), editor_(*appModel.editor) {
    setObjectName(QStringLiteral("ColorCategoryPanel"));
    using A = ColorAdjustments;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    column->addWidget(PanelStyle::header(QStringLiteral("COLOR"), this));

    auto* profileRow = new QHBoxLayout;
    profile_ = new QComboBox(this);
    profile_->setObjectName(QStringLiteral("color.profile"));
    profile_->addItems({QStringLiteral("Original Color"), QStringLiteral("sRGB"), QStringLiteral("Display P3")});
    // The chosen item's index is stored as the profile, with 0, 1 and 2 matching the three items
    // in order.
    connect(profile_, &QComboBox::activated, this, [this](int index) {
        editor_.adjustments.mutate([index](ColorAdjustments& a) { a.colorProfile = index; });
    });
    profileRow->addWidget(profile_);
    // Each switch is created through addSwitch() so it lands in switches_, where refresh() and
    // switchNamed() can find it.
    profileRow->addWidget(addSwitch(QStringLiteral("Negative"), this));
    profileRow->addStretch(1);
    column->addLayout(profileRow);

    // Captures `column` by reference, so it is only valid while this constructor runs.
    auto menuButton = [&](const QString& title, std::vector<std::pair<QString, std::function<void()>>> items) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("color.menu.") + title);
        b->setText(title);
        b->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(b);
        for (auto& [text, action] : items) menu->addAction(text, this, action);
        b->setMenu(menu);
        column->addWidget(b, 0, Qt::AlignLeft);
    };
    // The "Auto Color" button's menu offers both automatic colour and automatic levels.
    menuButton(QStringLiteral("Auto Color"), {{QStringLiteral("Auto Color"), [this] { autoColor(); }},
                                              {QStringLiteral("Auto Levels"), [this] { autoLevels(); }}});
    menuButton(QStringLiteral("Auto Levels"), {{QStringLiteral("Auto Levels"), [this] { autoLevels(); }}});
    menuButton(QStringLiteral("Auto Contrast"), {{QStringLiteral("Auto Contrast"), [this] { autoContrast(); }}});

    // Every row goes into sliders_, including the rows inside the "More…" section, so refresh()
    // re-reads all of them.
    auto addSliders = [&](QVBoxLayout* into, QWidget* owner, std::initializer_list<AdjustmentSliderRow::Spec> specs) {
        for (const auto& spec : specs) {
            auto* row = new AdjustmentSliderRow(editor_, spec, owner);
            into->addWidget(row);
            sliders_.push_back(row);
        }
    };
    addSliders(column, this,
               {groupSlider("Brighten", &A::brighten, 0, 100), groupSlider("Darken", &A::darken, 0, 100),
                groupSlider("Deepen", &A::deepen, 0, 100), groupSlider("Vibrance", &A::vibrance, -100, 100),
                groupSlider("Clarity", &A::clarity, 0, 100)});
    auto* switchRow = new QHBoxLayout;
    switchRow->addWidget(addSwitch(QStringLiteral("HDR"), this));
    switchRow->addWidget(addSwitch(QStringLiteral("Magic Color"), this));
    switchRow->addStretch(1);
    column->addLayout(switchRow);
    // These write the same shadows and highlights fields as the inspector's Shadows and Highlights
    // rows, so two rows show one value.
    addSliders(column, this,
               {groupSlider("Lighten Shadows", &A::shadows, -1, 1), groupSlider("Darken Highlights", &A::highlights, -1, 1)});

    // The inspector watches the editor and refreshes itself. Its margins are zeroed because this
    // panel's column already supplies them.
    inspector_ = new ColorAdjustmentsInspector(appModel_, this);
    inspector_->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(inspector_);

    PanelStyle::Disclosure more = PanelStyle::disclosure(QStringLiteral("More…"), this);
    more_ = more.toggle;
    more_->setObjectName(QStringLiteral("color.more"));
    // The rows are parented to the disclosure's content widget, so they appear only when it is
    // open.
    addSliders(more.column, more.content,
               {groupSlider("Film Grain", &A::filmGrain, 0, 1), groupSlider("Vignette", &A::vignette, 0, 1),
                groupSlider("Sharpness", &A::sharpness, 0, 1)});
    column->addWidget(more.toggle);
    column->addWidget(more.content);

    PanelStyle::Disclosure mask = PanelStyle::disclosure(QStringLiteral("Mask (M)…"), this);
    mask_ = mask.toggle;
    mask_->setObjectName(QStringLiteral("color.mask"));
    mask.column->addWidget(addSwitch(QStringLiteral("Paint COLOR mask"), mask.content));
    mask.column->addWidget(addSwitch(QStringLiteral("Show brush mask while painting"), mask.content));
    // The returned apply and clear buttons are kept so refresh() can enable them according to
    // which masks exist.
    const PanelStyle::MaskActions maskActions = PanelStyle::addMaskActions(
        mask.column, mask.content, editor_, QStringLiteral("Apply Masked Color"),
        QStringLiteral("COLOR mask: Tools brush paints a grayscale mask; adjustments apply where mask is bright."));
    applyMasked_ = maskActions.apply;
    clearMask_ = maskActions.clear;
    column->addWidget(mask.toggle);
    column->addWidget(mask.content);

    column->addWidget(addSwitch(QStringLiteral("Show RGB Histogram"), this));
    column->addStretch(1);

    // Also watches the masks and the app model, so mask and histogram changes reach refresh() as
    // well.
    auto* coalescer = new RefreshCoalescer(&editor_, [this] { refresh(); }, this);
    coalescer->observe(&editor_.masks());
    coalescer->observe(&appModel_);
    // Syncs every control with the model before first display.
    refresh();
}

// The toggled handler dispatches on the title string, so a title that matches none of the branches
// does nothing when toggled.
QCheckBox* ColorCategoryPanel::addSwitch(const QString& title, QWidget* parent) {
    auto* box = new QCheckBox(title, parent);
    box->setObjectName(QStringLiteral("color.switch.") + title);
    box->setFont(TextStyle::font(TextRole::caption));
    switches_.push_back(box);
    // `title` is captured by value because the caller's string does not outlive this call.
    connect(box, &QCheckBox::toggled, this, [this, title](bool on) {
        ImageEditorViewModel& e = editor_;
        if (title == QLatin1String("Negative"))
            e.adjustments.mutate([on](ColorAdjustments& a) { a.negative = on; });
        else if (title == QLatin1String("HDR"))
            e.adjustments.mutate([on](ColorAdjustments& a) { a.clarityFeel = on; });
        else if (title == QLatin1String("Magic Color"))
            e.adjustments.mutate([on](ColorAdjustments& a) { a.vibranceProxy = on; });
        else if (title == QLatin1String("Paint COLOR mask"))
            setPaintColorMask(on);
        else if (title == QLatin1String("Show brush mask while painting"))
            e.masks().showBrushMask = on;
        else if (title == QLatin1String("Show RGB Histogram"))
            appModel_.showHistogram = on;
    });
    return box;
}

// Matches the switch's label text, which addSwitch() sets to the title. The first match wins.
QCheckBox* ColorCategoryPanel::switchNamed(const QString& title) const {
    for (QCheckBox* box : switches_)
        if (box->text() == title) return box;
    return nullptr;
}

AdjustmentSliderRow* ColorCategoryPanel::slider(const QString& title) const {
    for (AdjustmentSliderRow* row : sliders_)
        if (row->spec().title == title) return row;
    return nullptr;
}

// Runs on every show, and the resulting model change checks the histogram switch through
// refresh().
void ColorCategoryPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Opening the panel shows the histogram; leaving it does not hide it.
    appModel_.showHistogram = true;
}

// Applies fixed values regardless of the image. The adjustments are copied, three fields changed
// and the whole struct assigned back, so every other field keeps its value.
void ColorCategoryPanel::autoLevels() {
    ColorAdjustments a = editor_.adjustments.get();
    a.exposure = 0.05;
    a.contrast = 1.15;
    a.shadows = 0.15;
    editor_.adjustments = a;
}

// Same copy-and-assign pattern, changing only contrast.
void ColorCategoryPanel::autoContrast() {
    ColorAdjustments a = editor_.adjustments.get();
    a.contrast = 1.25;
    editor_.adjustments = a;
}

void ColorCategoryPanel::autoColor() { AdjustmentEffectOps::applyMagicColor(editor_); }

// Turning the switch off only clears the enabled flag; any painted mask image is left in place.
void ColorCategoryPanel::setPaintColorMask(bool on) {
    MasksPart& masks = editor_.masks();
    if (!on) {
        masks.colorMaskEnabled = false;
        return;
    }
    MaskOps::startPaintingMask(editor_, MasksPart::Kind::color);
    editor_.statusText = QStringLiteral("COLOR mask: paint with Tools brush");
}

// Only pushes model state into the widgets; it never writes the model.
void ColorCategoryPanel::refresh() {
    const ColorAdjustments& a = editor_.adjustments.get();
    const MasksPart& masks = editor_.masks();
    {
        // Blocked so setting the index programmatically emits no signals. A colorProfile outside
        // 0…2 shows no selection (index −1).
        const QSignalBlocker quiet(profile_);
        profile_->setCurrentIndex(a.colorProfile >= 0 && a.colorProfile <= 2 ? int(a.colorProfile) : -1);
    }
    for (AdjustmentSliderRow* row : sliders_) row->refresh();
    const std::pair<const char*, bool> states[] = {
        {"Negative", a.negative},
        {"HDR", a.clarityFeel},
        {"Magic Color", a.vibranceProxy},
        {"Paint COLOR mask", masks.colorMaskEnabled.get()},
        {"Show brush mask while painting", masks.showBrushMask.get()},
        {"Show RGB Histogram", appModel_.showHistogram.get()},
    };
    // A title with no matching switch is skipped.
    for (const auto& [title, on] : states)
        if (QCheckBox* box = switchNamed(QString::fromLatin1(title))) {
            // Without blocking, setChecked would fire toggled and write the value back. For "Paint
            // COLOR mask" that would start mask painting again.
            const QSignalBlocker quiet(box);
            box->setChecked(on);
        }
    // "Apply Masked Color" needs a colour mask. "Clear" is enabled when either a colour mask or a
    // film mask exists.
    const bool colourMask = masks.colorMaskCIImage.get().has_value();
    applyMasked_->setEnabled(colourMask);
    clearMask_->setEnabled(colourMask || masks.filmMaskCIImage.get().has_value());
}
