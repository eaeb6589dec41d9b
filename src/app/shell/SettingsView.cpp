/*
 * Builds the settings page as a fixed 560 by 640 scrolling column of grouped forms. Each control
 * starts from the value AppSettings holds and writes back through a connection made only after
 * setup. The sliders and the undo spin box keep their current value, in the units the setting
 * uses, in a "state" property that refreshLabels reads to caption them. The folder buttons ask the
 * folder panel registered by the file-intake module, and What's New opens a sheet through
 * FlagSheet, tracked by showWhatsNew_.
 */
#include "app/shell/SettingsView.h"
#include "app/core/widgets/WheelNeedsFocus.h"

#include "app/core/registry/AppRegistries.h"
#include "app/core/AppSettings.h"
#include "app/library/ContentLibrary.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/WhatsNewView.h"
#include "app/core/widgets/FlagSheet.h"
#include "app/core/widgets/ScrollingColumn.h"
#include "platform/ui/TextStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Integer part of a percentage, by truncation. The tiny allowance keeps a
// fraction such as 0.58 (stored as 0.57999…) from showing as 57%.
qint64 percent(double fraction) { return qint64(std::trunc(fraction * 100 + 1e-9)); }

// Multiplies a 0-to-1 fraction by sliderScale and rounds to nearest, so the quality sliders move
// in steps of 1/sliderScale; the writers below divide by sliderScale to undo it.
int sliderPosition(double fraction) {
    return int(std::lround(fraction * SettingsView::sliderScale));
}

// Makes a bold group box holding a form layout, appends it to the column and hands the form back
// through the out parameter, so later rows go into the newest section.
QGroupBox* section(const QString& title, QVBoxLayout* into, QWidget* parent, QFormLayout** form) {
    auto* box = new QGroupBox(title, parent);
    QFont f = box->font();
    f.setBold(true);
    box->setFont(f);
    auto* layout = new QFormLayout(box);
    layout->setLabelAlignment(Qt::AlignLeft);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->setRowWrapPolicy(QFormLayout::DontWrapRows);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(8);
    into->addWidget(box);
    *form = layout;
    return box;
}

// Section titles are bold; what they hold is not.
QFont plainFont() { return TextStyle::font(TextRole::body); }

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(plainFont());
    return l;
}

// Dimmed with the placeholder-text palette role and word-wrapped; used for captions and read-only
// values.
QLabel* secondaryLabel(const QString& text, TextRole role, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(TextStyle::font(role));
    l->setForegroundRole(QPalette::PlaceholderText);
    l->setWordWrap(true);
    return l;
}

}  // namespace

// The order here is the order of the combo box items, and indexOf against this list picks the
// stored choice.
const QStringList& SettingsView::languages() {
    static const QStringList all{QStringLiteral("English"), QStringLiteral("System")};
    return all;
}

// Stored values are lower case; the combo box shows them upper-cased and keeps the lower-case form
// as item data, which is what gets written back.
const QStringList& SettingsView::exportFormats() {
    static const QStringList all{QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("tiff"), QStringLiteral("heic"),
                                 QStringLiteral("webp")};
    return all;
}

QString SettingsView::capabilitiesText() {
    return QStringLiteral(
        "Editor \u00B7 Grab Photos \u00B7 Cut Out AI \u00B7 Healing Brush AI \u00B7 Batch \u00B7 Collage \u00B7 Combine \u00B7 GIF "
        "\u00B7 Content Library \u00B7 My Stickers \u00B7 RAW \u00B7 FIGURE \u00B7 Magnifier");
}

SettingsView::SettingsView(AppViewModel& appModel, QWidget* parent) : QWidget(parent), app_(appModel) {
    setObjectName(QStringLiteral("SettingsView"));
    setFixedSize(560, 640);

    // The store is read once; the controls keep their own values afterwards.
    const QString storedGrab = AppSettings::defaultGrabFolderPath();
    // With no stored grab folder, the field shows the fallback folder's local path instead of
    // staying empty.
    const QString grabShown = storedGrab.isEmpty() ? AppSettings::fallbackGrabFolderURL().toLocalFile() : storedGrab;

    const ScrollingColumn page = addScrollingColumn(this, QMargins(20, 16, 20, 20));
    QScrollArea* scroll = page.scroll;
    QWidget* content = page.content;
    QVBoxLayout* col = page.column;
    QFormLayout* form = nullptr;

    // --- General
    QGroupBox* box = section(QStringLiteral("General"), col, content, &form);
    openFolder_ = new QLineEdit(AppSettings::defaultOpenFolderPath(), box);
    openFolder_->setObjectName(QStringLiteral("settings.defaultOpenFolder"));
    openFolder_->setPlaceholderText(QStringLiteral("Default open folder"));
    openFolder_->setFont(plainFont());
    chooseOpenFolder_ = new QPushButton(QStringLiteral("Choose\u2026"), box);
    chooseOpenFolder_->setFont(plainFont());
    auto* openRow = new QHBoxLayout;
    openRow->addWidget(openFolder_, 1);
    openRow->addWidget(chooseOpenFolder_);
    form->addRow(plainLabel(QStringLiteral("Default open folder"), box), openRow);

    grabFolder_ = new QLineEdit(grabShown, box);
    grabFolder_->setObjectName(QStringLiteral("settings.defaultGrabFolder"));
    grabFolder_->setPlaceholderText(QStringLiteral("Default Grab Photos folder"));
    grabFolder_->setEnabled(false);  // it only shows the folder
    grabFolder_->setFont(plainFont());
    chooseGrabFolder_ = new QPushButton(QStringLiteral("Choose\u2026"), box);
    chooseGrabFolder_->setFont(plainFont());
    auto* grabRow = new QHBoxLayout;
    grabRow->addWidget(grabFolder_, 1);
    grabRow->addWidget(chooseGrabFolder_);
    form->addRow(plainLabel(QStringLiteral("Default Grab Photos folder"), box), grabRow);
    // Starts empty; refreshLabels fills it according to whether a grab folder is stored.
    grabCaption_ = secondaryLabel(QString(), TextRole::caption2, box);
    form->addRow(grabCaption_);

    autoSave_ = new QCheckBox(QStringLiteral("Auto-save projects"), box);
    autoSave_->setFont(plainFont());
    autoSave_->setChecked(AppSettings::autoSaveProjects());
    form->addRow(autoSave_);
    rulers_ = new QCheckBox(QStringLiteral("Show rulers by default"), box);
    rulers_->setFont(plainFont());
    rulers_->setChecked(AppSettings::showRulersDefault());
    form->addRow(rulers_);
    language_ = new QComboBox(box);
    language_->setFont(plainFont());
    for (const QString& l : languages()) language_->addItem(l, l);
    // A stored value outside the list shows as an empty choice, as a picker without a matching tag does.
    language_->setCurrentIndex(int(languages().indexOf(AppSettings::languageDisplay())));
    form->addRow(plainLabel(QStringLiteral("Language"), box), language_);

    // --- Editor
    box = section(QStringLiteral("Editor"), col, content, &form);
    const double storedHardness = AppSettings::defaultBrushHardness();
    hardness_ = new QSlider(Qt::Horizontal, box);
    hardness_->setRange(0, 100);
    hardness_->setSingleStep(1);
    // Hardness is stored on the slider's own 0 to 100 scale. The slider gets the rounded value
    // while the state property keeps the stored one, so a stored 42.7 puts the slider at 43 but
    // the label at 42 until the slider moves.
    hardness_->setValue(int(std::lround(storedHardness)));
    hardness_->setProperty("state", storedHardness);
    hardnessLabel_ = plainLabel(QString(), box);
    form->addRow(hardnessLabel_, hardness_);
    confirmFlatten_ = new QCheckBox(QStringLiteral("Confirm before flatten"), box);
    confirmFlatten_->setFont(plainFont());
    confirmFlatten_->setChecked(AppSettings::confirmBeforeFlatten());
    form->addRow(confirmFlatten_);
    exportFormat_ = new QComboBox(box);
    exportFormat_->setFont(plainFont());
    for (const QString& f : exportFormats()) exportFormat_->addItem(f.toUpper(), f);
    exportFormat_->setCurrentIndex(int(exportFormats().indexOf(AppSettings::defaultExportFormat())));
    form->addRow(plainLabel(QStringLiteral("Default export format"), box), exportFormat_);
    const double storedExport = AppSettings::defaultExportQuality();
    exportQuality_ = new QSlider(Qt::Horizontal, box);
    // The range runs from sliderPosition(0.1) to sliderPosition(1.0). A stored value outside it is
    // clamped by the slider without any write, since no writer is connected yet, and the label
    // still shows the stored value.
    exportQuality_->setRange(sliderPosition(0.1), sliderPosition(1.0));
    exportQuality_->setValue(sliderPosition(storedExport));
    exportQuality_->setProperty("state", storedExport);
    exportQualityLabel_ = plainLabel(QString(), box);
    form->addRow(exportQualityLabel_, exportQuality_);

    // --- Performance
    box = section(QStringLiteral("Performance"), col, content, &form);
    const double storedPreview = AppSettings::previewQuality();
    previewQuality_ = new QSlider(Qt::Horizontal, box);
    // Preview quality can't go below 25%.
    previewQuality_->setRange(sliderPosition(0.25), sliderPosition(1.0));
    previewQuality_->setValue(sliderPosition(storedPreview));
    previewQuality_->setProperty("state", storedPreview);
    previewQualityLabel_ = plainLabel(QString(), box);
    form->addRow(previewQualityLabel_, previewQuality_);
    const int storedUndo = AppSettings::maxUndoSteps();
    maxUndo_ = new QSpinBox(box);
    maxUndo_->setFont(plainFont());
    // Undo steps stay within 5 to 200; a stored value outside is clamped silently as with the
    // sliders, and its label shows the stored value.
    maxUndo_->setRange(5, 200);
    maxUndo_->setSingleStep(1);
    maxUndo_->setValue(storedUndo);
    maxUndo_->setProperty("state", storedUndo);
    maxUndoLabel_ = plainLabel(QString(), box);
    form->addRow(maxUndoLabel_, maxUndo_);
    outsideMegapixels_ = new QSpinBox(box);
    outsideMegapixels_->setObjectName(QStringLiteral("settings.outsideMegapixels"));
    outsideMegapixels_->setFont(plainFont());
    // Stored values outside 1 to 1000 are clamped by the spin box and not written back until the
    // user changes it.
    outsideMegapixels_->setRange(1, 1000);
    outsideMegapixels_->setSuffix(QStringLiteral(" megapixels"));
    outsideMegapixels_->setValue(AppSettings::outsidePictureMegapixels());
    form->addRow(plainLabel(QStringLiteral("Largest grabbed or generated picture"), box), outsideMegapixels_);

    // --- About
    box = section(QStringLiteral("About"), col, content, &form);
    form->addRow(plainLabel(QStringLiteral("App"), box), secondaryLabel(AppViewModel::appDisplayName(), TextRole::body, box));
    form->addRow(plainLabel(QStringLiteral("Version"), box), secondaryLabel(versionText(), TextRole::body, box));
    whatsNew_ = new QPushButton(QStringLiteral("What's New\u2026"), box);
    whatsNew_->setFont(plainFont());
    auto* whatsNewRow = new QHBoxLayout;
    whatsNewRow->addWidget(whatsNew_);
    whatsNewRow->addStretch(1);
    form->addRow(whatsNewRow);

    // --- Capabilities
    box = section(QStringLiteral("Capabilities"), col, content, &form);
    form->addRow(secondaryLabel(capabilitiesText(), TextRole::body, box));

    // --- Content Library
    box = section(QStringLiteral("Content Library (v4.3 packs)"), col, content, &form);
    // One row per content pack, its title against its item count, in the catalog's order.
    for (const ContentPack& pack : ContentLibraryCatalog::packs()) {
        auto* count = secondaryLabel(QString::number(pack.itemCount), TextRole::body, box);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addRow(plainLabel(pack.title, box), count);
    }

    scroll->setWidget(content);
    // Called only once every control and its state property exist, since refreshLabels reads all
    // of them.
    refreshLabels();

    for (QWidget* control : std::initializer_list<QWidget*>{language_, hardness_, exportFormat_, exportQuality_,
                                                            previewQuality_, maxUndo_, outsideMegapixels_})
        wheelNeedsFocus(control);

    // Writers: connected after the initial values, so opening the screen writes nothing.
    connect(openFolder_, &QLineEdit::textChanged, this, [](const QString& text) { AppSettings::setDefaultOpenFolderPath(text); });
    connect(chooseOpenFolder_, &QPushButton::clicked, this, &SettingsView::chooseOpenFolder);
    connect(chooseGrabFolder_, &QPushButton::clicked, this, &SettingsView::chooseGrabFolder);
    connect(autoSave_, &QCheckBox::toggled, this, [](bool on) { AppSettings::setAutoSaveProjects(on); });
    // Besides storing the default, this applies the rulers choice to the editor screen at once.
    connect(rulers_, &QCheckBox::toggled, this, [this](bool on) {
        AppSettings::setShowRulersDefault(on);
        app_.editorScreen().showCanvasRulers = on;
    });
    // Index -1, which a cleared box reports, is ignored so no empty language is written.
    connect(language_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) AppSettings::setLanguageDisplay(language_->itemData(i).toString());
    });
    // The state property is updated before refreshLabels so the caption follows the slider, and
    // the new hardness goes to the editor screen straight away.
    connect(hardness_, &QSlider::valueChanged, this, [this](int v) {
        hardness_->setProperty("state", double(v));
        AppSettings::setDefaultBrushHardness(v);
        app_.editorScreen().applyDefaultBrushHardness(double(v));
        refreshLabels();
    });
    connect(confirmFlatten_, &QCheckBox::toggled, this, [](bool on) { AppSettings::setConfirmBeforeFlatten(on); });
    connect(exportFormat_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) AppSettings::setDefaultExportFormat(exportFormat_->itemData(i).toString());
    });
    connect(exportQuality_, &QSlider::valueChanged, this, [this](int v) {
        // Slider position back to a fraction, the inverse of sliderPosition.
        const double q = double(v) / sliderScale;
        exportQuality_->setProperty("state", q);
        AppSettings::setDefaultExportQuality(q);
        refreshLabels();
    });
    connect(previewQuality_, &QSlider::valueChanged, this, [this](int v) {
        const double q = double(v) / sliderScale;
        previewQuality_->setProperty("state", q);
        AppSettings::setPreviewQuality(q);
        refreshLabels();
    });
    connect(maxUndo_, &QSpinBox::valueChanged, this, [this](int v) {
        maxUndo_->setProperty("state", v);
        AppSettings::setMaxUndoSteps(v);
        refreshLabels();
    });
    connect(outsideMegapixels_, &QSpinBox::valueChanged, this, [](int v) { AppSettings::setOutsidePictureMegapixels(v); });
    connect(whatsNew_, &QPushButton::clicked, this, [this] { setShowWhatsNew(true); });
}

void SettingsView::refreshLabels() {
    // Hardness is shown truncated to a whole number; both quality labels go through percent, so a
    // state of 0.58 shows 58%, and undo steps show as stored.
    hardnessLabel_->setText(QStringLiteral("Default brush hardness %1").arg(qint64(std::trunc(hardness_->property("state").toDouble()))));
    exportQualityLabel_->setText(QStringLiteral("Export quality %1%").arg(percent(exportQuality_->property("state").toDouble())));
    previewQualityLabel_->setText(QStringLiteral("Preview quality %1%").arg(percent(previewQuality_->property("state").toDouble())));
    maxUndoLabel_->setText(QStringLiteral("Max undo steps: %1").arg(maxUndo_->property("state").toInt()));
    // Reads the store afresh, so the caption changes once chooseGrabFolder has written a new
    // folder.
    grabCaption_->setText(AppSettings::defaultGrabFolderPath().isEmpty()
                              ? QStringLiteral("Falls back to ~/Pictures/QuilmarStudio/Grabs")
                              : QStringLiteral("Bookmark saved for sandbox access"));
}

void SettingsView::chooseOpenFolder() {
    // Both choosers use the folder panel registered by the file-intake module; with none
    // registered, or when it returns no folder, nothing changes.
    const auto& panel = app_.registries().modules.fileIntake().folderPanel;
    const std::optional<QUrl> folder = panel ? panel() : std::nullopt;
    if (!folder) return;
    const QString path = folder->toLocalFile();
    // Setting the field stores it through the field's writer; store it here
    // too, for a path equal to the field's text.
    openFolder_->setText(path);
    AppSettings::setDefaultOpenFolderPath(path);
}

void SettingsView::chooseGrabFolder() {
    const auto& panel = app_.registries().modules.fileIntake().folderPanel;
    const std::optional<QUrl> folder = panel ? panel() : std::nullopt;
    if (!folder) return;
    // Stored before the field is set, so the refreshLabels call below sees the new folder when it
    // picks the caption.
    AppSettings::setDefaultGrabFolder(*folder);
    grabFolder_->setText(folder->toLocalFile());
    refreshLabels();
}

void SettingsView::setShowWhatsNew(bool show) {
    // A request for the state already held is ignored, so clicking What's New while the sheet is
    // open builds no second sheet.
    if (show == showWhatsNew_) return;
    showWhatsNew_ = show;
    if (show) {
        auto* sheet = new QDialog(this);
        sheet->setObjectName(QStringLiteral("sheet.whatsNew"));
        sheet->setWindowTitle(QStringLiteral("What's New"));
        auto* col = new QVBoxLayout(sheet);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        // The toolbar's cancellation place: a "Close" button at the leading edge.
        auto* bar = new QHBoxLayout;
        bar->setContentsMargins(12, 8, 12, 8);
        auto* close = new QPushButton(QStringLiteral("Close"), sheet);
        close->setObjectName(QStringLiteral("whatsNew.close"));
        connect(close, &QPushButton::clicked, sheet, &QDialog::reject);
        bar->addWidget(close);
        bar->addStretch(1);
        col->addLayout(bar);
        // Stretch factor 1 gives WhatsNewView all the height left under the Close bar.
        col->addWidget(new WhatsNewView(sheet), 1);
        // The callback passed to FlagSheet::open sets the flag back through this method, which
        // then takes the close branch.
        FlagSheet::open(sheet, whatsNewSheet_, this, [this] { setShowWhatsNew(false); });
    } else {
        FlagSheet::close(whatsNewSheet_);
    }
}
