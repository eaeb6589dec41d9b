/*
 * A button-shaped swatch of a bound colour. A click opens a single non-native colour dialog, and
 * each current-colour change in it is written to the binding as opaque sRGB through pick. Painting
 * drops the stored alpha, so the swatch always shows the colour opaque.
 */
#include "app/core/widgets/ColorWell.h"

#include "platform/observation/RefreshCoalescer.h"

#include <QColorDialog>
#include <QPainter>
#include <QPainterPath>

ColorWell::ColorWell(Binding<RGBAColor> color, int width, QWidget* parent)
    : QAbstractButton(parent), color_(std::move(color)), width_(width) {
    setObjectName(QStringLiteral("colorWell"));
    setFixedSize(width, 22);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &ColorWell::openDialog);
    new RefreshCoalescer(color_.source, [this] { update(); }, this);
}

RGBAColor ColorWell::opaque(const QColor& picked) {
    const QColor rgb = picked.toRgb();  // sRGB, whatever spec it was picked in
    return RGBAColor{rgb.redF(), rgb.greenF(), rgb.blueF(), 1.0};
}

QColor ColorWell::shown(const RGBAColor& c) {
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), 1.0f);
}

void ColorWell::pick(const QColor& color) { color_.set(opaque(color)); }

void ColorWell::openDialog() {
    // Only one dialog exists at a time, so a second click brings the open one forward. The
    // QPointer empties itself when the dialog, deleted on close, goes away.
    if (dialog_) {
        dialog_->raise();
        return;
    }
    auto* d = new QColorDialog(shown(color_.get()), this);
    d->setOption(QColorDialog::DontUseNativeDialog);
    d->setOption(QColorDialog::ShowAlphaChannel);
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &QColorDialog::currentColorChanged, this, &ColorWell::pick);
    dialog_ = d;
    d->open();
}

void ColorWell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel, so the 1-pixel border stroke falls on whole pixels instead of
    // blurring across two.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, 4, 4);
    p.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.12f));
    QPainterPath inner;
    // The colour sits 3 pixels inside the faint outer frame, with a smaller corner radius to
    // match.
    inner.addRoundedRect(r.adjusted(3, 3, -3, -3), 2, 2);
    p.fillPath(inner, shown(color_.get()));
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.3f), 1));
    p.drawPath(path);
}
