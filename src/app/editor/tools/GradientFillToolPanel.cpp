// Gradient Fill: the style, the start colour (the paint colour) and the end
// colour (the gradient's colorB), and what the next drag will do.
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/ColorWell.h"
#include "app/core/widgets/PanelText.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolPanelKit.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/tools/ToolsPart.h"
#include "app/editor/selection/SelectionPart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Radial ignores whether a selection exists. Every other style chooses between the selection text
// and the full-image text; for example, linear with no pixel selection gives the full-image hint.
QString gradientFillHint(GradientFillStyle style, bool hasSelection) {
    if (style == GradientFillStyle::radial) return QStringLiteral("Drag center \u2192 edge for a radial gradient.");
    return hasSelection ? QStringLiteral("Drag on the photo \u2014 linear gradient fills the active selection.")
                        : QStringLiteral("Drag on the photo \u2014 linear gradient fills the full image.");
}

QWidget* makeGradientFillToolPanel(EditorScreen& app, QWidget* parent) {
    ImageEditorViewModel& e = *app.editor;
    auto extra = [&e](QWidget* p) {
        using namespace OptionPanelParts;
        BrushPart& b = e.brush();
        ToolsPart& t = e.tools();
        QWidget* col = column(p);
        QVBoxLayout* l = columnLayout(col);
        QStringList styles;
        // Segment labels follow allCases order. The index handler and the caseIndex call in the
        // follow callback map back through the same order, so all three must stay in step.
        for (GradientFillStyle s : allCases<GradientFillStyle>()) styles << title(s);
        auto* style = new SegmentedControl(styles, col);
        style->setObjectName(QStringLiteral("style"));
        style->setToolTip(QStringLiteral("Style"));
        style->setFont(TextStyle::font(TextRole::caption));
        // The bounds check drops indexes outside the case list, such as −1.
        QObject::connect(style, &SegmentedControl::currentIndexChanged, style, [&t](int i) {
            const auto& all = allCases<GradientFillStyle>();
            if (i >= 0 && size_t(i) < all.size()) t.gradientFillStyle = all[size_t(i)];
        });
        l->addWidget(style);
        l->addWidget(PanelText::caption(QStringLiteral("Start / end colors"), col));
        auto* wells = new QHBoxLayout;
        wells->setContentsMargins(0, 0, 0, 0);
        // addWell captures `wells` and `col` by reference. That holds only because it is called
        // right away, inside this lambda.
        auto addWell = [&](const char* name, const QString& label, ColorWell* well) {
            well->setObjectName(QLatin1String(name));
            auto* caption = new QLabel(label, col);
            caption->setFont(TextStyle::font(TextRole::caption));
            wells->addWidget(caption);
            wells->addWidget(well);
        };
        // Well A is the same paint colour well the other paint panels use, so it edits the paint
        // colour itself.
        addWell("wellA", QStringLiteral("A"), ToolPanelKit::paintColorWell(e, 44, col));
        // Only colorB changes; the gradient's other settings keep their values.
        Binding<RGBAColor> endColor{[&b] { return b.paintGradient().colorB; },
                                    [&b](const RGBAColor& c) {
                                        // The whole gradient struct is assigned back, because
                                        // paintGradient is set as one value rather than field by
                                        // field.
                                        PaintGradientSettings g = b.paintGradient();
                                        g.colorB = c;
                                        b.paintGradient = g;
                                    },
                                    &b};
        addWell("wellB", QStringLiteral("B"), new ColorWell(endColor, 44, col));
        wells->addStretch(1);
        l->addLayout(wells);
        QLabel* text = hint(QString(), col);
        l->addWidget(text);
        // Follows both the tools part and the selection. Selection changes matter only to the
        // linear hint's wording.
        follow(col, {&t, &e.selection()}, [&e, &t, style, text] {
            style->setCurrentIndex(caseIndex(t.gradientFillStyle()));
            text->setText(gradientFillHint(t.gradientFillStyle(), SelectionOps::hasPixelSelection(e)));
        });
        return col;
    };
    // Only the strength switch is on.
    auto* c = new BrushChrome(app, QStringLiteral("Gradient Fill"), {false, false, true, false}, extra, parent);
    c->setObjectName(QStringLiteral("GradientFillToolPanel"));
    return c;
}
