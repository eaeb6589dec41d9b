// The pencil's panel ("Draw"): mode, size, the texture grid and a sample
// stroke, strength, aspect, angle, colour, and the tip picker.
#include "app/editor/tools/DrawToolPanel.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/ColorWell.h"
#include "app/core/widgets/CaptionCheckBox.h"
#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PopUpPicker.h"
#include "app/core/widgets/PanelText.h"
#include "app/core/widgets/SelectableTile.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/PaintPickerSheets.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolPanelKit.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/brush/BrushPart.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>

#include <algorithm>

namespace DrawTips {
namespace {

// A white dot whose edge fades over `blur` points, in place of a blurred circle.
void softDot(QPainter& p, const QRectF& r, double opacity, double blur) {
    // The gradient reaches past the dot by `blur`, and the inner stop keeps full opacity up to
    // radius − blur. For a 36-point cell inset by 6, the radius is 12; with blur 1.5 the inner
    // stop is 10.5 / 13.5 ≈ 0.78, and with blur 3 it is 9 / 15 = 0.6. The max keeps the stop at 0
    // when blur exceeds the radius.
    const double radius = r.width() / 2;
    QRadialGradient g(r.center(), radius + blur);
    const double inner = std::max(0.0, (radius - blur) / (radius + blur));
    g.setColorAt(0, QColor::fromRgbF(1, 1, 1, float(opacity)));
    g.setColorAt(inner, QColor::fromRgbF(1, 1, 1, float(opacity)));
    g.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The ellipse is grown by `blur` on every side, so its edge meets the gradient's outer radius
    // where opacity has reached zero.
    p.drawEllipse(r.adjusted(-blur, -blur, blur, blur));
}

// Draws an 8 × 22 rounded bar centred on the cell and turned by `degrees`. save/restore keep the
// translation and rotation from leaking into the next figure drawn with the same painter.
void capsule(QPainter& p, const QRectF& cell, double degrees) {
    p.save();
    p.translate(cell.center());
    p.rotate(degrees);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(-4, -11, 8, 22), 4, 4);
    p.restore();
}

// Paints the named symbol in a 16 × 16 box centred on the cell, in white at the given opacity.
void symbol(QPainter& p, const QRectF& cell, const char* name, double opacity) {
    const double s = 16;
    SymbolIcons::paint(p, QRectF(cell.center().x() - s / 2, cell.center().y() - s / 2, s, s), QString::fromLatin1(name),
                       QColor::fromRgbF(1, 1, 1, float(opacity)));
}

}  // namespace

// Several textures share one figure: cloudy and watercolor both draw a cloud, speckled, grainy and
// chalk a dotted circle, and the four smudge or ink kinds a bar at 35°. The outer save/restore
// undoes the antialias hint and the pen and brush set by each case.
void drawThumb(QPainter& p, const QRectF& cell, DrawTipTexture t) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    using T = DrawTipTexture;
    switch (t) {
    case T::hardRound:
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(cell.adjusted(8, 8, -8, -8));
        break;
    case T::softRound: softDot(p, cell.adjusted(6, 6, -6, -6), 0.55, 1.5); break;
    case T::softerRound: softDot(p, cell.adjusted(6, 6, -6, -6), 0.35, 3); break;
    case T::cloudy:
    case T::watercolor: symbol(p, cell, "cloud.fill", 0.8); break;
    case T::starburst: symbol(p, cell, "sparkle", 1); break;
    case T::verticalSmudge: capsule(p, cell, 0); break;
    case T::speckled:
    case T::grainy:
    case T::chalk: symbol(p, cell, "circle.dotted", 1); break;
    case T::softSquare:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(1, 1, 1, 0.85f));
        p.drawRoundedRect(cell.adjusted(8, 8, -8, -8), 3, 3);
        break;
    case T::texturedSmudge:
    case T::charcoal:
    case T::ink:
    case T::dryBrush: capsule(p, cell, 35); break;
    }
    p.restore();
}

// Builds an S-curve from (8, 0.55h) to (w − 8, 0.45h), with control points at 35% and 65% of the
// width pulled up to 0.15h and down to 0.9h. For a 200 × 56 area it runs from (8, 30.8) to (192,
// 25.2).
QPainterPath sampleStroke(double w, double h) {
    QPainterPath path(QPointF(8, 0.55 * h));
    path.cubicTo(QPointF(0.35 * w, 0.15 * h), QPointF(0.65 * w, 0.9 * h), QPointF(w - 8, 0.45 * h));
    return path;
}

// For example, radius 4 gives 1, which is raised to 2, while radius 40 gives 10.
double sampleStrokeWidth(double brushRadius) { return std::max(brushRadius * 0.25, 2.0); }

}  // namespace DrawTips

namespace {

// Preview strip whose line width follows the brush radius. The RefreshCoalescer is given the brush
// part and a callback that schedules a repaint.
class SampleStroke : public QWidget {
public:
    SampleStroke(BrushPart& b, QWidget* parent) : QWidget(parent), b_(b) {
        setObjectName(QStringLiteral("sampleStroke"));
        setFixedHeight(56);
        new RefreshCoalescer(&b, [this] { update(); }, this);
    }

protected:
    // The rounded clip is set before filling, so both the dark backdrop and the round-capped
    // stroke stay inside the 6-point corners.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 6, 6);
        p.setClipPath(clip);
        p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.35f));
        QPen pen(QColor::fromRgbF(1, 1, 1, 0.9f), DrawTips::sampleStrokeWidth(b_.brushRadius()), Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        pen.setMiterLimit(10);
        p.strokePath(DrawTips::sampleStroke(width(), height()), pen);
    }

private:
    BrushPart& b_;
};

}  // namespace

// Unlike the BrushChrome panels, Draw is assembled row by row on a PanelFrame.
QWidget* makeDrawToolPanel(EditorScreen& app, QWidget* parent) {
    ImageEditorViewModel& e = *app.editor;
    BrushPart& b = e.brush();
    PanelFrame* f = ToolPanelKit::frame(app, QStringLiteral("Draw"), parent);
    f->setObjectName(QStringLiteral("DrawToolPanel"));
    QWidget* body = f->bodyWidget();

    QHBoxLayout* modes = f->addRow(8);
    modes->addWidget(ToolPanelKit::brushPlusMinus(e, body));
    modes->addStretch(1);
    ToolPanelKit::addBrushSize(f, e);

    // One tile is made for each DrawTipTexture value, and index i is cast straight to the enum, so
    // tile order follows the enum's order.
    f->add(ToolPanelKit::choiceGrid(body, QStringLiteral("textureGrid"), QStringLiteral("texture"),
                                    IntEnumCount<DrawTipTexture>::value, [&b](int i, SelectableTile* cell) {
                                        const DrawTipTexture texture = static_cast<DrawTipTexture>(i);
                                        cell->setFigure([texture](QPainter& p, const QRectF& frame) {
                                            DrawTips::drawThumb(p, frame, texture);
                                        });
                                        // A click only writes the texture. The tile's highlight
                                        // comes from `select`, which runs once now and again
                                        // through the coalescer, so it also tracks changes to b
                                        // made outside this grid.
                                        QObject::connect(cell, &QAbstractButton::clicked, cell,
                                                         [&b, texture] { b.drawTipTexture = texture; });
                                        auto select = [cell, &b, texture] {
                                            cell->setSelected(b.drawTipTexture() == texture);
                                        };
                                        new RefreshCoalescer(&b, select, cell);
                                        select();
                                    }));
    f->add(new SampleStroke(b, body));

    // The slider ranges are Strength 1 to 100, Aspect Ratio −100 to 100 and Angle −180 to 180.
    f->add(ToolPanelKit::stepperSlider(QStringLiteral("Strength"), Binding<double>::to(b.drawStrength, &b), 1, 100, body));
    f->add(ToolPanelKit::stepperSlider(QStringLiteral("Aspect Ratio"), Binding<double>::to(b.drawAspect, &b), -100, 100,
                                       body));
    f->add(ToolPanelKit::stepperSlider(QStringLiteral("Angle"), Binding<double>::to(b.drawAngle, &b), -180, 180, body));
    QHBoxLayout* color = f->addRow();
    color->addWidget(PanelText::caption(QStringLiteral("Color"), body));
    color->addWidget(ToolPanelKit::paintColorWell(e, 44, body));
    color->addStretch(1);

    // The More button only sets showPaintTipPicker on the brush part.
    ToolPanelKit::addMoreButton(f, [&b] { b.showPaintTipPicker = true; });

    f->add(ToolPanelKit::footer(app, QStringLiteral("Draw"), PanelFooter::Layout::compareAfterRedo, false, body));
    PaintPickerSheets::attach(f, app, PaintPickerSheets::tip);
    return f;
}
