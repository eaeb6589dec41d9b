// The one panel of the three lasso tools; the title picks the hint.
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/SelectionOptionRows.h"
#include "app/editor/tools/ToolOptionPanels.h"

#include <QPushButton>
#include <QLabel>
#include <QVBoxLayout>

// Exact title match; any other title, "Lasso" included, gets the freehand hint.
QString lassoHint(const QString& title) {
    if (title == QLatin1String("Magnetic Lasso")) return QStringLiteral("Drag along edges \u2014 path snaps to contrast.");
    if (title == QLatin1String("Polygonal Lasso")) return QStringLiteral("Drag a polyline path to define a selection.");
    return QStringLiteral("Freehand drag a closed path on the photo (Pixelmund-style lasso).");
}

// All three lasso panels share the object name "LassoToolPanel", all chrome switches off; they
// differ only in title and the hint chosen from it.
QWidget* makeTitledLassoToolPanel(EditorScreen& app, const QString& title, QWidget* parent) {
    ImageEditorViewModel& e = *app.editor;
    // The editor is captured by reference and the title by copy.
    auto extra = [&e, title](QWidget* p) {
        using namespace OptionPanelParts;
        QWidget* col = column(p);
        QVBoxLayout* l = columnLayout(col);
        l->addWidget(SelectionOptionRows::featherRow(e, col));
        l->addWidget(SelectionOptionRows::selectionActionRow(e, col));
        // Left alignment keeps the button at its own width instead of stretching across the
        // column.
        l->addWidget(SelectionOptionRows::contentAwareFillButton(e, col), 0, Qt::AlignLeft);
        // true here, as Marquee passes; Magic Wand passes false.
        l->addWidget(SelectionOptionRows::selectRow(e, true, col));
        l->addWidget(hint(lassoHint(title), col));
        return col;
    };
    auto* c = new BrushChrome(app, title, {false, false, false, false}, extra, parent);
    c->setObjectName(QStringLiteral("LassoToolPanel"));
    return c;
}

QWidget* makeLassoToolPanel(EditorScreen& app, QWidget* parent) {
    return makeTitledLassoToolPanel(app, QStringLiteral("Lasso"), parent);
}
QWidget* makePolygonalLassoToolPanel(EditorScreen& app, QWidget* parent) {
    return makeTitledLassoToolPanel(app, QStringLiteral("Polygonal Lasso"), parent);
}
QWidget* makeMagneticLassoToolPanel(EditorScreen& app, QWidget* parent) {
    return makeTitledLassoToolPanel(app, QStringLiteral("Magnetic Lasso"), parent);
}
