// Eyedropper: a click on the photo samples the paint colour; the button
// samples the pixel at the photo's centre.
#include "app/editor/session/EditorScreen.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/ToolOptionPanels.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// showAsEffect runs each time the panel is built, before the chrome is made. All four chrome
// switches are off.
QWidget* makeEyedropperToolPanel(EditorScreen& app, QWidget* parent) {
    ImageEditorViewModel& e = *app.editor;
    OptionPanelParts::showAsEffect(e, StudioTool::eyedropper);
    auto extra = [&e](QWidget* p) {
        QWidget* col = OptionPanelParts::column(p);
        QVBoxLayout* l = OptionPanelParts::columnLayout(col);
        l->addWidget(OptionPanelParts::hint(QStringLiteral("Click the photo to sample into Paint color."), col));
        QPushButton* center = OptionPanelParts::button(
            QStringLiteral("Sample Center"), true,
            [&e] {
                // Samples at half the photo's pixel size, so a 4000 × 3000 image is sampled at
                // (2000, 1500), and a zero size gives (0, 0).
                const QSizeF size = e.imagePixelSize();
                VisionOps::samplePaintColor(e, QPointF(size.width() * 0.5, size.height() * 0.5));
            },
            col);
        center->setObjectName(QStringLiteral("sampleCenter"));
        l->addWidget(center, 0, Qt::AlignLeft);
        return col;
    };
    auto* c = new BrushChrome(app, QStringLiteral("Eyedropper"), {false, false, false, false}, extra, parent);
    c->setObjectName(QStringLiteral("EyedropperToolPanel"));
    return c;
}
