/*
 * Builds the formats screen. A fixed-width left column holds the dimension choices, and a
 * scrolling right column holds one tile grid per catalogue section, the tray shortcuts and the
 * photo-PDF actions; every control writes to or calls FormatsModel. refresh reads the model back
 * into the widgets: the highlighted tile, the chosen dimension, the status message, the last file
 * size and whether photo PDF is enabled. Change notices from the model or from the editor source
 * schedule refresh on a zero-delay timer instead of running it inline.
 */
#include "app/formats/view/FormatsModuleView.h"
#include "app/core/widgets/ButtonLook.h"
#include "app/core/OutsideText.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/JobProgressStrip.h"
#include "app/core/widgets/PanelText.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/formats/ops/FormatsModel.h"
#include "app/formats/view/FormatTile.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/TextStyle.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A dimension choice: its title on a rounded fill, stronger when chosen.
class DimensionButton : public QAbstractButton {
public:
    // The label is set 0.85 times the widget font's size and in demibold.
    DimensionButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f = FontScale::scaled(f, 0.85);
        f.setWeight(QFont::DemiBold);
        setFont(f);
    }
    void setChosen(bool on) {
        if (chosen_ != on) {
            chosen_ = on;
            update();
        }
    }
    bool chosen() const { return chosen_; }
    QSize sizeHint() const override {
        const QFontMetrics m(font());
        // Width is fixed at 180; the height fits two text lines plus the 8 px inset on each side
        // that paintEvent uses.
        return QSize(180, m.height() * 2 + 16);  // room for a wrapped title
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        // An unchosen button gets white at 6 % opacity, an alpha of 15.
        p.fillPath(shape, chosen_ ? KVTheme::withOpacity(KVTheme::accent(), 0.35) : QColor(255, 255, 255, int(0.06 * 255)));
        p.setPen(KVTheme::text());
        p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
    }

private:
    bool chosen_ = false;
};

// An accent-filled push button; setDefault(false) keeps it from being the one the Return key
// presses.
QPushButton* prominent(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setDefault(false);
    b->setStyleSheet(ButtonLook::filled(KVTheme::accent()));
    return b;
}

}  // namespace

FormatsModuleView::FormatsModuleView(FormatsModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    PanelText::fillBackground(this, KVTheme::bg());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildLeftColumn());
    row->addWidget(buildRightColumn(), 1);

    // Each notice queues its own refresh for after the current event handler returns; refresh only
    // rewrites widget state, so running it twice is harmless.
    auto schedule = [this] { QTimer::singleShot(0, this, [this] { refresh(); }); };
    connect(&model_, &ObservableObject::changed, this, schedule);
    connect(&model_.sources().editor, &ObservableObject::changed, this, schedule);
    // The first refresh fills the widgets straight away instead of waiting for a change.
    refresh();
}

QWidget* FormatsModuleView::buildLeftColumn() {
    auto* scroll = new QScrollArea(this);
    scroll->setFixedWidth(200);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    PanelText::fillBackground(content, KVTheme::panel());
    PanelText::fillBackground(scroll, KVTheme::panel());
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(10, 10, 10, 10);
    col->setSpacing(12);
    col->addWidget(PanelText::label(QStringLiteral("DIMENSION"), KVTheme::accent(), 0.85, true, content));
    // One button per mode, in allCases order; refresh matches button i to PrintDimensionMode(i),
    // so that order must follow the enum values from 0.
    for (PrintDimensionMode mode : allCases<PrintDimensionMode>()) {
        auto* b = new DimensionButton(title(mode), content);
        // Only the model is changed here; refresh moves the highlight.
        connect(b, &QAbstractButton::clicked, this, [this, mode] { model_.dimension = mode; });
        dimensionButtons_.push_back(b);
        col->addWidget(b);
    }
    col->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget* FormatsModuleView::buildRightColumn() {
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PanelText::fillBackground(scroll, KVTheme::bg());
    auto* content = new QWidget(scroll);
    PanelText::fillBackground(content, KVTheme::bg());
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);

    // The heading shows how many kinds the catalogue has in all.
    col->addWidget(PanelText::label(QStringLiteral("FORMATS A\u2013Z \u00B7 ") + QString::number(allCases<StudioFormatKind>().size()) +
                             QStringLiteral(" kinds"),
                         KVTheme::text(), 1.1, true, content));
    status_ = PanelText::label(QString(), KVTheme::accent(), 0.85, false, content);
    status_->setWordWrap(true);
    col->addWidget(status_);

    for (const StudioFormats::Section& section : StudioFormats::sections()) {
        col->addWidget(PanelText::label(section.title, KVTheme::textDim(), 0.85, true, content));
        auto* grid = new TileGrid(content);
        for (StudioFormatKind kind : section.kinds) {
            // Made without a parent, because addTile makes the grid its parent.
            auto* t = new FormatTile(title(kind), StudioFormats::fileExtension(kind));
            t->setToolTip(title(kind));
            connect(t, &QAbstractButton::clicked, this, [this, kind] {
                model_.selected = kind;
                refresh();  // the highlight moves before the panel opens
                model_.exportKind(kind);
            });
            // If a kind appears in two sections, the later tile replaces the earlier one here, and
            // refresh only highlights that later tile.
            tiles_[kind] = t;
            grid->addTile(t);
        }
        col->addWidget(grid);
    }

    auto* shortcuts = new QHBoxLayout();
    buildTray_ = prominent(QStringLiteral("Build AA tray then export STL"), content);
    connect(buildTray_, &QPushButton::clicked, this, [this] { model_.buildAATrayThenExportSTL(); });
    flatten_ = new QPushButton(QStringLiteral("Flatten tray \u2192 Design \u2192 SVG"), content);
    connect(flatten_, &QPushButton::clicked, this, [this] { model_.flattenTrayThenExportSVG(); });
    // The last file label stays hidden until the model reports a size above zero.
    lastFile_ = PanelText::label(QString(), KVTheme::textDim(), 0.85, false, content);
    shortcuts->addWidget(buildTray_);
    shortcuts->addWidget(flatten_);
    shortcuts->addWidget(lastFile_);
    shortcuts->addStretch(1);
    col->addLayout(shortcuts);

    col->addWidget(PanelText::divider(content));
    col->addWidget(PanelText::label(QStringLiteral("PHOTO PDF"), KVTheme::accent(), 0.85, true, content));

    auto* pdfRow = new QHBoxLayout();
    pdfRow->setSpacing(8);
    photoPDF_ = prominent(QStringLiteral("Export Current Image \u2192 PDF"), content);
    connect(photoPDF_, &QPushButton::clicked, this, [this] { model_.exportPhotoPDF(); });
    pdfToPNG_ = new QPushButton(QStringLiteral("PDF \u2192 PNG"), content);
    connect(pdfToPNG_, &QPushButton::clicked, this, [this] { model_.rasterizePDF(false); });
    pdfToJPEG_ = new QPushButton(QStringLiteral("PDF \u2192 JPEG"), content);
    connect(pdfToJPEG_, &QPushButton::clicked, this, [this] { model_.rasterizePDF(true); });
    pdfRow->addWidget(photoPDF_);
    pdfRow->addWidget(pdfToPNG_);
    pdfRow->addWidget(pdfToJPEG_);
    pdfRow->addStretch(1);
    col->addLayout(pdfRow);
    // A large page's progress and its Cancel, from 300 ms in.
    auto* pdfProgress = new JobProgressStrip(model_.pdfJobs(), content);
    pdfProgress->setObjectName(QStringLiteral("formats.pdfProgress"));
    pdfProgress->cancelButton()->setToolTip(QStringLiteral("Stop drawing the page; no file is written"));
    col->addWidget(pdfProgress);
    // Paired with the photo PDF button, which refresh disables while the editor has no preview
    // image.
    auto* pdfWhy = new DisabledReason(photoPDF_, content);
    pdfWhy->setReason(QStringLiteral("Open a photo in Editor first"));
    col->addWidget(pdfWhy);
    col->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

void FormatsModuleView::refresh() {
    // Exactly the tile of the selected kind is highlighted; all the others are cleared.
    for (auto& [kind, t] : tiles_) t->setSelected(kind == model_.selected.get());
    for (size_t i = 0; i < dimensionButtons_.size(); ++i)
        static_cast<DimensionButton*>(dimensionButtons_[i])->setChosen(PrintDimensionMode(i) == model_.dimension.get());
    OutsideText::show(status_, model_.message.get());
    const qint64 bytes = model_.lastBytes.get();
    lastFile_->setVisible(bytes > 0);
    // The text is updated even while hidden, so it is already right when a size arrives.
    lastFile_->setText(QStringLiteral("Last file ") + QString::number(bytes) + QStringLiteral(" bytes"));
    // Photo PDF needs the editor's preview image, so the button is off without one.
    photoPDF_->setEnabled(model_.sources().editor.previewImage.get().has_value());
}
