/*
 * Builds the Levels and Curves sheets on AdjustmentDialogFrame. Slider edits are written straight
 * into the bindings, and a follow callback on a binding's source pushes the bound values back into
 * the controls, so edits, Reset and outside changes all reach the screen by one path. Curves keeps
 * its five sliders and a preview that reads the binding itself each time it paints.
 */
#include "app/editor/panels/ToneCurveDialogs.h"

#include "app/core/KVTheme.h"
#include "app/editor/panels/EditPanelState.h"
#include "app/editor/panels/PanelDoubleSlider.h"
#include "app/editor/panels/PanelStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The five values as straight segments, 1 at the top; no handles, no input.
class CurvePreview : public QWidget {
public:
    // The preview holds a getter rather than a copy of the values, so each repaint draws whatever
    // the binding holds at that moment.
    CurvePreview(std::function<std::vector<double>()> values, QWidget* parent)
        : QWidget(parent), values_(std::move(values)) {
        setFixedHeight(64);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 6, 6);
        // Clipping to the rounded rect keeps both the fill and the curve inside the corners.
        p.setClipPath(clip);
        p.fillRect(rect(), KVTheme::withOpacity(Qt::white, 0.06));
        const std::vector<double> y = values_();
        const double w = width(), h = height();
        QPainterPath line;
        for (int i = 0; i < 5; ++i) {
            // A missing point falls back to the identity value i/4, so an empty vector draws the
            // diagonal, and a three-value vector ends at 0.75 and 1.
            const double v = i < int(y.size()) ? y[size_t(i)] : i / 4.0;
            // Points sit at quarter widths, and y is flipped so that 1 lands at the top: with w =
            // 200 and h = 64, the value 0.25 at i = 1 is drawn at (50, 48).
            const QPointF pt(w * i / 4.0, h * (1 - v));
            if (i == 0)
                line.moveTo(pt);
            else
                line.lineTo(pt);
        }
        p.setPen(QPen(KVTheme::accent(), 2));
        p.drawPath(line);
    }

private:
    std::function<std::vector<double>()> values_;
};

}  // namespace

LevelsEditorSheet::LevelsEditorSheet(Binding<double> black, Binding<double> gamma, Binding<double> white,
                                     Actions actions, QWidget* parent)
    : AdjustmentDialogFrame(QStringLiteral("Levels"),
                            QStringLiteral("Stretch tones with black point, gamma, and white point."), 380, 14,
                            QStringLiteral("Reset"), std::move(actions), parent) {
    setObjectName(QStringLiteral("sheet.levels"));
    using AdjustmentDialogRows::decimalText;
    // These minimum and maximum values are only the slider limits. The bindings themselves are not
    // clamped here.
    auto b = AdjustmentDialogRows::labeled(QStringLiteral("Black"), black, 0, 0.9, decimalText, this);
    auto g = AdjustmentDialogRows::labeled(QStringLiteral("Gamma"), gamma, 0.2, 3.0, decimalText, this);
    auto w = AdjustmentDialogRows::labeled(QStringLiteral("White"), white, 0.1, 1.0, decimalText, this);
    for (auto* row : {b.widget, g.widget, w.widget}) controls()->addWidget(row);
    // Reset restores the neutral levels: black 0, gamma 1, white 1.
    setResetAction([black, gamma, white] {
        black.set(0);
        gamma.set(1);
        white.set(1);
    });
    // Only black's source is followed, and its callback refreshes all three rows.
    follow(black.source, [b, g, w] {
        b.refresh();
        g.refresh();
        w.refresh();
    });
}

const QStringList& CurvesEditorSheet::labels() {
    static const QStringList names = {"Blacks", "Shadows", "Mid", "Highlights", "Whites"};
    return names;
}

CurvesEditorSheet::CurvesEditorSheet(Binding<std::vector<double>> curveYs, Actions actions, QWidget* parent)
    : AdjustmentDialogFrame(QStringLiteral("Curves"), QStringLiteral("Drag the five control points (Y), then Apply."),
                            420, 14, QStringLiteral("Reset"), std::move(actions), parent) {
    setObjectName(QStringLiteral("sheet.curves"));
    auto* bank = new QWidget(this);
    // The fixed height holds the value label, the 140-pixel slider and the name, stacked in each
    // column.
    bank->setFixedHeight(200);
    auto* row = new QHBoxLayout(bank);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The follow lambda below captures this array by copy, so it keeps its own five pointers after
    // the constructor returns.
    QLabel* values[5];
    for (int i = 0; i < 5; ++i) {
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        column->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        values[i] = PanelStyle::label(QString(), TextRole::caption2, bank);
        values[i]->setFont(TextStyle::monospacedDigits(values[i]->font()));
        values[i]->setAlignment(Qt::AlignHCenter);
        column->addWidget(values[i], 0, Qt::AlignHCenter);
        auto* slider = new PanelDoubleSlider(0, 1, 0, bank, Qt::Vertical);
        slider->setObjectName(QStringLiteral("curvePoint%1").arg(i));
        slider->setFixedSize(28, 140);
        column->addWidget(slider, 0, Qt::AlignHCenter);
        QLabel* name = PanelStyle::label(labels()[i], TextRole::caption2, bank, QColor(), QFont::DemiBold);
        QFont f = TextStyle::system(9, QFont::DemiBold);
        name->setFont(f);
        column->addWidget(name, 0, Qt::AlignHCenter);
        row->addLayout(column, 1);
        sliders_[i] = slider;
        // Each edit reads the whole vector, pads it to five entries with 0, clamps the value and
        // writes the vector back. From {0, 0.25}, moving point 3 to 1.2 stores {0, 0.25, 0, 1, 0}.
        connect(slider, &PanelDoubleSlider::valueEdited, this, [curveYs, i](double v) {
            std::vector<double> ys = curveYs.get();
            ys.resize(5, 0);
            ys[size_t(i)] = std::clamp(v, 0.0, 1.0);
            curveYs.set(ys);
        });
    }
    controls()->addWidget(bank);
    // The preview is handed the binding's getter, so it always draws the current points.
    preview_ = new CurvePreview(curveYs.get, this);
    preview_->setObjectName(QStringLiteral("curvePreview"));
    controls()->addWidget(preview_);
    // Reset replaces all five points with EditPanelState::identityCurve().
    setResetAction([curveYs] { curveYs.set(EditPanelState::identityCurve()); });
    // Sets each slider and its value label, using the same i/4 fallback for short vectors as the
    // preview, then repaints the preview.
    follow(curveYs.source, [this, curveYs, values] {
        const std::vector<double> ys = curveYs.get();
        for (int i = 0; i < 5; ++i) {
            const double v = i < int(ys.size()) ? ys[size_t(i)] : i / 4.0;
            sliders_[i]->setValue(v);
            values[i]->setText(AdjustmentDialogRows::decimalText(v));
        }
        preview_->update();
    });
}
