/*
 * Edits a straighten angle through a Binding and reports Apply and Cancel through callbacks. The
 * slider and Reset both go through write, which calls the binding's setter and then refresh.
 * refresh reads the getter back into the readout and the slider, so what is shown is always the
 * bound value, not the slider's own. When the binding has a source, a RefreshCoalescer on it is
 * given refresh, so the sheet can follow changes made elsewhere. forEditor wires the sheet to the
 * editor's crop draft angle and to GeometryOps.
 */
#include "app/editor/geometry/StraightenSheet.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/geometry/GeometryDialogStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/geometry/CropPart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kTenthsLimit = 450;  // ±45.0°
// The true minus sign is used only in the range labels; the readout uses QString::number's
// hyphen-minus.
const QString kMinus = QString(QChar(0x2212));
const QString kDegree = QString(QChar(0x00B0));
}  // namespace

StraightenSheet::StraightenSheet(Binding<double> degrees, std::function<void()> onApply,
                                 std::function<void()> onCancel, QWidget* parent)
    : QDialog(parent), degrees_(std::move(degrees)) {
    setObjectName(QStringLiteral("sheet.straighten"));
    setWindowTitle(QStringLiteral("Straighten"));
    setFixedWidth(400);
    setPalette(DarkAppearance::palette());  // the dark scheme, wherever it is shown

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(16);
    col->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* heading = new QLabel(QStringLiteral("Straighten / Rotate"), this);
    heading->setFont(TextStyle::font(TextRole::headline));
    col->addWidget(heading);
    QLabel* hint = GeometryDialogStyle::secondaryLabel(
        QStringLiteral("Drag the slider (") + kMinus + QStringLiteral("45") + kDegree + QChar(0x2026) +
            QStringLiteral("45") + kDegree + QStringLiteral("). Positive rotates counter-clockwise."),
        this);
    hint->setObjectName(QStringLiteral("straightenHint"));
    // Longer than the sheet is wide at the desktop's font: it wraps.
    hint->setWordWrap(true);
    col->addWidget(hint);

    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(GeometryDialogStyle::secondaryLabel(kMinus + QStringLiteral("45") + kDegree, this, true));
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("straightenSlider"));
    // Slider values are tenths of a degree: −450…450 is −45.0°…45.0°, an arrow key moves 0.1° and
    // a page step moves 1°.
    slider_->setRange(-kTenthsLimit, kTenthsLimit);
    slider_->setSingleStep(1);
    slider_->setPageStep(10);
    // Only this slider's Highlight role takes the accent colour; the rest of its palette is kept.
    QPalette tint = slider_->palette();
    tint.setColor(QPalette::Highlight, KVTheme::accent());
    slider_->setPalette(tint);
    sliderRow->addWidget(slider_, 1);
    sliderRow->addWidget(GeometryDialogStyle::secondaryLabel(QStringLiteral("+45") + kDegree, this, true));
    col->addLayout(sliderRow);

    auto* valueRow = new QHBoxLayout;
    readout_ = new QLabel(this);
    readout_->setObjectName(QStringLiteral("straightenReadout"));
    readout_->setFont(TextStyle::monospacedDigits(TextStyle::font(TextRole::title3)));
    valueRow->addWidget(readout_);
    valueRow->addStretch(1);
    auto* reset = new QPushButton(QStringLiteral("Reset"), this);
    reset->setAutoDefault(false);
    valueRow->addWidget(reset);
    col->addLayout(valueRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    auto* apply = GeometryDialogStyle::prominentButton(QStringLiteral("Apply"), this);
    buttons->addWidget(apply);
    col->addLayout(buttons);

    // A slider value of 123 writes 12.3°, and −7 writes −0.7°.
    connect(slider_, &QSlider::valueChanged, this, [this](int tenths) { write(tenths / 10.0); });
    // Reset writes through the binding instead of moving the slider; refresh then moves the slider
    // with its signals blocked.
    connect(reset, &QPushButton::clicked, this, [this] { write(0.0); });
    // The callbacks are moved into the lambdas; an empty one leaves its button doing nothing.
    connect(cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
        if (onCancel) onCancel();
    });
    connect(apply, &QPushButton::clicked, this, [onApply = std::move(onApply)] {
        if (onApply) onApply();
    });
    // Without a source, the sheet only updates after its own writes.
    if (degrees_.source) new RefreshCoalescer(degrees_.source, [this] { refresh(); }, this);
    // Fills the readout and the slider from the bound angle before the sheet is shown.
    refresh();
}

StraightenSheet* StraightenSheet::forEditor(ImageEditorViewModel& editor, QWidget* parent) {
    // The callbacks capture the editor by reference, so the editor must outlive the sheet.
    return new StraightenSheet(
        Binding<double>::to(editor.crop().straightenDraftDegrees, &editor.crop()),
        [&editor] { GeometryOps::applyStraightenDraft(editor); },
        [&editor] { GeometryOps::cancelStraightenSheet(editor); }, parent);
}

// Fixed notation with one decimal: −7 becomes "-7.0°" and 12.34 becomes "12.3°".
QString StraightenSheet::readout(double degrees) { return QString::number(degrees, 'f', 1) + kDegree; }

void StraightenSheet::write(double degrees) {
    // Without a setter nothing is stored, and refresh snaps the slider back to the bound value.
    if (degrees_.set) degrees_.set(degrees);
    refresh();
}

void StraightenSheet::refresh() {
    // A binding without a getter shows 0.0°.
    const double value = degrees_.get ? degrees_.get() : 0.0;
    readout_->setText(readout(value));
    // The slider shows the angle on its grid; a value outside it rests at the end.
    const double tenths = std::isfinite(value) ? std::round(value * 10) : 0.0;
    // Without the blocker, setValue would emit valueChanged, and write would store the rounded
    // angle back: 12.34 would become 12.3.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(int(std::clamp(tenths, double(-kTenthsLimit), double(kTenthsLimit))));
}
