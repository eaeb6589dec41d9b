// Hand, Zoom and Perspective Crop: a hint each; Zoom resets the view, and
// Perspective Crop repeats its correction on demand.
#include "app/editor/session/EditorScreen.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/ToolOptionPanels.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace OptionPanelParts;

constexpr BrushChrome::Switches kNone{false, false, false, false};

// Makes the tool the active effect, then builds an all-switches-off chrome whose column holds the
// hint followed by whatever more appends.
BrushChrome* navigationPanel(EditorScreen& app, const char* name, StudioTool tool, const QString& text,
                             std::function<void(EditorScreen&, QWidget*, QVBoxLayout*)> more, QWidget* parent) {
    showAsEffect(*app.editor, tool);
    // app is held by reference, text and more by copy; more gets the same app, column and layout
    // so its rows land under the hint.
    auto extra = [&app, text, more](QWidget* p) {
        QWidget* col = column(p);
        QVBoxLayout* l = columnLayout(col);
        l->addWidget(hint(text, col));
        // An empty function is skipped, so Hand's nullptr gives a panel with only the hint.
        if (more) more(app, col, l);
        return col;
    };
    auto* c = new BrushChrome(app, title(tool), kNone, extra, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

}  // namespace

QWidget* makeHandToolPanel(EditorScreen& app, QWidget* parent) {
    return navigationPanel(app, "HandToolPanel", StudioTool::handTool, QStringLiteral("Drag the canvas to pan."), nullptr,
                           parent);
}

QWidget* makeZoomToolPanel(EditorScreen& app, QWidget* parent) {
    // Alt is the key the canvas reads for zooming out on these keyboards.
    return navigationPanel(
        app, "ZoomToolPanel", StudioTool::zoomTool,
        QStringLiteral("Click to zoom in \u00B7 Alt-click to zoom out \u00B7 drag vertically to scrub zoom."),
        [](EditorScreen& a, QWidget* col, QVBoxLayout* l) {
            auto* row = new QHBoxLayout;
            row->setContentsMargins(0, 0, 0, 0);
            // "100%" only resets the zoom and leaves canvasViewMode as it is.
            QPushButton* actual = button(QStringLiteral("100%"), true, [&a] { a.resetZoom(); }, col);
            actual->setObjectName(QStringLiteral("zoom100"));
            QPushButton* fit = button(QStringLiteral("Fit"), true,
                                      [&a] {
                                          // Fit sets the view mode, then runs the same reset as
                                          // "100%"; that write is the only difference between the
                                          // two buttons.
                                          a.canvasViewMode = CanvasViewMode::fit;
                                          a.resetZoom();
                                      },
                                      col);
            fit->setObjectName(QStringLiteral("zoomFit"));
            row->addWidget(actual);
            row->addWidget(fit);
            row->addStretch(1);
            l->addLayout(row);
        },
        parent);
}

// The first correction runs when the tool is selected (afterSelect in the registry); this button
// runs it again on each click.
QWidget* makePerspectiveCropToolPanel(EditorScreen& app, QWidget* parent) {
    return navigationPanel(
        app, "PerspectiveCropToolPanel", StudioTool::perspectiveCrop,
        QStringLiteral("Applies a perspective crop correction to the photo."),
        [](EditorScreen& a, QWidget* col, QVBoxLayout* l) {
            ImageEditorViewModel& e = *a.editor;
            QPushButton* again =
                button(QStringLiteral("Apply Again"), true, [&e] { VisionOps::applyPerspectiveCropLite(e); }, col);
            again->setObjectName(QStringLiteral("applyAgain"));
            l->addWidget(again, 0, Qt::AlignLeft);
        },
        parent);
}
