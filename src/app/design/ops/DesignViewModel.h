#pragma once
#include "app/design/ops/DesignParts.h"
#include "platform/observation/Published.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The design module's state object: one per run, owned by AppViewModel, on
// the main thread. Its own changed() covers the status line; the page, the
// selection and gesture, the tool and the inspector are parts with their own.
// Operations report in statusText and lastToolAction and never fail.
class DesignViewModel : public ObservableObject {
    Q_OBJECT
public:
    // The edges of the inspector's alignment buttons.
    enum class AlignEdge { left, right, top, bottom, centerX, centerY };

    explicit DesignViewModel(QObject* parent = nullptr);
    ~DesignViewModel() override;

    // ===== Status =====

    // The module's one-line status.
    Published<QString> statusText{this, QStringLiteral("Design \u00B7 blank page ready \u2014 Draxel-style toolbox + laser export")};
    // Machine-readable tag of the last operation ("verb" or "verb:detail").
    Published<QString> lastToolAction{this, QString()};
    // Live readout of the measuring tools.
    Published<QString> measureLabel{this, QString()};

    // ===== Parts =====

    DesignPagePart& page() { return *page_; }
    const DesignPagePart& page() const { return *page_; }
    DesignSelectionPart& selection() { return *selection_; }
    const DesignSelectionPart& selection() const { return *selection_; }
    DesignToolPart& tools() { return *tools_; }
    const DesignToolPart& tools() const { return *tools_; }
    DesignPropsPart& props() { return *props_; }
    const DesignPropsPart& props() const { return *props_; }
    std::vector<ObservableObject*> parts();

    // Shorthands for the most read fields.
    const VectorDocument& document() const { return page_->document(); }
    const QSet<QUuid>& selectedIDs() const { return selection_->selectedIDs(); }

    // ===== Page commands =====

    // A blank page of the preset's size; clears the selection, drafts, zoom,
    // pan and drag session; keeps the tool, armed part and inspector.
    void newBlankPage(DesignPagePreset preset = DesignPagePreset::laser300x200);
    void toggleGrid();
    void toggleSnapToGrid();
    // Write the document's flag and the "grid:"/"snap:" tag, without a status.
    bool showGrid() const { return document().showGrid; }
    void setShowGrid(bool on);
    bool snapToGrid() const { return document().snapToGrid; }
    void setSnapToGrid(bool on);

    // ===== Tools =====

    void selectTool(DraxelToolboxTool tool);
    void activateDimensionLine();
    void activateAngleMeasure();
    // Arms a circuit part for placing and reports it.
    void selectCircuitTool(CircuitKind kind);
    // Resets the gesture memory; drafts, selection and the transform bases stay.
    void clearDragSession();

    // ===== Objects =====

    // The selected objects in document order, and the first of them (the
    // reference object of a multi-selection), or none.
    std::vector<VectorObject> selectedObjects() const;
    std::optional<VectorObject> selectedObject() const;

    // The press of the text tools: a text object with its minimum corner at p.
    void placeText(QPointF p);
    // A rectangular freehand outline around everything selected.
    void createBoundaryFromSelection();
    // The rubber band from the picked port through the bends to p; empty
    // without a pick or when its part or port is gone.
    PagePoints wireDraftPreview(QPointF p) const;
    // The object's frame into the inspector in the document's unit, its stroke in mm.
    void syncProps(const VectorObject& object);

    // ===== Shared pure helpers =====

    static std::vector<CircuitPort> defaultPorts(CircuitKind kind, std::int64_t pinCount) {
        return ::defaultPorts(kind, pinCount);
    }
    static QRectF bounds(const PagePoints& points) { return DesignGeometry::bounds(points); }
    static PagePoints outlinePoints(const VectorObject& object) { return DesignGeometry::outlinePoints(object); }
    static std::vector<DesignGeometry::PathSample> samplePolyline(const PagePoints& points, std::int64_t count) {
        return DesignGeometry::samplePolyline(points, count);
    }
    static PagePoints packBezierControls(const PagePoints& points) {
        return DesignGeometry::packBezierControls(points);
    }
    static double angleDegrees(QPointF a, QPointF vertex, QPointF b) {
        return DesignGeometry::angleDegrees(a, vertex, b);
    }

private:
    std::unique_ptr<DesignPagePart> page_;
    std::unique_ptr<DesignSelectionPart> selection_;
    std::unique_ptr<DesignToolPart> tools_;
    std::unique_ptr<DesignPropsPart> props_;
};
