/*
 * Builds the design screen's fixed-width, vertically scrolling right column, top to bottom, in the
 * constructor. Each button, checkbox and number field calls the design view model or one of the
 * Actions callbacks directly. Rows added through add() are also recorded in rows_, in order, so
 * rowTexts() can report what the column shows. Two refresh coalescers keep the view current: one
 * re-shows the workbench's board line from the design, and the other reruns refresh() on page,
 * tool or props changes to re-read grid, snap, ruler, guide and tool values.
 */
#include "app/design/view/DesignInspector.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/NumberField.h"
#include "app/design/ops/DesignPhotoPick.h"
#include "app/design/ops/DesignViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Every control in the column uses the caption text role; only headers ask for bold.
QFont caption(bool bold = false) {
    QFont f = TextStyle::font(TextRole::caption);
    f.setBold(bold);
    return f;
}

// The accent colour is on by default; the alignment header passes false and keeps the palette's
// text colour.
QLabel* header(const QString& text, bool accent = true) {
    auto* l = new QLabel(text);
    l->setFont(caption(true));
    if (accent) l->setStyleSheet(QStringLiteral("color: %1;").arg(KVTheme::accent().name()));
    return l;
}

// HexArgb keeps the alpha of the dim text colour in the style sheet string.
QLabel* secondary(const QString& text) {
    auto* l = new QLabel(text);
    l->setFont(TextStyle::font(TextRole::caption2));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(KVTheme::textDim().name(QColor::HexArgb)));
    return l;
}

// rowTexts() recognises a divider by its HLine shape and reports it as a dash.
QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: rgba(255,255,255,40);"));
    return line;
}

QPushButton* button(const QString& text) {
    auto* b = new QPushButton(text);
    b->setFont(caption());
    // The object name equals the label, so a button can be looked up by its text alone.
    b->setObjectName(text);
    return b;
}

}  // namespace

DesignInspector::DesignInspector(DesignViewModel& design, Actions actions, QWidget* parent)
    : QScrollArea(parent), design_(design), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("designInspector"));
    // With the width fixed, the horizontal bar off and the content resizable, rows fit the
    // 260-pixel width and only scroll vertically.
    setFixedWidth(260);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, KVTheme::panel());
    content->setPalette(pal);
    // The panel colour goes on both the content and the scroll area, so the area behind short
    // content matches the rows.
    setPalette(pal);
    content->setFont(caption());
    // column_ must exist before the first add(), which appends to it.
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(12, 12, 12, 12);
    column_->setSpacing(12);

    // Page
    add(header(QStringLiteral("PAGE / LASER")));
    auto* blank = button(QStringLiteral("New Blank Page"));
    connect(blank, &QPushButton::clicked, this, [this] { actions_.newPage(DesignPagePreset::laser300x200); });
    add(blank);
    auto* photo = button(QStringLiteral("Place Photo on Page\u2026"));
    connect(photo, &QPushButton::clicked, this, [this] {
        // Without a choosePhoto callback the button does nothing; a cancelled panel (nullopt)
        // places nothing.
        if (!actions_.choosePhoto) return;
        if (const std::optional<QUrl> url = actions_.choosePhoto()) DesignPhotoPick::placeFromFile(design_, *url);
    });
    add(photo);

    // The circuit workbench rows.
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("circuitWorkbenchSlot"));
    workbenchSlot_ = new QVBoxLayout(slot);
    workbenchSlot_->setContentsMargins(0, 0, 0, 0);
    workbenchSlot_->setSpacing(12);
    // The workbench is parented to the slot and gets the workbench hooks from the Actions.
    workbench_ = new CircuitWorkbenchSection(design_, slot);
    workbench_->setHooks(actions_.workbench);
    // The board line follows the last board built.
    new RefreshCoalescer(
        &design_, [this] { workbench_->showBoard(design_.lastPCBBoard.get(), design_.lastPCBUnrouted()); }, workbench_);
    // Shows the current board immediately, without waiting for the coalescer, which is parented to
    // the workbench and lives as long as it does.
    workbench_->showBoard(design_.lastPCBBoard.get(), design_.lastPCBUnrouted());
    workbenchSlot_->addWidget(workbench_);
    // The slot goes straight into column_ instead of through add(), so it is not in rows_ and
    // rowTexts() skips it.
    column_->addWidget(slot);

    // Measurement kit
    add(header(QStringLiteral("MEASUREMENT KIT")));
    auto* dimension = button(QStringLiteral("Dimension Line"));
    connect(dimension, &QPushButton::clicked, this, [this] { design_.activateDimensionLine(); });
    add(dimension);
    auto* angle = button(QStringLiteral("Angle Measure"));
    connect(angle, &QPushButton::clicked, this, [this] { design_.activateAngleMeasure(); });
    add(angle);
    auto* calipers = button(QStringLiteral("Calipers"));
    // Calipers and scale bar select a toolbox tool, whereas the dimension and angle buttons call
    // their own activators.
    connect(calipers, &QPushButton::clicked, this, [this] { design_.selectTool(DraxelToolboxTool::calipers); });
    add(calipers);
    auto* scaleBar = button(QStringLiteral("Scale Bar"));
    connect(scaleBar, &QPushButton::clicked, this, [this] { design_.selectTool(DraxelToolboxTool::scaleBar); });
    add(scaleBar);

    // Builds a title, stretch, number field row and writes the new field into the member passed by
    // reference. rowTexts() reports the row by its object name, which is the title.
    auto labelled = [this](const QString& title, NumberField*& field, std::function<void(double)> commit) {
        auto* row = new QWidget;
        row->setObjectName(title);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(title));
        h->addStretch(1);
        field = new NumberField(50, 3);
        field->setObjectName(title + QStringLiteral(" field"));
        connect(field, &NumberField::committed, this, std::move(commit));
        h->addWidget(field);
        add(row);
    };
    labelled(QStringLiteral("Scale mm"), scaleMM_, [this](double v) { design_.updateScaleBarLength(v); });

    snap_ = new QCheckBox(QStringLiteral("Snap to grid"));
    // clicked fires only on user input, not on setChecked, so refresh() updating the box does not
    // call back into the design.
    connect(snap_, &QCheckBox::clicked, this, [this](bool on) { design_.setSnapToGrid(on); });
    add(snap_);
    grid_ = new QCheckBox(QStringLiteral("Show grid"));
    connect(grid_, &QCheckBox::clicked, this, [this](bool on) { design_.setShowGrid(on); });
    add(grid_);
    rulers_ = new QCheckBox(QStringLiteral("Rulers"));
    connect(rulers_, &QCheckBox::clicked, this, [this](bool on) {
        // The comparison skips the document mutation when the ruler state already matches.
        if (design_.document().showRulers != on)
            design_.page().document.mutate([on](VectorDocument& d) { d.showRulers = on; });
    });
    add(rulers_);
    labelled(QStringLiteral("Grid (mm)"), gridMM_, [this](double v) {
        // Spacing has a floor of 0.5 mm. For example, typing 0.2 stores 0.5.
        const double spacing = std::max(v, 0.5);
        if (design_.document().gridSpacingMM != spacing)
            design_.page().document.mutate([spacing](VectorDocument& d) { d.gridSpacingMM = spacing; });
        // The field is re-shown even when the document is unchanged, so a clamped entry such as
        // 0.2 displays as 0.5.
        gridMM_->showValue(spacing);
    });

    auto* guideRow = new QWidget;
    guideRow->setObjectName(QStringLiteral("Add H Guide / Add V Guide"));
    auto* gh = new QHBoxLayout(guideRow);
    gh->setContentsMargins(0, 0, 0, 0);
    auto* addH = button(QStringLiteral("Add H Guide"));
    connect(addH, &QPushButton::clicked, this, [this] { design_.addGuideline(GuidelineOrientation::horizontal); });
    auto* addV = button(QStringLiteral("Add V Guide"));
    connect(addV, &QPushButton::clicked, this, [this] { design_.addGuideline(GuidelineOrientation::vertical); });
    gh->addWidget(addH);
    gh->addWidget(addV);
    add(guideRow);
    // Starts empty; refresh() fills in "Guides: N" from the document's guideline count.
    guides_ = secondary(QString());
    guides_->setObjectName(QStringLiteral("designGuideCount"));
    add(guides_);
    add(divider());

    // Laser export
    add(header(QStringLiteral("EXPORT FOR LASER")));
    auto* exports = new QWidget;
    exports->setObjectName(QStringLiteral("laserExportButtons"));
    auto* ev = new QVBoxLayout(exports);
    ev->setContentsMargins(0, 0, 0, 0);
    ev->setSpacing(6);
    // One button per export format, in the enum's case order. Each lambda captures its own format
    // by value.
    for (LaserExportManager::Format format : allCases<LaserExportManager::Format>()) {
        auto* b = button(QStringLiteral("Export ") + title(format));
        connect(b, &QPushButton::clicked, this, [this, format] {
            // A cancelled panel writes nothing and leaves the status line.
            if (!actions_.chooseLaserFile) return;
            // Without a chooseLaserFile callback, or when the panel returns nullopt, no export
            // runs.
            if (const std::optional<QString> path = actions_.chooseLaserFile(format)) design_.exportLaser(format, *path);
        });
        ev->addWidget(b);
    }
    add(exports);
    add(divider());

    // Arrangement
    add(header(QStringLiteral("ALIGN / DISTRIBUTE"), false));
    using E = DesignViewModel::AlignEdge;
    // Builds a two-button row whose object name is "a / b", and rowTexts() reports that name.
    auto pair = [this](const QString& a, std::function<void()> runA, const QString& b, std::function<void()> runB) {
        auto* row = new QWidget;
        row->setObjectName(a + QStringLiteral(" / ") + b);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* first = button(a);
        connect(first, &QPushButton::clicked, this, std::move(runA));
        auto* second = button(b);
        connect(second, &QPushButton::clicked, this, std::move(runB));
        h->addWidget(first);
        h->addWidget(second);
        add(row);
    };
    pair(QStringLiteral("Left"), [this] { design_.alignSelected(E::left); }, QStringLiteral("Right"),
         [this] { design_.alignSelected(E::right); });
    pair(QStringLiteral("Top"), [this] { design_.alignSelected(E::top); }, QStringLiteral("Bottom"),
         [this] { design_.alignSelected(E::bottom); });
    pair(QStringLiteral("Center X"), [this] { design_.alignSelected(E::centerX); }, QStringLiteral("Center Y"),
         [this] { design_.alignSelected(E::centerY); });
    pair(QStringLiteral("Dist H"), [this] { design_.distributeSelected(true); }, QStringLiteral("Dist V"),
         [this] { design_.distributeSelected(false); });
    // Page H passes only the first axis and Page V only the second, leaving the other axis as
    // nullopt.
    pair(QStringLiteral("Page H"), [this] { design_.alignSelection(true, std::nullopt); }, QStringLiteral("Page V"),
         [this] { design_.alignSelection(std::nullopt, true); });
    auto* del = button(QStringLiteral("Delete Selection"));
    // The danger colour marks the only button that removes objects.
    del->setStyleSheet(QStringLiteral("color: %1;").arg(KVTheme::danger().name()));
    connect(del, &QPushButton::clicked, this, [this] { design_.deleteSelection(); });
    add(del);
    add(divider());

    // Tool line
    auto* toolBox = new QWidget;
    toolBox->setObjectName(QStringLiteral("designToolLine"));
    auto* tv = new QVBoxLayout(toolBox);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->setSpacing(2);
    // Adding toolLine_ to tv reparents it to toolBox. rowTexts() relies on this parent to report
    // the tool text for that row.
    toolLine_ = new QLabel;
    toolLine_->setFont(TextStyle::font(TextRole::caption2));
    tv->addWidget(toolLine_);
    add(toolBox);
    // The tool count is fixed when the column is built; refresh() does not update it.
    add(secondary(QStringLiteral("Tools in toolbox: ") + QString::number(allCases<DraxelToolboxTool>().size())));
    // The trailing stretch keeps the rows packed at the top when the viewport is taller.
    column_->addStretch(1);
    setWidget(content);

    // A single coalescer watches the page, the tool state and the props, so a burst of changes
    // leads to a refresh() call.
    auto* coalescer = new RefreshCoalescer(&design_.page(), [this] { refresh(); }, this);
    coalescer->observe(&design_.tools());
    coalescer->observe(&design_.props());
    // Fills every control once, so the column is correct before the first change arrives.
    refresh();
}

QWidget* DesignInspector::add(QWidget* row) {
    column_->addWidget(row);
    rows_.push_back(row);
    return row;
}

// Labels and buttons report their text, and dividers report a dash. The tool box reports the
// current tool line, and any other row reports its object name, for example "Scale mm" or
// "laserExportButtons".
QStringList DesignInspector::rowTexts() const {
    QStringList out;
    for (QWidget* row : rows_) {
        if (auto* l = qobject_cast<QLabel*>(row)) out << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(row)) out << b->text();
        else if (auto* f = qobject_cast<QFrame*>(row); f && f->frameShape() == QFrame::HLine) out << QStringLiteral("—");
        else if (row == toolLine_->parentWidget())
            out << toolLine_->text();
        else out << row->objectName();
    }
    return out;
}

void DesignInspector::refresh() {
    const VectorDocument& d = design_.document();
    // The scale bar length comes from the props, not the document.
    scaleMM_->showValue(design_.props().scaleBarLengthMM());
    gridMM_->showValue(d.gridSpacingMM);
    snap_->setChecked(d.snapToGrid);
    grid_->setChecked(d.showGrid);
    rulers_->setChecked(d.showRulers);
    guides_->setText(QStringLiteral("Guides: ") + QString::number(d.guidelines.size()));
    // An armed circuit tool takes precedence over the plain toolbox tool in the tool line.
    if (const std::optional<CircuitKind> armed = design_.tools().circuitTool()) {
        toolLine_->setText(QStringLiteral("Circuit: ") + title(*armed));
    } else {
        toolLine_->setText(QStringLiteral("Tool: ") + title(design_.tools().tool()));
    }
}
