/*
 * Builds the print lab screen. Each control writes straight into a published field of the model.
 * refresh() reads those fields back into the controls, the status line, the buttons' enabled
 * states and the preview grid. Model and editor changes do not refresh inside their change
 * notification; each one posts the refresh to the event loop. Showing the screen resets the model
 * first.
 */
#include "app/print/view/PrintLabView.h"
#include "app/core/widgets/ButtonLook.h"
#include "app/core/OutsideText.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/PanelText.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/formats/ops/FormatsModel.h"
#include "app/print/ops/PrintLabModel.h"
#include "app/print/view/LayeredPreview.h"
#include "app/print/view/PrintPreviewGrid.h"
#include "platform/ui/SymbolIcons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Indexes match the paper segments in order; the "Laser bed 300×200" segment stores "Laser".
const QStringList kPaperValues = {QStringLiteral("A4"), QStringLiteral("Letter"), QStringLiteral("Laser")};

}  // namespace

PrintLabView::PrintLabView(PrintLabModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, KVTheme::bg());
    pal.setColor(QPalette::WindowText, KVTheme::text());
    setPalette(pal);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(16);
    col->addWidget(PanelText::label(QStringLiteral("PRINT LAB"), KVTheme::text(), 1.4, true, this));
    status_ = PanelText::label(QString(), KVTheme::accent(), 0.85, false, this);
    status_->setWordWrap(true);
    col->addWidget(status_);

    auto* paperRow = new QHBoxLayout();
    paperRow->addWidget(PanelText::label(QStringLiteral("Paper"), KVTheme::text(), 1.0, false, this));
    paper_ = new SegmentedControl({QStringLiteral("A4"), QStringLiteral("Letter"), QStringLiteral("Laser bed 300\u00D7200")}, this);
    paper_->setMaximumWidth(420);
    connect(paper_, &SegmentedControl::currentIndexChanged, this,
            [this](int i) { model_.paper = kPaperValues.value(i, QStringLiteral("A4")); });
    paperRow->addWidget(paper_, 1);
    paperRow->addStretch(0);
    auto* paperBox = new QWidget(this);
    paperBox->setMaximumWidth(480);
    paperBox->setLayout(paperRow);
    paperRow->setContentsMargins(0, 0, 0, 0);
    col->addWidget(paperBox);

    auto* modeRow = new QHBoxLayout();
    modeRow->addWidget(PanelText::label(QStringLiteral("Cell layout"), KVTheme::text(), 1.0, false, this));
    auto* group = new QButtonGroup(this);
    // Buttons are appended in allCases order, so refresh can pick one from cellModes_ by the
    // enum's value; the group keeps them exclusive.
    for (PrintCellMode mode : allCases<PrintCellMode>()) {
        auto* b = new QRadioButton(title(mode), this);
        group->addButton(b);
        // clicked fires only for user clicks, not for setChecked in refresh, so syncing never
        // writes back.
        connect(b, &QRadioButton::clicked, this, [this, mode] { model_.cellMode = mode; });
        cellModes_.push_back(b);
        modeRow->addWidget(b);
    }
    modeRow->addStretch(1);
    col->addLayout(modeRow);

    cutBorder_ = new QCheckBox(QStringLiteral("Cut border"), this);
    // toggled also fires from refresh's setChecked, writing back the value just read; refresh
    // calls it only when they differ, which ends the loop.
    connect(cutBorder_, &QCheckBox::toggled, this, [this](bool on) { model_.cutBorder = on; });
    col->addWidget(cutBorder_);

    // The preview sits 8 points inside a faint rounded plate.
    auto* plate = new QWidget(this);
    plate->setObjectName(QStringLiteral("printPreviewPlate"));
    plate->setStyleSheet(QStringLiteral("#printPreviewPlate { background: rgba(255,255,255,15); border-radius: 8px; }"));
    plate->setMaximumSize(420, 320);
    plate->setMinimumSize(260, 200);
    auto* plateLayout = new QVBoxLayout(plate);
    plateLayout->setContentsMargins(8, 8, 8, 8);
    preview_ = new PrintPreviewGrid(plate);
    plateLayout->addWidget(preview_);
    col->addWidget(plate);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    print_ = new QPushButton(SymbolIcons::icon(QStringLiteral("printer"), Qt::white, KVTheme::textDim()),
                             QStringLiteral("Print\u2026"), this);
    print_->setStyleSheet(ButtonLook::filled(KVTheme::accent()));
    connect(print_, &QPushButton::clicked, this, [this] { model_.print(); });
    savePDF_ = new QPushButton(QStringLiteral("Save Photo PDF\u2026"), this);
    connect(savePDF_, &QPushButton::clicked, this, [this] { model_.savePhotoPDF(); });
    laser_ = new QPushButton(QStringLiteral("Laser Design \u2192 PDF/X"), this);
    connect(laser_, &QPushButton::clicked, this, [this] { model_.laserDesignToPDFX(); });
    gcode_ = new QPushButton(QStringLiteral("3D Tray \u2192 G-code starter"), this);
    connect(gcode_, &QPushButton::clicked, this, [this] { model_.trayToGCode(); });
    formats_ = new QPushButton(QStringLiteral("Open Formats Hub"), this);
    formats_->setFlat(true);
    connect(formats_, &QPushButton::clicked, this, [this] { model_.openFormatsHub(); });
    for (QPushButton* b : {print_, savePDF_, laser_, gcode_, formats_}) buttons->addWidget(b);
    buttons->addStretch(1);
    col->addLayout(buttons);
    auto* printWhy = new DisabledReason(print_, this);
    printWhy->setReason(QStringLiteral("Open a photo in Editor first"));
    col->addWidget(printWhy);

    col->addWidget(PanelText::label(QStringLiteral("Cell Size / Tile / 1\u00D71 repeats the photo in the print preview. Cut border draws trim guides."),
                         KVTheme::textDim(), 0.8, false, this));
    col->addStretch(1);

    // Deferring the refresh leaves the change notification that triggered it before the widgets
    // are touched.
    auto schedule = [this] { QTimer::singleShot(0, this, [this] { refresh(); }); };
    // The preview shows the photo with its layers, as the page is written.
    layered_ = new LayeredPreview(model_.formats().sources().editor, schedule, this);
    connect(&model_, &ObservableObject::changed, this, schedule);
    connect(&model_.formats().sources().editor, &ObservableObject::changed, this, schedule);
    refresh();
}

void PrintLabView::showEvent(QShowEvent* event) {
    // The lab starts over each time it is shown.
    model_.resetToInitial();
    refresh();
    QWidget::showEvent(event);
}

void PrintLabView::refresh() {
    OutsideText::show(status_, model_.message.get());
    // indexOf gives -1 for a name not in the list, and max then selects the A4 segment.
    const int paperIndex = int(kPaperValues.indexOf(model_.paper.get()));
    if (paper_->currentIndex() != paperIndex) paper_->setCurrentIndex(std::max(paperIndex, 0));
    const int modeIndex = int(model_.cellMode.get());
    // Indexed by the enum's value, which matches the order the buttons were added.
    if (!cellModes_[size_t(modeIndex)]->isChecked()) cellModes_[size_t(modeIndex)]->setChecked(true);
    if (cutBorder_->isChecked() != model_.cutBorder.get()) cutBorder_->setChecked(model_.cutBorder.get());
    const OptionalBitmap& preview = model_.formats().sources().editor.previewImage.get();
    print_->setEnabled(model_.hasPhoto());
    // The PDF is made from the preview, so it waits for one.
    savePDF_->setEnabled(model_.hasPhoto() && preview.has_value());
    // current() may start a background composition and returns the plain preview until that lands.
    preview_->setLayout(model_.cellMode.get(), model_.cutBorder.get(), layered_->current(), model_.paper.get());
}
