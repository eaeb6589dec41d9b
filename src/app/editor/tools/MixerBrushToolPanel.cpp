// Mixer Brush: the paint colour and how wet, mixing and loaded the brush is.
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/ColorWell.h"
#include "app/core/widgets/PanelText.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolPanelKit.h"
#include "app/editor/brush/BrushPart.h"

#include <QLabel>
#include <QVBoxLayout>

// A colour well, then three 0 to 100 sliders for the mixer fields on the brush part, then a hint;
// all four chrome switches are on.
QWidget* makeMixerBrushToolPanel(EditorScreen& app, QWidget* parent) {
    ImageEditorViewModel& e = *app.editor;
    auto extra = [&e](QWidget* p) {
        using namespace OptionPanelParts;
        BrushPart& b = e.brush();
        QWidget* col = column(p);
        QVBoxLayout* l = columnLayout(col);
        l->addWidget(PanelText::caption(QStringLiteral("Color"), col));
        ColorWell* well = ToolPanelKit::paintColorWell(e, 44, col);
        well->setObjectName(QStringLiteral("color"));
        l->addWidget(well, 0, Qt::AlignLeft);
        // Each call adds one slider row bound to a brush field, with the brush part as its change
        // source, and names the row for lookup.
        auto add = [&](const char* name, const QString& title, Published<double>& field) {
            QWidget* row = sliderRow(title, Binding<double>::to(field, &b), 0, 100, QString(), col);
            row->setObjectName(QLatin1String(name));
            l->addWidget(row);
        };
        // Object names are "wet", "mix" and "load", apart from the visible titles.
        add("wet", QStringLiteral("Wet"), b.mixerWet);
        add("mix", QStringLiteral("Mix"), b.mixerMix);
        add("load", QStringLiteral("Load"), b.mixerLoad);
        l->addWidget(hint(QStringLiteral("Wet softens. Mix pulls canvas color into the brush. Load is paint amount. "
                                         "Drag to blend for real."),
                          col));
        return col;
    };
    auto* c = new BrushChrome(app, QStringLiteral("Mixer Brush"), {true, true, true, true}, extra, parent);
    c->setObjectName(QStringLiteral("MixerBrushToolPanel"));
    return c;
}
