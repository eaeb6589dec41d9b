// The Bloom brush: the chrome without a strength row (Level is its strength)
// and the three bloom values, each a field, a stepper and a slider.
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/PanelText.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolPanelKit.h"
#include "app/editor/brush/BrushPart.h"

#include <QVBoxLayout>

QWidget* makeBloomToolPanel(EditorScreen& app, QWidget* parent) {
    BrushPart& b = app.editor->brush();
    auto extra = [&b](QWidget* p) {
        QWidget* col = OptionPanelParts::column(p);
        QVBoxLayout* l = OptionPanelParts::columnLayout(col);
        l->addWidget(PanelText::divider(col));
        auto add = [&](const char* name, const QString& label, Published<double>& field) {
            NumberRow* row = ToolPanelKit::stepperSlider(label, Binding<double>::to(field, &b), 0, 100, col);
            row->setObjectName(QLatin1String(name));
            l->addWidget(row);
        };
        add("level", QStringLiteral("Level"), b.bloomLevel);
        add("blur", QStringLiteral("Blur"), b.bloomBlur);
        add("contrast", QStringLiteral("Contrast"), b.bloomContrast);
        return col;
    };
    auto* c = new BrushChrome(app, QStringLiteral("Bloom"), {true, true, false, true}, extra, parent);
    c->setObjectName(QStringLiteral("BloomToolPanel"));
    return c;
}
