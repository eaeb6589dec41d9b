/*
 * Builds the 3D Studio screen from Qt widgets and keeps it in step with the studio view model. The
 * constructor lays out, from left to right, the object column, the viewport stage with its status
 * overlay and the scrolling control column. It then hands refreshing to a RefreshCoalescer that
 * watches both the studio and the photo editor. Controls write through studio_ or its document's
 * mutate, and refresh reads everything back: number rows are re-shown from their getters, and the
 * object list and selected-object section are rebuilt only when their key strings change. Export,
 * flatten and scene-replacing buttons go through save panels, the command registry or
 * ReplaceWorkQuestion before acting.
 */
#include "app/studio3d/view/Studio3DModuleView.h"
#include "app/core/widgets/ButtonLook.h"
#include "app/core/OutsideText.h"

#include "app/core/KVTheme.h"
#include "app/core/ReplaceWorkQuestion.h"
#include "app/core/ShellRequests.h"
#include "app/core/registry/CommandRegistry.h"
#include "app/core/widgets/NumberField.h"
#include "app/core/widgets/PanelText.h"
#include "app/core/widgets/StepperControl.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/studio3d/view/Studio3DViewport.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <span>

namespace {
using Field = Studio3DViewModel::ObjectField;

// The 10-point font used for labels, fields and check boxes; bold only for section titles and the
// tray readout.
QFont caption(bool bold = false) {
    QFont f;
    f.setPointSizeF(10);
    f.setBold(bold);
    return f;
}
// The 9-point font for small buttons, row labels and hints.
QFont caption2() {
    QFont f;
    f.setPointSizeF(9);
    return f;
}

// A horizontal rule in translucent white placed between the control sections.
QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: rgba(255,255,255,40);"));
    return line;
}

// The default font argument is built anew on each call, so every button gets its own 9-point font
// unless one is passed.
QPushButton* button(const QString& text, const QFont& font = caption2()) {
    auto* b = new QPushButton(text);
    b->setFont(font);
    return b;
}

// Filled-button style sheet in the given colour, with 4px by 8px padding.
QString tint(const QColor& c) { return ButtonLook::filled(c, QStringLiteral("4px 8px")); }

// Status texts written when the flatten command or the laser exporter is absent.
const QString kFlattenNotYet = QStringLiteral("Flattening to the Design page is not available yet");
const QString kLaserNotYet = QStringLiteral("Laser export from 3D is not available yet");

// The laser writers in their catalogue order: the button's title, the file
// name's ending and the type the save panel offers (none: the type the
// system knows for the ending).
struct LaserFormat {
    const char* title;
    const char* extension;
    const char* contentType;
};
// The position in this array is the formatIndex handed to studio_.laserExporter, so the order must
// match the exporter's own order. A null contentType makes exportLaser ask
// typeForFilenameExtension. For example, index 1 looks up "dxf". The "dxlx.xml" ending yields the
// default name "battery-tray.dxlx.xml".
std::span<const LaserFormat> laserFormats() {
    static constexpr LaserFormat kFormats[] = {
        {"SVG (laser)", "svg", "image/svg+xml"},       {"DXF (CAD/laser)", "dxf", nullptr},
        {"PDF", "pdf", "application/pdf"},             {"EPS", "eps", nullptr},
        {"AI (PDF-compat)", "ai", "application/pdf"},  {"DXLX (Quilmar Draxel XML)", "dxlx.xml", "application/xml"},
        {"PNG preview", "png", "image/png"},           {"CSV cut list (mm/nm)", "csv", "text/csv"}};
    return kFormats;
}
}  // namespace

// Widgets are built before the coalescer exists, because refresh dereferences every control
// pointer set by the build methods.
Studio3DModuleView::Studio3DModuleView(Studio3DViewModel& studio, ImageEditorViewModel& editor, ShellRequests& shell,
                                       QWidget* parent)
    : QWidget(parent), studio_(studio), editor_(editor), shell_(shell) {
    setObjectName(QStringLiteral("Studio3DModuleView"));
    PanelText::fillBackground(this, KVTheme::bg());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildObjectColumn());

    auto* stage = new QWidget;
    auto* stageLayout = new QGridLayout(stage);
    stageLayout->setContentsMargins(0, 0, 0, 0);
    // The viewport takes the stage as parent and shares the studio so it draws the same scene the
    // controls edit.
    viewport_ = new Studio3DViewport(studio_, stage);
    viewport_->setObjectName(QStringLiteral("studio3dViewport"));
    stageLayout->addWidget(viewport_, 0, 0);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("studio3dStatus"));
    status_->setFont(caption());
    status_->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: rgba(0,0,0,140); border-radius: 6px; padding: 8px; }"));
    // The status line sits 10 pt in from the viewport's lower left corner.
    auto* overlay = new QVBoxLayout;
    overlay->setContentsMargins(10, 10, 10, 10);
    overlay->addStretch(1);
    overlay->addWidget(status_, 0, Qt::AlignLeft);
    // The overlay layout goes into the same grid cell (0, 0) as the viewport, so the status label
    // floats over it rather than taking its own row. The top stretch pushes the label to the
    // bottom.
    stageLayout->addLayout(overlay, 0, 0);
    // Stretch factor 1 gives the stage all width left over by the two fixed-width columns.
    row->addWidget(stage, 1);
    row->addWidget(buildControlColumn());

    // The coalescer is given studio_ and then also observes editor_, so opening a photo re-enables
    // the send button. The direct refresh below fills the controls before the first deferred
    // refresh runs.
    coalescer_ = new RefreshCoalescer(&studio_, [this] { refresh(); }, this);
    coalescer_->observe(&editor_);
    refresh();
}

// The studio outlives the view and changes while the view's children go
// (the viewport lets go of its live view): nothing of the view may answer then.
Studio3DModuleView::~Studio3DModuleView() { disconnect(&studio_, nullptr, this, nullptr); }

// Refreshes after the base show event so controls reflect any change made while hidden, including
// the default tray built just above.
void Studio3DModuleView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A first visit (or one after clearing) shows the default tray.
    if (studio_.document->objects.empty()) studio_.buildBatteryTray();
    refresh();
}

// Bold section heading; accent defaults to true, and only the laser export heading passes false to
// keep the plain text colour.
void Studio3DModuleView::addTitle(QVBoxLayout* column, const QString& text, bool accent) {
    auto* t = new QLabel(text);
    t->setFont(caption(true));
    if (accent) t->setStyleSheet(QStringLiteral("color: %1;").arg(KVTheme::accent().name()));
    column->addWidget(t);
}

// Fixed 168-wide column of add buttons, scene-replacing buttons and the scrolling object list.
// Each add button's object name is "add-" plus the primitive's raw value, one per case of
// Studio3DPrimitive.
QWidget* Studio3DModuleView::buildObjectColumn() {
    auto* col = new QWidget;
    col->setFixedWidth(168);
    PanelText::fillBackground(col, KVTheme::panel());
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(10);
    addTitle(v, QStringLiteral("3D PRIMITIVES"));
    for (Studio3DPrimitive p : allCases<Studio3DPrimitive>()) {
        auto* b = new QPushButton(SymbolIcons::icon(QStringLiteral("cube"), KVTheme::text()), title(p));
        b->setObjectName(QStringLiteral("add-") + rawValue(p));
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 3px 6px;"));
        connect(b, &QPushButton::clicked, this, [this, p] { studio_.addPrimitive(p); });
        v->addWidget(b);
    }
    auto* demo = new QPushButton(QStringLiteral("Build Taj Mahal (in+out)"));
    demo->setFont(caption2());
    demo->setStyleSheet(tint(KVTheme::accent()));
    // Building replaces the scene, so it runs only after mayReplaceScene agrees or finds nothing
    // at risk.
    connect(demo, &QPushButton::clicked, this, [this] {
        if (mayReplaceScene(QStringLiteral("Build Taj Mahal?"), QStringLiteral("Build")))
            studio_.buildTajMahalFull();
    });
    v->addWidget(demo);
    auto* clear = new QPushButton(QStringLiteral("Clear Scene"));
    clear->setStyleSheet(QStringLiteral("color: %1;").arg(KVTheme::danger().name()));
    connect(clear, &QPushButton::clicked, this, [this] {
        if (mayReplaceScene(QStringLiteral("Clear the 3D scene?"), QStringLiteral("Clear"))) studio_.clearScene();
    });
    v->addWidget(clear);
    v->addWidget(divider());
    addTitle(v, QStringLiteral("OBJECTS"));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* list = new QWidget;
    objectRows_ = new QVBoxLayout(list);
    objectRows_->setContentsMargins(0, 0, 0, 0);
    objectRows_->setSpacing(4);
    // This stretch stays the last item; rebuildObjectList deletes everything above it and inserts
    // rows before it, keeping the buttons packed at the top.
    objectRows_->addStretch(1);
    scroll->setWidget(list);
    v->addWidget(scroll, 1);
    return col;
}

// A titled NumberField row: the setter runs only when the field commits a value, and the getter
// fills the field now. The getter is also stored in rows so refresh can re-show the value later.
// The field's object name is the title, so it can be found by its label text.
QWidget* Studio3DModuleView::labeled(const QString& title, std::function<double()> get,
                                     std::function<void(double)> set, std::vector<FieldRow>& rows) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title);
    label->setFont(caption2());
    h->addWidget(label);
    h->addStretch(1);
    auto* field = new NumberField(70, 3);
    field->setObjectName(title);
    field->setFont(caption());
    connect(field, &NumberField::committed, this, [set](double v) { set(v); });
    h->addWidget(field);
    field->showValue(get());
    rows.push_back({field, std::move(get)});
    return w;
}

// Fixed 260-wide scrolling column with eight sections in order: camera, lighting, battery tray,
// flattening, selected object, editor, mesh export and laser export.
QWidget* Studio3DModuleView::buildControlColumn() {
    auto* scroll = new QScrollArea;
    scroll->setFixedWidth(260);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget;
    PanelText::fillBackground(content, KVTheme::panel());
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(12);

    // 1 Camera
    addTitle(v, QStringLiteral("CAMERA"));
    auto* presets = new QHBoxLayout;
    presets->setSpacing(6);
    for (auto preset : allCases<Studio3DViewModel::CameraPreset>()) {
        auto* b = button(title(preset));
        connect(b, &QPushButton::clicked, this, [this, preset] { studio_.applyCameraPreset(preset); });
        presets->addWidget(b);
    }
    v->addLayout(presets);
    grid_ = new QCheckBox(QStringLiteral("Ground grid"));
    wireframe_ = new QCheckBox(QStringLiteral("Wireframe"));
    ortho_ = new QCheckBox(QStringLiteral("Orthographic"));
    // Their checked state comes from refresh.
    for (auto* c : {grid_, wireframe_, ortho_}) {
        c->setFont(caption());
        v->addWidget(c);
    }
    // clicked is emitted only for user clicks, not for setChecked, so refresh can set these boxes
    // without writing back to the studio.
    connect(grid_, &QCheckBox::clicked, this, [this](bool on) { studio_.setGroundGrid(on); });
    connect(wireframe_, &QCheckBox::clicked, this, [this](bool on) { studio_.setWireframe(on); });
    connect(ortho_, &QCheckBox::clicked, this, [this](bool on) { studio_.setOrthographic(on); });
    v->addWidget(divider());

    // 2 Lighting
    addTitle(v, QStringLiteral("LIGHTING"));
    // Binds one of the studio's published light values: the getter reads it directly and the
    // setter goes through studio_.setLight. The reference stays valid because the studio outlives
    // the view. Rows land in fixedRows_ so refresh re-shows them.
    auto light = [&](const QString& t, Published<double>& field) {
        v->addWidget(labeled(
            t, [&field] { return field.get(); }, [this, &field](double x) { studio_.setLight(field, x); },
            fixedRows_));
    };
    light(QStringLiteral("Ambient"), studio_.ambientIntensity);
    light(QStringLiteral("Key light"), studio_.keyIntensity);
    light(QStringLiteral("Key yaw°"), studio_.keyYawDeg);
    light(QStringLiteral("Key pitch°"), studio_.keyPitchDeg);
    v->addWidget(divider());

    // 3 Battery tray
    addTitle(v, QStringLiteral("BATTERY TRAY (LASER)"));
    auto* cellRow = new QHBoxLayout;
    auto* cellLabel = new QLabel(QStringLiteral("Cell"));
    cellLabel->setFont(caption());
    cellRow->addWidget(cellLabel);
    cell_ = new QComboBox;
    cell_->setObjectName(QStringLiteral("batteryCell"));
    for (auto k : allCases<BatteryCellKind>()) cell_->addItem(title(k));
    // activated fires only on user choice, so refresh's setCurrentIndex does not write back. The
    // combo index maps into allCases order, and refresh uses the enum's integer value as the
    // index, so the two must agree. mutate is skipped when the kind is unchanged.
    connect(cell_, &QComboBox::activated, this, [this](int i) {
        const auto kind = allCases<BatteryCellKind>().at(static_cast<std::size_t>(i));
        if (studio_.document->tray.cell != kind) studio_.document.mutate([&](auto& d) { d.tray.cell = kind; });
    });
    cellRow->addWidget(cell_, 1);
    v->addLayout(cellRow);
    // member is a pointer to an int field of BatteryTraySpec (columns or rows). The label text is
    // filled by refresh. Besides writing on valueChanged, each stepper re-reads its member on
    // every studio change. This is the direct connection to studio_ that the destructor removes.
    // The equality check stops that echo from mutating the document again.
    auto stepper = [&](QLabel*& label, auto member) {
        auto* h = new QHBoxLayout;
        label = new QLabel;
        label->setFont(caption());
        h->addWidget(label);
        h->addStretch(1);
        auto* s = new StepperControl(1, 8);
        s->setValue(studio_.document->tray.*member);
        connect(s, &StepperControl::valueChanged, this, [this, member](int n) {
            if (studio_.document->tray.*member != n) studio_.document.mutate([&](auto& d) { d.tray.*member = n; });
        });
        connect(&studio_, &ObservableObject::changed, this, [this, s, member] { s->setValue(studio_.document->tray.*member); });
        h->addWidget(s);
        v->addLayout(h);
    };
    stepper(columnsLabel_, &BatteryTraySpec::columns);
    stepper(rowsLabel_, &BatteryTraySpec::rows);
    // Same pattern for the tray's double lengths, written through setTrayLength with the member
    // pointer so the studio knows which one changed.
    auto trayField = [&](const QString& t, double BatteryTraySpec::*member) {
        v->addWidget(labeled(
            t, [this, member] { return studio_.document->tray.*member; },
            [this, member](double x) { studio_.setTrayLength(member, x); },
            fixedRows_));
    };
    trayField(QStringLiteral("Clearance mm"), &BatteryTraySpec::clearanceMM);
    trayField(QStringLiteral("Kerf mm"), &BatteryTraySpec::kerfMM);
    trayField(QStringLiteral("Wall mm"), &BatteryTraySpec::wallMM);
    trayField(QStringLiteral("Board thick mm"), &BatteryTraySpec::materialThicknessMM);
    trayField(QStringLiteral("Gap mm"), &BatteryTraySpec::gapBetweenCellsMM);
    showNM_ = new QCheckBox(QStringLiteral("Show nm in labels"));
    // Writes the document's showNM flag only when it differs; refresh sets the box from the
    // document again.
    connect(showNM_, &QCheckBox::clicked, this, [this](bool on) {
        if (studio_.document->showNM != on) studio_.document.mutate([&](auto& d) { d.showNM = on; });
    });
    v->addWidget(showNM_);
    // Shows the tray's outer width × height, each passed through the document's formatLength.
    readout_ = new QLabel;
    readout_->setObjectName(QStringLiteral("trayReadout"));
    QFont mono = caption(true);
    mono.setStyleHint(QFont::Monospace);
    readout_->setFont(mono);
    readout_->setStyleSheet(QStringLiteral("color: yellow;"));
    v->addWidget(readout_);
    auto* buildTray = new QPushButton(QStringLiteral("Build 3D Battery Tray"));
    buildTray->setStyleSheet(tint(KVTheme::accent()));
    connect(buildTray, &QPushButton::clicked, this, [this] {
        if (mayReplaceScene(QStringLiteral("Build 3D Battery Tray?"), QStringLiteral("Build")))
            studio_.buildBatteryTray();
    });
    v->addWidget(buildTray);
    v->addWidget(divider());

    // 4 Flattening
    addTitle(v, QStringLiteral("3D → 2D LASER"));
    // Button titles paired with command IDs; the IDs are looked up in commands_ only when clicked,
    // so setCommands may come after construction.
    const std::pair<const char*, const char*> flattens[] = {{"Flatten Top → Design", "studio3d.flattenTop"},
                                                            {"Battery Cut Paths → Design", "studio3d.flattenBattery"},
                                                            {"Unfold Flat-Pack → Design", "studio3d.flattenUnfold"}};
    for (const auto& [t, id] : flattens) {
        auto* b = new QPushButton(QString::fromUtf8(t));
        connect(b, &QPushButton::clicked, this, [this, id] { runFlatten(id); });
        v->addWidget(b);
    }
    v->addWidget(divider());

    // 5 Selected object (rebuilt with the selection)
    addTitle(v, QStringLiteral("SELECTED OBJECT"));
    // Left empty here; rebuildSelectedSection fills it on the first refresh.
    selectedBox_ = new QWidget;
    selectedRows_ = new QVBoxLayout(selectedBox_);
    selectedRows_->setContentsMargins(0, 0, 0, 0);
    selectedRows_->setSpacing(12);
    v->addWidget(selectedBox_);
    v->addWidget(divider());

    // 6 Editor
    addTitle(v, QStringLiteral("3D → PHOTO EDITOR"));
    sendToEditor_ = new QPushButton(QStringLiteral("Send to Editor as Layer"));
    sendToEditor_->setStyleSheet(tint(QColor::fromRgbF(0.2f, 0.7f, 0.3f, 0.75f)));
    // Switches to the editor module only when sendToEditorAsLayer reports success.
    connect(sendToEditor_, &QPushButton::clicked, this, [this] {
        if (studio_.sendToEditorAsLayer(editor_, 0.42)) shell_.showModule(AppModule::editor);
    });
    v->addWidget(sendToEditor_);
    // Shows the reason text next to the send button, which refresh enables only when the editor
    // has an image.
    auto* sendWhy = new DisabledReason(sendToEditor_);
    sendWhy->setReason(QStringLiteral("Open a photo in Editor first"));
    v->addWidget(sendWhy);
    v->addWidget(divider());

    // 7 Mesh export
    addTitle(v, QStringLiteral("EXPORT 3D MESH"));
    auto* usdz = new QPushButton(QStringLiteral("Export USDZ…"));
    usdz->setObjectName(QStringLiteral("exportUSDZ"));
    usdz->setStyleSheet(tint(QColor::fromRgbF(1.0f, 0.58f, 0.0f, 0.8f)));
    // Offers "studio3d.usdz" with the type known for the usdz ending; a cancelled panel returns no
    // URL and nothing is written.
    connect(usdz, &QPushButton::clicked, this, [this] {
        const std::optional<QUrl> picked = FileHandlingManager::presentSavePanel(
            QStringLiteral("studio3d.usdz"), FileHandlingManager::typeForFilenameExtension(QStringLiteral("usdz")),
            std::nullopt, QStringLiteral("Export 3D scene as USDZ"));
        if (picked) studio_.exportUSDZ(picked->toLocalFile());
    });
    v->addWidget(usdz);
    v->addWidget(divider());

    // 8 Laser export
    addTitle(v, QStringLiteral("EXPORT 3D→2D"), false);
    // The loop index is captured per button and later indexes laserFormats, so button order
    // follows the array.
    for (int i = 0; i < int(laserFormats().size()); ++i) {
        auto* b = button(QString::fromUtf8(laserFormats()[std::size_t(i)].title));
        connect(b, &QPushButton::clicked, this, [this, i] { exportLaser(i); });
        v->addWidget(b);
    }
    v->addStretch(1);
    // Long button titles give way to the column's fixed width.
    for (auto* b : content->findChildren<QPushButton*>()) b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    cell_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

// Without an exporter only the status line changes and no save panel opens. Otherwise the default
// name is "battery-tray." plus the ending, e.g. "battery-tray.csv" for the cut list, and the panel
// title carries the format's button title.
void Studio3DModuleView::exportLaser(int formatIndex) {
    if (!studio_.laserExporter) {
        studio_.statusText = kLaserNotYet;
        return;
    }
    const LaserFormat& format = laserFormats()[std::size_t(formatIndex)];
    const QString extension = QString::fromLatin1(format.extension);
    const QString type = format.contentType ? QString::fromLatin1(format.contentType)
                                            : FileHandlingManager::typeForFilenameExtension(extension);
    const std::optional<QUrl> picked =
        FileHandlingManager::presentSavePanel(QStringLiteral("battery-tray.") + extension, type, std::nullopt,
                                              QStringLiteral("Export battery tray cut sheet as ") +
                                                  QString::fromUtf8(format.title));
    if (!picked) return;
    const QString path = picked->toLocalFile();
    // Write errors surface as status text instead of escaping the click handler. An exception with
    // an empty message falls back to "Couldn’t write “battery-tray.csv”", using the file name
    // without its folder.
    try {
        studio_.laserExporter(formatIndex, path);
    } catch (const std::exception& e) {
        // The writer's own words name the file and the reason.
        const QString why = QString::fromUtf8(e.what());
        studio_.statusText = why.isEmpty() ? QStringLiteral("Couldn\u2019t write \u201C%1\u201D").arg(QFileInfo(path).fileName())
                                           : why;
    }
}

// Asks nothing and returns true when objectsAtRisk is zero. For example, with three objects and
// action "Clear", the message reads "The 3D scene has " plus countOf's wording for 3, then ".
// Clearing removes them."; any other action uses the "Building replaces them" ending.
bool Studio3DModuleView::mayReplaceScene(const QString& title, const QString& action) {
    const int n = studio_.objectsAtRisk();
    if (n == 0) return true;
    const QString objects = ReplaceWorkQuestion::countOf(n, QStringLiteral("object"), QStringLiteral("objects"));
    const QString loss = action == QLatin1String("Clear") ? QStringLiteral(". Clearing removes them.")
                                                          : QStringLiteral(". Building replaces them.");
    return ReplaceWorkQuestion::mayReplace({title, QStringLiteral("The 3D scene has ") + objects + loss, action});
}

void Studio3DModuleView::flattenNotAvailable() { studio_.statusText = kFlattenNotYet; }

// A missing registry or unknown command ID only sets the status line. Otherwise it always asks
// before replacing the Design page, since that page's content is not counted here. After running,
// it switches to the design module.
void Studio3DModuleView::runFlatten(const char* commandID) {
    if (!commands_ || !commands_->find(commandID)) {
        flattenNotAvailable();
        return;
    }
    if (!ReplaceWorkQuestion::mayReplace(
            {QStringLiteral("Flatten 3D \u2192 Design?"),
             QStringLiteral("This replaces the current Design page with laser cut paths from the 3D scene."),
             QStringLiteral("Flatten")}))
        return;
    commands_->run(commandID);
    shell_.showModule(AppModule::design);
}

// The key is each object's node name joined with its name, plus the selected node name, so moves
// or field edits don't recreate the buttons. Adding, removing, reordering, renaming or changing
// the selection does. Old rows are removed until only the trailing stretch is left.
void Studio3DModuleView::rebuildObjectList() {
    QStringList now;
    for (const auto& o : studio_.document->objects) now << nodeName(o.id) + o.name;
    const QString sel = studio_.selectedID() ? nodeName(*studio_.selectedID()) : QString();
    if (now == listedObjects_ && sel == listedSelection_) return;
    listedObjects_ = now;
    listedSelection_ = sel;
    while (objectRows_->count() > 1) {
        QLayoutItem* item = objectRows_->takeAt(0);
        delete item->widget();
        delete item;
    }
    int at = 0;
    for (const auto& o : studio_.document->objects) {
        auto* b = new QPushButton(o.name);
        b->setFont(caption2());
        b->setFlat(true);
        // The selected row gets a 30%-opacity accent background and a "selectedRow" property; the
        // others stay transparent.
        const bool selected = studio_.selectedID() && *studio_.selectedID() == o.id;
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 4px; border-radius: 4px; background: %1; }")
                             .arg(selected ? KVTheme::withOpacity(KVTheme::accent(), 0.3).name(QColor::HexArgb)
                                           : QStringLiteral("transparent")) +
                         ButtonLook::disabledRule());
        b->setProperty("selectedRow", selected);
        // The id is copied out because the lambda outlives this loop's reference into the
        // document's object list.
        const QUuid id = o.id;
        connect(b, &QPushButton::clicked, this, [this, id] { studio_.selectObject(id); });
        objectRows_->insertWidget(at++, b);
    }
}

// Skips rebuilding when the selection key is unchanged and rows exist. On the first call both the
// key and shownSelection_ are empty, but the layout has no rows yet, so the hint is still built.
// Field rows are cleared before their widgets go, so refresh never calls showValue on a row being
// removed.
void Studio3DModuleView::rebuildSelectedSection() {
    const auto sel = studio_.selectedObject();
    const QString key = sel ? nodeName(sel->id) + sel->name : QString();
    if (key == shownSelection_ && selectedRows_->count() > 0) return;
    shownSelection_ = key;
    selectedFieldRows_.clear();
    while (selectedRows_->count() > 0) {
        QLayoutItem* item = selectedRows_->takeAt(0);
        // deleteLater keeps a widget alive until control returns to the event loop, so a button is
        // not destroyed while its own click is still being handled. Nested row layouts have their
        // widgets taken out and scheduled the same way before the layout item is deleted.
        if (item->widget()) item->widget()->deleteLater();
        if (item->layout()) {
            while (item->layout()->count() > 0) {
                QLayoutItem* inner = item->layout()->takeAt(0);
                if (inner->widget()) inner->widget()->deleteLater();
                delete inner;
            }
        }
        delete item;
    }
    if (!sel) {
        auto* hint = new QLabel(QStringLiteral("Select an object in the list"));
        hint->setFont(caption2());
        hint->setStyleSheet(QStringLiteral("color: %1;").arg(KVTheme::textDim().name(QColor::HexArgb)));
        selectedRows_->addWidget(hint);
        return;
    }
    auto* name = new QLabel(sel->name);
    QFont semibold = caption();
    semibold.setWeight(QFont::DemiBold);
    name->setFont(semibold);
    selectedRows_->addWidget(name);
    // Eleven rows in display order, each getter and setter bound to one ObjectField of the
    // selected object through the studio.
    const std::pair<const char*, Field> fields[] = {
        {"X mm", Field::x},         {"Y mm", Field::y},         {"Z mm", Field::z},         {"W mm", Field::width},
        {"H mm", Field::height},    {"D mm", Field::depth},     {"Rot X°", Field::rotX},    {"Rot Y°", Field::rotY},
        {"Rot Z°", Field::rotZ},    {"Metal", Field::metalness}, {"Rough", Field::roughness},
    };
    for (const auto& [t, f] : fields) {
        const Field field = f;
        selectedRows_->addWidget(labeled(
            QString::fromUtf8(t), [this, field] { return studio_.selectedFieldValue(field); },
            [this, field](double v) { studio_.setSelectedField(field, v); }, selectedFieldRows_));
    }
    auto* material = new QPushButton(QStringLiteral("Material"));
    material->setFont(caption());
    // The button's background is the object's current RGB colour as a plain hex name.
    material->setStyleSheet(QStringLiteral("QPushButton { background: %1; }")
                                .arg(QColor::fromRgbF(float(sel->colorR), float(sel->colorG), float(sel->colorB)).name()) +
                            ButtonLook::disabledRule());
    // Re-reads the selection at click time and starts the dialog from mid grey if none is left. A
    // cancelled dialog returns an invalid colour and nothing changes. Alpha can be picked but only
    // the red, green and blue fractions are passed on.
    connect(material, &QPushButton::clicked, this, [this] {
        const auto o = studio_.selectedObject();
        const QColor start = o ? QColor::fromRgbF(float(o->colorR), float(o->colorG), float(o->colorB)) : QColor(128, 128, 128);
        const QColor c = QColorDialog::getColor(start, this, QStringLiteral("Material"), QColorDialog::ShowAlphaChannel);
        if (!c.isValid()) return;
        const QColor srgb = c.toRgb();
        studio_.setSelectedColor(srgb.redF(), srgb.greenF(), srgb.blueF());
    });
    selectedRows_->addWidget(material);
    auto* nudgeHint = new QLabel(QStringLiteral("Gizmo nudge"));
    nudgeHint->setFont(caption2());
    nudgeHint->setStyleSheet(QStringLiteral("color: %1;").arg(KVTheme::textDim().name(QColor::HexArgb)));
    selectedRows_->addWidget(nudgeHint);
    auto* nudges = new QHBoxLayout;
    nudges->setSpacing(4);
    // Each nudge moves the selection by 5 along a single axis, negative or positive.
    const std::tuple<const char*, double, double, double> steps[] = {
        {"−X", -5, 0, 0}, {"+X", 5, 0, 0}, {"−Y", 0, -5, 0}, {"+Y", 0, 5, 0}, {"−Z", 0, 0, -5}, {"+Z", 0, 0, 5}};
    for (const auto& [t, dx, dy, dz] : steps) {
        auto* b = button(QString::fromUtf8(t));
        b->setMinimumWidth(28);
        b->setMaximumWidth(36);
        const double x = dx, y = dy, z = dz;
        connect(b, &QPushButton::clicked, this, [this, x, y, z] { studio_.nudgeSelected(x, y, z); });
        nudges->addWidget(b);
    }
    selectedRows_->addLayout(nudges);
    auto* scale = new QHBoxLayout;
    scale->setSpacing(6);
    auto* down = button(QStringLiteral("Scale −"));
    auto* up = button(QStringLiteral("Scale +"));
    // Scale factors passed to scaleSelected: 0.9 to shrink, 1.1 to grow.
    connect(down, &QPushButton::clicked, this, [this] { studio_.scaleSelected(0.9); });
    connect(up, &QPushButton::clicked, this, [this] { studio_.scaleSelected(1.1); });
    scale->addWidget(down);
    scale->addWidget(up);
    selectedRows_->addLayout(scale);
    auto* edit = new QHBoxLayout;
    auto* dup = button(QStringLiteral("Duplicate"));
    auto* del = button(QStringLiteral("Delete"));
    del->setStyleSheet(QStringLiteral("color: %1;").arg(KVTheme::danger().name()));
    connect(dup, &QPushButton::clicked, this, [this] { studio_.duplicateSelected(); });
    connect(del, &QPushButton::clicked, this, [this] { studio_.deleteSelected(); });
    edit->addWidget(dup);
    edit->addWidget(del);
    selectedRows_->addLayout(edit);
}

// Calls refresh directly rather than waiting for the coalescer.
void Studio3DModuleView::refreshNow() { refresh(); }

// These forward to the viewport so callers need not include its OpenGL-based header.
void Studio3DModuleView::orbitViewport(QPointF delta) { viewport_->orbitBy(delta); }
void Studio3DModuleView::panViewport(QPointF delta) { viewport_->panBy(delta); }
void Studio3DModuleView::zoomViewport(double steps) { viewport_->zoomBy(steps); }
scene3d::SceneView& Studio3DModuleView::liveView() { return viewport_->sceneView(); }

// Pushes every value from the studio and document into the controls. The setters used here don't
// emit the clicked or activated signals the write handlers listen to. Selected-field values are
// pushed after rebuildSelectedSection, so new and kept rows both show current numbers.
void Studio3DModuleView::refresh() {
    OutsideText::show(status_, studio_.statusText());
    grid_->setChecked(studio_.showGroundGrid());
    wireframe_->setChecked(studio_.wireframeMode());
    ortho_->setChecked(studio_.orthographicCamera());
    const auto& doc = studio_.document();
    // The enum's integer value is used as the combo index, matching the allCases order used to
    // fill it.
    cell_->setCurrentIndex(static_cast<int>(doc.tray.cell));
    columnsLabel_->setText(QStringLiteral("Columns ") + QString::number(doc.tray.columns));
    rowsLabel_->setText(QStringLiteral("Rows ") + QString::number(doc.tray.rows));
    showNM_->setChecked(doc.showNM);
    // For example, the outer width and height formatted by the document and joined as "width ×
    // height".
    readout_->setText(doc.formatLength(doc.tray.outerWidthMM()) + QStringLiteral(" × ") +
                      doc.formatLength(doc.tray.outerHeightMM()));
    const bool photo = editor_.hasImage();
    sendToEditor_->setEnabled(photo);
    sendToEditor_->setToolTip(photo ? QStringLiteral("Render the 3D view and add it to the Editor's photo as an image layer")
                                    : QStringLiteral("Open a photo in Editor first"));
    for (const auto& r : fixedRows_) r.field->showValue(r.get());
    rebuildObjectList();
    rebuildSelectedSection();
    for (const auto& r : selectedFieldRows_) r.field->showValue(r.get());
}
