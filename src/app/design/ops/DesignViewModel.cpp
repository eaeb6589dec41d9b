/*
 * Builds the design model from four observable parts plus a drag index, and carries out page
 * replacement, the grid and snap flags, tool choice, drag reset and selection lookup.
 * DesignPagePart counts every changed() as a revision and keeps the ids passed to named() since a
 * starting revision. A view can then ask changedSince for just those ids, or get nullptr and
 * redraw everything. Every page change also calls dropOutdatedPCB. Commands edit the parts, then
 * write statusText and lastToolAction.
 */
#include "app/design/ops/DesignViewModel.h"

#include "app/design/ops/DesignDragIndex.h"

#include "platform/tasks/JobQueue.h"

namespace {
// Past this many named objects a view might as well look at the whole page.
constexpr qsizetype kMaxNamed = 4096;
}  // namespace

DesignPagePart::DesignPagePart(QObject* parent) : ObservableObject(parent) {
    // First of all receivers: counts the change and forgets the names unless it gave some.
    connect(this, &ObservableObject::changed, this, [this] {
        ++revision_;
        if (naming_) return;
        // namedFrom_ is the revision from which named_ is complete. A reader holding an older
        // revision gets nullptr from changedSince.
        namedFrom_ = revision_;
        named_.clear();
    });
}

// Ids build up across changes. Past kMaxNamed ids the set restarts at the current revision, so
// anything older reads as "everything changed". Example: a 4097th id clears the set.
void DesignPagePart::named(const QSet<QUuid>& ids) {
    named_.unite(ids);
    if (named_.size() > kMaxNamed) {
        namedFrom_ = revision_;
        named_.clear();
    }
}

// A revision at or after namedFrom_ gets the ids named since then, which may be an empty set. An
// older revision gets nullptr.
const QSet<QUuid>* DesignPagePart::changedSince(quint64 revision) const {
    return revision >= namedFrom_ ? &named_ : nullptr;
}

DesignViewModel::DesignViewModel(QObject* parent)
    : ObservableObject(parent),
      page_(std::make_unique<DesignPagePart>()),
      selection_(std::make_unique<DesignSelectionPart>()),
      tools_(std::make_unique<DesignToolPart>()),
      props_(std::make_unique<DesignPropsPart>()),
      dragIndex_(std::make_unique<DesignDragIndex>()) {
    // Every page change checks whether the last PCB board still matches the circuit.
    connect(page_.get(), &ObservableObject::changed, this, [this] { dropOutdatedPCB(); });
}

DesignViewModel::~DesignViewModel() = default;

// Only the four observable parts are listed; dragIndex_ is not among them.
std::vector<ObservableObject*> DesignViewModel::parts() {
    return {page_.get(), selection_.get(), tools_.get(), props_.get()};
}

void DesignViewModel::newBlankPage(DesignPagePreset preset) {
    VectorDocument blank;
    const QSizeF size = sizeMM(preset);
    blank.pageWidthMM = size.width();
    blank.pageHeightMM = size.height();
    replacePage(std::move(blank));
    statusText = QStringLiteral("Blank page ") + title(preset);
    lastToolAction = QStringLiteral("newBlank");
}

void DesignViewModel::replacePage(VectorDocument page) {
    page_->document = std::move(page);
    selection_->selectedIDs = QSet<QUuid>();
    selection_->draftPoints = PagePoints();
    page_->artboardZoom = 1.0;
    page_->artboardPan = QSizeF(0, 0);
    clearDragSession();
    // The old page's board and running simulation belong to it.
    lastPCBBoard = std::nullopt;
    lastPCBUnrouted = 0;
    lastPCBOpen_.clear();
    pcbCircuit_.clear();
    // A queued or running simulation of the old page is cancelled, but only if the queue was ever
    // created. pcbJobs_ is not cancelled here.
    if (simJobs_) simJobs_->cancel();
    tools_->lastSimResult = std::nullopt;
    // The fields described an object of the old page.
    const DesignPropsPart defaults;
    props_->propX = defaults.propX();
    props_->propY = defaults.propY();
    props_->propW = defaults.propW();
    props_->propH = defaults.propH();
}

void DesignViewModel::setShowGrid(bool on) {
    // The document is mutated only when the flag actually changes, so repeating the value bumps no
    // revision. The tag is written either way.
    if (document().showGrid != on) page_->document.mutate([&](VectorDocument& d) { d.showGrid = on; });
    lastToolAction = QStringLiteral("grid:") + (on ? QStringLiteral("true") : QStringLiteral("false"));
}

void DesignViewModel::setSnapToGrid(bool on) {
    if (document().snapToGrid != on) page_->document.mutate([&](VectorDocument& d) { d.snapToGrid = on; });
    lastToolAction = QStringLiteral("snap:") + (on ? QStringLiteral("true") : QStringLiteral("false"));
}

void DesignViewModel::toggleGrid() {
    setShowGrid(!document().showGrid);
    // The status is read back from the document after setShowGrid has run.
    statusText = document().showGrid ? QStringLiteral("Grid visible") : QStringLiteral("Grid hidden");
}

void DesignViewModel::toggleSnapToGrid() {
    setSnapToGrid(!document().snapToGrid);
    statusText = document().snapToGrid ? QStringLiteral("Snap to grid on") : QStringLiteral("Snap to grid off");
}

void DesignViewModel::selectTool(DraxelToolboxTool t) {
    using T = DraxelToolboxTool;
    tools_->tool = t;
    tools_->circuitTool = std::nullopt;
    tools_->wirePortPick = std::nullopt;
    tools_->wireDraftBends = PagePoints();
    selection_->draftPoints = PagePoints();
    // The angle tool keeps the clicks it has collected.
    if (t != T::angularDimension) selection_->angleDraftPoints = PagePoints();
    // Only these three tools preset a stroke width; every other tool keeps the current
    // propStrokeMM.
    switch (t) {
    case T::artisticMedia: props_->propStrokeMM = 1.2; break;
    case T::strovik: props_->propStrokeMM = 0.6; break;
    case T::smartDrawing: props_->propStrokeMM = 0.35; break;
    default: break;
    }
    statusText = title(t) + (t == T::angularDimension ? QStringLiteral(" \u2014 click three points (arm \u00B7 vertex \u00B7 arm)")
                                                       : QStringLiteral(" \u2014 click/drag on page"));
    lastToolAction = QStringLiteral("select:") + rawValue(t);
}

void DesignViewModel::activateDimensionLine() {
    selectTool(DraxelToolboxTool::measureTool);
    statusText = QStringLiteral("Dimension \u2014 drag two points for distance (px / mm)");
}

void DesignViewModel::activateAngleMeasure() {
    selectTool(DraxelToolboxTool::angularDimension);
    // selectTool keeps the angle clicks for this tool, so they are cleared here to start a fresh
    // three-click measurement.
    selection_->angleDraftPoints = PagePoints();
    statusText = QStringLiteral("Angle \u2014 click three points (arm \u00B7 vertex \u00B7 arm)");
}

// tools_->tool is left unchanged. Only the circuit part is armed, and the wire and draft state is
// cleared.
void DesignViewModel::selectCircuitTool(CircuitKind kind) {
    tools_->circuitTool = kind;
    tools_->wirePortPick = std::nullopt;
    tools_->wireDraftBends = PagePoints();
    selection_->draftPoints = PagePoints();
    selection_->angleDraftPoints = PagePoints();
    if (kind == CircuitKind::wire) {
        statusText = QStringLiteral("Wire \u2014 click port A, optional bends on empty space, then port B");
    } else {
        statusText = title(kind) + QStringLiteral(" \u2014 click to place (snaps to grid)");
    }
    lastToolAction = QStringLiteral("circuit:") + rawValue(kind);
}

void DesignViewModel::clearDragSession() {
    DesignDragSession& s = selection_->drag;
    s.moveStart.reset();
    s.moveOrigins.clear();
    s.movePointOrigins.clear();
    s.nodeDragObjectID.reset();
    s.nodeDragIndex.reset();
    s.panPointerStart.reset();
    s.zoomAnchor.reset();
    s.smearObjectID.reset();
    s.smearPointOrigins.clear();
    s.smearBrushStart.reset();
    selection_->dynamicGuides = std::vector<DynamicGuide>();
}

// The walk follows document order, so selected ids no longer on the page are simply skipped.
std::vector<VectorObject> DesignViewModel::selectedObjects() const {
    std::vector<VectorObject> out;
    const QSet<QUuid>& ids = selectedIDs();
    if (ids.isEmpty()) return out;
    for (const VectorObject& o : document().objects)
        if (ids.contains(o.id)) out.push_back(o);
    return out;
}

std::optional<VectorObject> DesignViewModel::selectedObject() const {
    const QSet<QUuid>& ids = selectedIDs();
    if (ids.isEmpty()) return std::nullopt;
    // Document order, so the answer never depends on how the set hashes.
    for (const VectorObject& o : document().objects)
        if (ids.contains(o.id)) return o;
    return std::nullopt;
}
