/*
 * Draws a row of checkable preset buttons for one bound value. Clicking a button sets the value to
 * its preset, and refresh checks each button whose preset selects the current value. Size presets
 * draw rings whose side grows with the preset. Hardness presets draw a cached, blurred dot, which
 * a white ring circles when checked.
 */
#include "app/core/widgets/PresetCircles.h"

#include "platform/observation/RefreshCoalescer.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <map>

namespace {

// A blurred dot, drawn once per preset: repaints only copy it.
const QImage& softDot(double preset, qreal dpr) {
    // Keyed by preset ×10 and device pixel ratio ×100, both truncated; entries stay for the life
    // of the program.
    static std::map<std::pair<int, int>, QImage> cache;
    const auto key = std::make_pair(int(preset * 10), int(dpr * 100));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;

    // 18 logical pixels, so 18 at ratio 1 and 36 at ratio 2.
    const int side = int(std::ceil(18 * dpr));
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Opacity rises with the preset: 0.27 at 10, 0.87 at 100.
        p.setBrush(QColor::fromRgbF(1, 1, 1, float(preset / 150 + 0.2)));
        p.drawEllipse(QRectF(0, 0, side, side));
    }
    // Separable box blur, three passes (close to a Gaussian of the radius).
    const int r = int(std::lround((100 - preset) / 35 * dpr));
    for (int pass = 0; pass < 3 && r > 0; ++pass) {
        for (int dir = 0; dir < 2; ++dir) {
            // Each pass reads from a copy, so values already written in this pass do not feed back
            // into it.
            QImage src = img.copy();
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    int a[4] = {0, 0, 0, 0};
                    int n = 0;
                    for (int k = -r; k <= r; ++k) {
                        const int sx = dir == 0 ? x + k : x, sy = dir == 0 ? y : y + k;
                        // Samples outside the image still count in n, so the edges fade toward
                        // transparent.
                        ++n;
                        if (sx < 0 || sy < 0 || sx >= side || sy >= side) continue;
                        const QRgb px = src.pixel(sx, sy);
                        a[0] += qRed(px), a[1] += qGreen(px), a[2] += qBlue(px), a[3] += qAlpha(px);
                    }
                    img.setPixel(x, y, qRgba(a[0] / n, a[1] / n, a[2] / n, a[3] / n));
                }
            }
        }
    }
    img.setDevicePixelRatio(dpr);
    return cache.emplace(key, std::move(img)).first->second;
}

class PresetButton : public QAbstractButton {
public:
    PresetButton(PresetCircles::Kind kind, double preset, QWidget* parent)
        : QAbstractButton(parent), kind_(kind), preset_(preset) {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        const double side = kind == PresetCircles::Kind::sizes ? PresetCircles::ringSide(preset) : 18;
        // Two pixels over the ring's side: preset 72 gives a side of 20.4 and a 23×23 button.
        setFixedSize(int(std::ceil(side)) + 2, int(std::ceil(side)) + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double side = kind_ == PresetCircles::Kind::sizes ? PresetCircles::ringSide(preset_) : 18;
        const QRectF frame((width() - side) / 2, (height() - side) / 2, side, side);
        if (kind_ == PresetCircles::Kind::hardness) {
            p.drawImage(frame, softDot(preset_, devicePixelRatioF()));
            // Unchecked hardness buttons show the dot alone; checked ones also get the ring.
            if (!isChecked()) return;
        }
        const QColor ring = isChecked() ? QColor(Qt::white) : QColor::fromRgbF(1, 1, 1, 0.35f);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(frame.adjusted(1, 1, -1, -1));  // stroked inside the frame
    }

private:
    PresetCircles::Kind kind_;
    double preset_;
};

}  // namespace

const std::vector<double>& PresetCircles::sizePresets() {
    static const std::vector<double> v{4, 10, 20, 40, 72};
    return v;
}

const std::vector<double>& PresetCircles::hardnessPresets() {
    static const std::vector<double> v{10, 30, 50, 75, 100};
    return v;
}

bool PresetCircles::selects(Kind kind, double value, double preset) {
    // Sizes match within half a unit, so a value of 20.4 selects preset 20 and 20.6 does not.
    return std::abs(value - preset) < (kind == Kind::sizes ? 0.5 : 1.0);
}

PresetCircles::PresetCircles(Kind kind, std::vector<double> presets, Binding<double> value, QWidget* parent)
    : QWidget(parent), kind_(kind), presets_(std::move(presets)), value_(std::move(value)) {
    setObjectName(kind == Kind::sizes ? QStringLiteral("sizePresets") : QStringLiteral("hardnessPresets"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (double p : presets_) {
        auto* b = new PresetButton(kind, p, this);
        connect(b, &QAbstractButton::clicked, this, [this, p] {
            value_.set(p);
            // The click has already toggled the button. refresh sets its state back from the
            // value, so clicking a checked preset leaves it checked.
            refresh();
        });
        row->addWidget(b, 0, Qt::AlignVCenter);
        buttons_.push_back(b);
    }
    row->addStretch(1);
    new RefreshCoalescer(value_.source, [this] { refresh(); }, this);
    refresh();
}

void PresetCircles::refresh() {
    const double v = value_.get();
    // Presets closer together than the tolerance can both show checked for one value.
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(selects(kind_, v, presets_[i]));
}

int PresetCircles::selectedIndex() const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return int(i);
    return -1;
}
