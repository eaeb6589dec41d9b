// The scatter brush's panel: mode, size, the stamp grid and its preview,
// strength, aspect, colour range and colour, and a way to more stamps.
#include "app/core/ShellRequests.h"
#include "app/editor/tools/ScatterToolPanel.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/ColorWell.h"
#include "app/core/widgets/CaptionCheckBox.h"
#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PopUpPicker.h"
#include "app/core/widgets/SelectableTile.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolPanelKit.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/brush/BrushPart.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <cmath>

namespace ScatterStamps {

// Several shapes share one symbol: bokeh and circle, petal and heart, spark and star. They look
// the same in the grid and the preview.
QString symbol(ScatterStampShape shape) {
    switch (shape) {
    case ScatterStampShape::line: return QStringLiteral("line.diagonal");
    case ScatterStampShape::star: return QStringLiteral("star.fill");
    case ScatterStampShape::circle: return QStringLiteral("circle.fill");
    case ScatterStampShape::triangle: return QStringLiteral("triangle.fill");
    case ScatterStampShape::square: return QStringLiteral("square.fill");
    case ScatterStampShape::plus: return QStringLiteral("plus");
    case ScatterStampShape::heart: return QStringLiteral("heart.fill");
    case ScatterStampShape::paw: return QStringLiteral("pawprint.fill");
    case ScatterStampShape::confetti: return QStringLiteral("sparkles");
    case ScatterStampShape::splatter: return QStringLiteral("drop.fill");
    case ScatterStampShape::leaf: return QStringLiteral("leaf.fill");
    case ScatterStampShape::snowflake: return QStringLiteral("snowflake");
    case ScatterStampShape::bokeh: return QStringLiteral("circle.fill");
    case ScatterStampShape::diamond: return QStringLiteral("diamond.fill");
    case ScatterStampShape::petal: return QStringLiteral("heart.fill");
    case ScatterStampShape::spark: return QStringLiteral("star.fill");
    }
    // Reached only for a value outside the enum's listed cases.
    return QStringLiteral("circle.fill");
}

// Always within ±4. For example, i = 0 gives 0, i = 1 gives about 3.37, i = 2 about 3.64, and i =
// 4 about −3.03.
double previewOffset(int i) { return std::sin(double(i)) * 4; }

}  // namespace ScatterStamps

namespace {

constexpr double kIconSide = 16;  // the body font's symbol size

// Seven of the current stamp along a gentle wave.
class StampPreview : public QWidget {
public:
    // The widget repaints on any brush change, since it reads scatterStamp when it paints.
    StampPreview(BrushPart& b, QWidget* parent) : QWidget(parent), b_(b) {
        setObjectName(QStringLiteral("stampPreview"));
        setFixedHeight(44);
        new RefreshCoalescer(&b, [this] { update(); }, this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(clip, QColor::fromRgbF(0, 0, 0, 0.35f));
        // Each figure is 11.2 wide, drawn inside a 16-wide slot.
        const double side = kIconSide * 0.7;
        const double spacing = 8;
        // The row is 7 × 16 + 6 × 8 = 160 wide. If the widget is narrower than that, x starts
        // below zero and the row overflows both edges equally.
        const double rowWidth = 7 * kIconSide + 6 * spacing;
        double x = (width() - rowWidth) / 2;
        const QString symbol = ScatterStamps::symbol(b_.scatterStamp());
        for (int i = 0; i < 7; ++i, x += kIconSide + spacing) {
            // Only y varies: each stamp is raised or lowered by previewOffset of its index.
            const QPointF c(x + kIconSide / 2, height() / 2.0 + ScatterStamps::previewOffset(i));
            SymbolIcons::paint(p, QRectF(c.x() - side / 2, c.y() - side / 2, side, side), symbol, Qt::white);
        }
    }

private:
    BrushPart& b_;
};

}  // namespace

// Builds the panel top to bottom. The stamp grid and the preview both follow scatterStamp, and the
// last row pairs the Color Range slider with a colour well.
QWidget* makeScatterToolPanel(EditorScreen& app, QWidget* parent) {
    ImageEditorViewModel& e = *app.editor;
    BrushPart& b = e.brush();
    PanelFrame* f = ToolPanelKit::frame(app, QStringLiteral("Scatter"), parent);
    f->setObjectName(QStringLiteral("ScatterToolPanel"));
    QWidget* body = f->bodyWidget();

    QHBoxLayout* modes = f->addRow(8);
    modes->addWidget(ToolPanelKit::brushPlusMinus(e, body));
    modes->addStretch(1);
    ToolPanelKit::addBrushSize(f, e);

    // The grid has one cell per enum value. The callback casts the cell index to
    // ScatterStampShape, which relies on the values running 0 to count − 1.
    f->add(ToolPanelKit::choiceGrid(
        body, QStringLiteral("stampGrid"), QStringLiteral("stamp"), IntEnumCount<ScatterStampShape>::value,
        [&b](int i, SelectableTile* cell) {
            const ScatterStampShape shape = static_cast<ScatterStampShape>(i);
            const QString symbol = ScatterStamps::symbol(shape);
            cell->setFigure([symbol](QPainter& p, const QRectF& frame) {
                SymbolIcons::paint(p,
                                   QRectF(frame.center().x() - kIconSide / 2, frame.center().y() - kIconSide / 2,
                                          kIconSide, kIconSide),
                                   symbol, Qt::white);
            });
            // Clicking writes the shape; the selection highlight comes back only through the
            // coalescer below.
            QObject::connect(cell, &QAbstractButton::clicked, cell, [&b, shape] { b.scatterStamp = shape; });
            auto select = [cell, &b, shape] { cell->setSelected(b.scatterStamp() == shape); };
            new RefreshCoalescer(&b, select, cell);
            // Sets the current selection immediately; the coalescer only reacts to later changes.
            select();
        }));
    f->add(new StampPreview(b, body));

    f->add(ToolPanelKit::stepperSlider(QStringLiteral("Strength"), Binding<double>::to(b.scatterStrength, &b), 1, 100, body));
    f->add(ToolPanelKit::stepperSlider(QStringLiteral("Aspect Ratio"), Binding<double>::to(b.scatterAspect, &b), -100, 100,
                                       body));
    QHBoxLayout* range = f->addRow();
    // A stretch of 1 gives the slider all spare width, while the well keeps its 40 width and
    // aligns to the row's bottom.
    range->addWidget(ToolPanelKit::stepperSlider(QStringLiteral("Color Range"), Binding<double>::to(b.scatterColorRange, &b),
                                                 0, 180, body),
                     1);
    range->addWidget(ToolPanelKit::paintColorWell(e, 40, body), 0, Qt::AlignBottom);

    // More switches the shell to the library module and sets the editor's status text to point
    // there.
    ToolPanelKit::addMoreButton(f, [&app] {
        app.shell.showModule(AppModule::library);
        app.editor->statusText = QStringLiteral("Library \u2014 stickers & scatter packs");
    });

    // This footer uses the compare-after-redo layout, unlike the Paint panel's no-compare footer.
    f->add(ToolPanelKit::footer(app, QStringLiteral("Scatter"), PanelFooter::Layout::compareAfterRedo, false, body));
    return f;
}
