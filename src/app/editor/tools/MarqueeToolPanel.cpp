// Marquee: the selection shape, then the selection rows and a hint.
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/PanelText.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/SelectionOptionRows.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/selection/SelectionPart.h"

#include <QPushButton>
#include <QLabel>
#include <QVBoxLayout>

QWidget* makeMarqueeToolPanel(EditorScreen& app, QWidget* parent) {
    ImageEditorViewModel& e = *app.editor;
    auto extra = [&e](QWidget* p) {
        using namespace OptionPanelParts;
        SelectionPart& s = e.selection();
        QWidget* col = column(p);
        QVBoxLayout* l = columnLayout(col);
        l->addWidget(PanelText::caption(QStringLiteral("Shape"), col));
        QStringList shapes;
        // Segments follow allCases order, so a segment index equals the shape's case index.
        for (MarqueeSelectionShape m : allCases<MarqueeSelectionShape>()) shapes << title(m);
        auto* shape = new SegmentedControl(shapes, col);
        shape->setObjectName(QStringLiteral("shape"));
        shape->setToolTip(QStringLiteral("Shape"));
        // Indices outside the case list, such as -1, leave the shape unchanged.
        QObject::connect(shape, &SegmentedControl::currentIndexChanged, shape, [&s](int i) {
            const auto& all = allCases<MarqueeSelectionShape>();
            if (i >= 0 && size_t(i) < all.size()) s.selectionShape = all[size_t(i)];
        });
        // follow runs this once at once, so the control starts on the current shape, and again
        // whenever the selection part changes.
        follow(shape, {&s}, [shape, &s] { shape->setCurrentIndex(caseIndex(s.selectionShape())); });
        l->addWidget(shape);
        l->addWidget(SelectionOptionRows::featherRow(e, col));
        l->addWidget(SelectionOptionRows::selectionActionRow(e, col));
        l->addWidget(SelectionOptionRows::contentAwareFillButton(e, col), 0, Qt::AlignLeft);
        // true here, as on the lasso panels.
        l->addWidget(SelectionOptionRows::selectRow(e, true, col));
        l->addWidget(hint(QStringLiteral("Drag on the photo to create a rectangular or elliptical selection."), col));
        return col;
    };
    auto* c = new BrushChrome(app, QStringLiteral("Marquee"), {false, false, false, false}, extra, parent);
    c->setObjectName(QStringLiteral("MarqueeToolPanel"));
    return c;
}
