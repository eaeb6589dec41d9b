// Quick Selection and Object Selection: a hint and the commands on the
// selection they make; Object Selection can also start the detection.
#include "app/editor/session/EditorScreen.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/SelectionOptionRows.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/vision/VisionPart.h"
#include "app/editor/selection/SelectionOperations.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// `name` becomes the button's object name, `text` its UTF-8 label, and `call` runs on the editor
// when the button is clicked.
struct Command {
    const char* name;
    const char* text;
    void (*call)(ImageEditorViewModel&);
};

// Each button is enabled only while hasPixelSelection holds for the editor. The trailing stretch
// keeps the buttons packed to the left.
QHBoxLayout* commandRow(ImageEditorViewModel& e, std::initializer_list<Command> commands, QWidget* col) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const Command& c : commands) {
        QPushButton* b =
            OptionPanelParts::button(QString::fromUtf8(c.text), true, [&e, call = c.call] { call(e); }, col);
        b->setObjectName(QLatin1String(c.name));
        SelectionOptionRows::enableWhile(b, e, SelectionOptionRows::hasPixelSelection);
        row->addWidget(b);
    }
    row->addStretch(1);
    return row;
}

}  // namespace

QWidget* makeQuickSelectionToolPanel(EditorScreen& app, QWidget* parent) {
    ImageEditorViewModel& e = *app.editor;
    OptionPanelParts::showAsEffect(e, StudioTool::quickSelection);
    // BrushChrome calls this once, during its constructor, with its frame's body widget, and adds
    // the returned column under its strength row.
    auto extra = [&e](QWidget* p) {
        QWidget* col = OptionPanelParts::column(p);
        QVBoxLayout* l = OptionPanelParts::columnLayout(col);
        l->addWidget(OptionPanelParts::hint(QStringLiteral("Brush to grow a smart selection region."), col));
        l->addLayout(commandRow(e,
                                {Command{"fill", "Fill", &SelectionOps::fillSelectionSolid},
                                 Command{"contentAwareFill", "Content-Aware Fill",
                                         &SelectionOps::contentAwareFillSelection},
                                 Command{"deselect", "Deselect", &SelectionOps::deselectPixels}},
                                col));
        return col;
    };
    // The object name set after construction replaces the "brushChrome" name that the BrushChrome
    // constructor gives itself.
    auto* c = new BrushChrome(app, QStringLiteral("Quick Selection"), {true, false, false, true}, extra, parent);
    c->setObjectName(QStringLiteral("QuickSelectionToolPanel"));
    return c;
}

QWidget* makeObjectSelectToolPanel(EditorScreen& app, QWidget* parent) {
    ImageEditorViewModel& e = *app.editor;
    OptionPanelParts::showAsEffect(e, StudioTool::objectSelect);
    auto extra = [&e](QWidget* p) {
        QWidget* col = OptionPanelParts::column(p);
        QVBoxLayout* l = OptionPanelParts::columnLayout(col);
        l->addWidget(OptionPanelParts::hint(QStringLiteral("Tap the photo (or Detect) to select the main subject."), col));
        // The detection reports on its own; the click returns at once.
        QPushButton* detect = OptionPanelParts::button(
            QStringLiteral("Detect Subject"), true,
            [&e] { QTimer::singleShot(0, &e, [&e] { VisionOps::selectSubjectObject(e); }); }, col);
        detect->setObjectName(QStringLiteral("detectSubject"));
        // One detection at a time: the button waits while one runs.
        OptionPanelParts::follow(detect, {&e.vision()}, [detect, &e] { detect->setEnabled(!e.vision().isSelectingSubject()); });
        // AlignLeft keeps the button at its own width instead of stretching it across the column.
        l->addWidget(detect, 0, Qt::AlignLeft);
        l->addLayout(commandRow(e,
                                {Command{"fill", "Fill", &SelectionOps::fillSelectionSolid},
                                 Command{"deselect", "Deselect", &SelectionOps::deselectPixels}},
                                col));
        return col;
    };
    // With all four switches off, the chrome has no mode row, hardness or strength rows: only the
    // size row and its presets above this panel's extra column.
    auto* c = new BrushChrome(app, QStringLiteral("Object Selection"), {false, false, false, false}, extra, parent);
    c->setObjectName(QStringLiteral("ObjectSelectToolPanel"));
    return c;
}
