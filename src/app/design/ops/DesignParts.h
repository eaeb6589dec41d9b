#pragma once
// The named parts of the design state, each observed on its own so a pointer
// move that changes the draft never refreshes the inspector, and a property
// edit never refreshes the toolbox.

#include "app/design/circuit/CircuitRecords.h"
#include "app/design/model/DesignTools.h"
#include "platform/observation/Published.h"

#include <QHash>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

// The page being edited and how the artboard shows it.
class DesignPagePart : public ObservableObject {
    Q_OBJECT
public:
    explicit DesignPagePart(QObject* parent = nullptr);

    // Replaced whole by a new page or a flattening; edited in place by tools.
    Published<VectorDocument> document{this, VectorDocument{}};
    // The zoom tool keeps it within 0.15…8.
    Published<double> artboardZoom{this, 1.0};
    // Offset of the artboard in view points.
    Published<QSizeF> artboardPan{this, QSizeF(0, 0)};

    // Edits the named objects of the document in place, and no other (none
    // added, removed or reordered), so a view can look at those alone.
    template <typename F>
    void mutateObjects(const QSet<QUuid>& ids, F&& f) {
        naming_ = true;
        document.mutate(std::forward<F>(f));
        naming_ = false;
        named(ids);
    }
    // Counts the changes of this part.
    quint64 revision() const { return revision_; }
    // Every object changed after `revision` (and maybe more) when each change
    // since named its objects; null when one did not.
    const QSet<QUuid>* changedSince(quint64 revision) const;

private:
    void named(const QSet<QUuid>& ids);
    quint64 revision_ = 0;
    quint64 namedFrom_ = 0;  // the changes after this one named their objects
    QSet<QUuid> named_;
    bool naming_ = false;
};

// A transient alignment guide shown while objects are dragged; position in page points.
struct DynamicGuide {
    GuidelineOrientation orientation = GuidelineOrientation::horizontal;
    double position = 0;
    friend bool operator==(const DynamicGuide&, const DynamicGuide&) = default;
};

enum class FreeTransformMode { move, scale, rotate };

struct FreeTransformBase {
    double x = 0, y = 0, w = 0, h = 0, rot = 0;
    PagePoints points;
};

// What a gesture remembers between its press and its release. Not observed:
// the views show only its effects.
struct DesignDragSession {
    std::optional<QPointF> moveStart;
    QHash<QUuid, QPointF> moveOrigins;
    QHash<QUuid, PagePoints> movePointOrigins;
    FreeTransformMode freeTransformMode = FreeTransformMode::move;
    QHash<QUuid, FreeTransformBase> freeTransformBases;
    double freeTransformStartAngle = 0;  // radians
    std::optional<QUuid> nodeDragObjectID;
    std::optional<int> nodeDragIndex;
    QSizeF panGestureOrigin{0, 0};
    std::optional<QPointF> panPointerStart;
    std::optional<QPointF> zoomAnchor;
    double zoomAtGestureStart = 1;
    std::optional<QUuid> smearObjectID;
    PagePoints smearPointOrigins;
    std::optional<QPointF> smearBrushStart;
    // The object the inspector showed at the press, to tell whether the
    // gesture changed what it should show.
    std::optional<VectorObject> shownAtPress;
};

// The selection and the gesture in progress.
class DesignSelectionPart : public ObservableObject {
    Q_OBJECT
public:
    using ObservableObject::ObservableObject;

    // Identifiers of selected objects. A set has no order: whoever needs "the
    // first" takes the first selected object in document order.
    Published<QSet<QUuid>> selectedIDs{this, {}};
    // The stroke, rubber band or wire preview being drawn.
    Published<PagePoints> draftPoints{this, {}};
    // The angle tool's clicks: arm, vertex, arm.
    Published<PagePoints> angleDraftPoints{this, {}};
    // Alignment guides while dragging.
    Published<std::vector<DynamicGuide>> dynamicGuides{this, {}};

    DesignDragSession drag;
};

// The first port of a wire being drawn.
struct WirePortPick {
    QUuid objectID;
    QUuid port;
    friend bool operator==(const WirePortPick&, const WirePortPick&) = default;
};

// The active tool, the armed circuit part and the circuit workbench.
class DesignToolPart : public ObservableObject {
    Q_OBJECT
public:
    using ObservableObject::ObservableObject;

    Published<DraxelToolboxTool> tool{this, DraxelToolboxTool::pick};
    // While set it overrides the tool on every press.
    Published<std::optional<CircuitKind>> circuitTool{this, std::nullopt};
    Published<std::optional<WirePortPick>> wirePortPick{this, std::nullopt};
    Published<PagePoints> wireDraftBends{this, {}};

    Published<CircuitSimMode> simMode{this, CircuitSimMode::transient};
    Published<double> simTStopMS{this, 20.0};
    Published<CircuitProbeKind> dmmMode{this, CircuitProbeKind::voltage};
    Published<bool> showWorkbenchPanel{this, true};
    // Last number used per reference-designator prefix.
    QHash<QString, int> refDesCounters;

    // ===== Circuit workbench results =====
    // The latest simulation of this page, failed runs included; a new page
    // starts without one.
    Published<std::optional<CircuitSimResult>> lastSimResult{this, std::nullopt};
};

// The polygon tool's side count, kept within 3…1000 whatever is typed.
class PolygonSidesField : private Published<std::int64_t> {
public:
    explicit PolygonSidesField(ObservableObject* owner) : Published<std::int64_t>(owner, 6) {}
    using Published<std::int64_t>::get;
    using Published<std::int64_t>::operator();
    using Published<std::int64_t>::operator const std::int64_t&;
    void set(std::int64_t v) { Published<std::int64_t>::set(DesignGeometry::clampSides(v)); }
    PolygonSidesField& operator=(std::int64_t v) {
        set(v);
        return *this;
    }
};

// The inspector's fields and the creation settings of the tools.
class DesignPropsPart : public ObservableObject {
    Q_OBJECT
public:
    using ObservableObject::ObservableObject;

    // Position and size of the current object, in the document's unit.
    Published<double> propX{this, 10.0};
    Published<double> propY{this, 10.0};
    Published<double> propW{this, 40.0};
    Published<double> propH{this, 40.0};
    // Millimetres in every unit; also the stroke of a new path.
    Published<double> propStrokeMM{this, 0.1};
    PolygonSidesField polygonSides{this};
    Published<QString> textContent{this, QStringLiteral("Text")};
    Published<double> scaleBarLengthMM{this, 10.0};
};
