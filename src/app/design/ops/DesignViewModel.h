#pragma once
#include "app/design/export/LaserExportManager.h"
#include "app/design/ops/DesignGeometryShorthands.h"
#include "app/design/ops/DesignParts.h"
#include "app/design/ops/DesignModelNames.h"
#include "app/design/ops/DesignPointerHooks.h"
#include "platform/observation/Published.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The design module's state object: one per run, owned by AppViewModel, on
// the main thread. Its own changed() covers the status line; the page, the
// selection and gesture, the tool and the inspector are parts with their own.
// Operations report in statusText and lastToolAction and never fail.

class DesignViewModel : public ObservableObject, public DesignPointerHooks, public DesignGeometryShorthands {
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
    // Puts `page` on screen in place of the current one, as a new page: the
    // old page's selection, drafts, zoom, board, simulation result and
    // property numbers go with it. Sets no status.
    void replacePage(VectorDocument page);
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

    // ===== Pointer gestures =====

    // The artboard's three calls per drag, in page points; a click is a press
    // followed by a release. The model snaps and dispatches by tool.
    void beginDrag(QPointF at);
    void updateDrag(QPointF to);
    void endDrag(QPointF at);

    // ===== Circuit workbench =====

    // Places one part centred near the point and returns it as stored.
    VectorObject placeCircuitComponent(CircuitKind kind, QPointF at);
    // How near a port a wire click lands on it, in page points.
    static constexpr double kPortHitRadius = 10;
    // One click of the wire tool: port A, bends, port B.
    void handleWireClick(QPointF at);

    // ===== Circuit wires and workbench commands =====

    // The nearest port of a part (wires have none) within the radius; the
    // earlier object, then the earlier port, of equally near ones.
    std::optional<WirePortPick> hitTestPort(QPointF near, double radius) const;
    // A wire through the points, selected; nothing below two points.
    void commitWire(const PagePoints& points, const std::optional<WirePortPick>& from, const std::optional<WirePortPick>& to);
    // Puts both ends of every connected wire back on their ports; bends stay.
    void rubberBandConnectedWires();
    // Solves the page in simMode over the stop time shown; the result goes to
    // lastSimResult. A page too big to solve while the window waits runs as a
    // job of simJobs(), with progress and Cancel.
    void runCircuitSimulation();
    // The workbench's long simulations, one job at a time.
    JobQueue& simJobs();
    // Board builds and exports, one at a time: a simulation never waits behind them.
    JobQueue& pcbJobs();
    // One parameter of the selected part; a non-finite value is refused.
    void setSelectedCircuitParam(const QString& key, double value);
    // As typed: a number with an optional ngspice scale suffix ("4.7k",
    // "100n", "1meg"); anything else is refused in the status line.
    void setSelectedCircuitParamText(const QString& key, const QString& text);
    // A wired RC low-pass with a probe, simulated in DC or at 200 Hz.
    void placeWorkbenchRCDemo(bool ac);
    // Supply, resistor, junction, IC and ground wired, a capacitor and a header unwired.
    void placeDemoCircuit();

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

    // ===== Selection and drag sessions =====

    // The topmost object under p: wires and paths along their stroke (closed
    // paths also inside), other objects by their frame grown by 4 pt
    // (rotation ignored).
    std::optional<VectorObject> hitTest(QPointF p) const;
    // Makes sure something is selected before a tool acts; false when nothing could be.
    bool ensureSelection(QPointF p, double expand);
    // Two objects for two-object tools: the two whose centres lie nearest p.
    void ensurePairSelection(QPointF p);
    void beginMoveSession(QPointF p);
    void beginFreeTransformSession(QPointF p);

    // ===== Exact size, labels, guides =====

    // Values beyond the largest page (PageLimits) are refused, the limit named in the status.
    void applyExactSizeFromProps();
    enum class ExactSizeField { x, y, width, height };
    // A typed X, Y, W or H in the page's unit; false, with the refusal in the
    // status, when it lies beyond the largest page.
    bool typeExactSize(ExactSizeField field, double value);
    // A typed stroke width in mm; false, with the refusal in the status,
    // outside 0 to PageLimits::kMaxStrokeMM.
    bool typeStroke(double mm);
    // The sides (star points) the chosen polygon or star tool draws.
    std::int64_t sidesDrawn() const;
    // A typed side count for that tool; false, with the refusal and the
    // range in the status, outside 3 (stars 5) to 1000.
    bool typeSides(double sides);
    void updateScaleBarLength(double lengthMM);
    QString distanceLabel(QPointF a, QPointF b) const;
    QString scaleBarLabel(double lengthMM) const;
    // Without a position: through the middle of the page.
    void addGuideline(GuidelineOrientation orientation, std::optional<double> positionMM = std::nullopt);
    void addGuidelineFromRulerDrag(GuidelineOrientation orientation, QPointF pagePoint);
    // Lines where a moved object's edges or centre meet another object's.
    void refreshDynamicGuides();

    // ===== Arrangement =====

    void alignSelection(std::optional<bool> horizontal, std::optional<bool> vertical);
    void alignSelectionToPageCenter() { alignSelection(true, true); }
    void alignSelected(AlignEdge edge);
    void distributeSelected(bool horizontal);
    void bringSelectionToFront();
    void sendSelectionToBack();
    void duplicateSelection();
    void deleteSelection();

    // ===== Booleans (true outlines of the two lowest selected objects) =====

    void booleanUnionSelection();
    void booleanDifferenceSelection();
    void booleanIntersectSelection();

    // ===== Curves, nodes and reshaping =====

    void convertSelectionToCurves();
    void addGuidelineThroughSelectionCenter();
    // Grid rounding, then a guideline within 1 mm, when snapping is on.
    QPointF snap(QPointF p) const;
    // Gives the object at the index an explicit outline before a point edit;
    // false for an index outside the page.
    bool ensurePathPoints(int index);
    void applyKnife(QPointF c);
    void applyEraser(QPointF c);
    void applyVirtualSegmentDelete(QPointF c);
    void insertPathNode(const QUuid& id, QPointF near);
    void applySmooth();
    void applyRoughen();
    void applyPointWarp(QPointF p, DraxelToolboxTool mode);

    // ===== Fill, outline and callout =====

    void applyFillToSelection(VectorFillKind kind);
    void applyPaintBucketAttributes(QPointF p);
    void applyInteractiveFill(QPointF from, QPointF to);
    void applyInteractiveTransparency(QPointF from, QPointF to);
    void applyStrokeToSelection();
    void commitCallout(QPointF from, QPointF to);
    // Outline width in mm of a path drawn with a curve tool.
    double brushStrokeMM(DraxelToolboxTool tool, const std::optional<PagePoints>& points) const;

    // ===== Effects =====

    void applyDropShadow();
    void applyInnerShadow();
    void applyContour();
    void applyExtrude();
    void applyOffsetClone(const QString& name, double dx, double dy, double opacity);
    void applyBlend();
    void scaleSelection(double factor);

    // ===== Warps and text on a path =====

    void applyPerspectiveSelection(double vanishingPull);
    void applyEnvelopeSelection(double arcAmount = 0.18) { applyEnvelope(arcAmount); }
    void applyEnvelope(double arcAmount);
    void mirrorSelection(bool horizontal);
    // Replaces the selected text by one glyph object per character along the selected path.
    void fitTextToPathSelection();

    // ===== Photos and mesh corners =====

    // A photo object centred on the page at 35 % of its size; a pipe, device
    // or folder is refused.
    void placePhoto(const QUrl& url);
    void vessaraSelection();
    void extractVessaraSelection();
    // The outline a clipped photo is drawn inside: its container's outline as
    // the container is drawn, mapped onto the photo's frame and cut at that
    // frame. Empty for a photo that is not clipped.
    PagePoints vessaraClipOutline(const VectorObject& photo) const;
    void nudgeMeshCorner(int index, double dr = 0.08, double dg = -0.04, double db = 0.06);

    // ===== Gesture engine: pick, nodes, measuring, shape commits, releases =====

    // The pointer's additive-pick key and the object drawn under it: DesignPointerHooks.

    // Pick tools: select at the press, move, scale or rotate while moving.
    // Handles and objects are picked at the pointer; the drag runs from the snapped p.
    void beginPick(QPointF p, bool additive, QPointF pointer);
    void updatePickMove(QPointF p);
    // Ends a pick drag. A finished rotate drag turns the points of point-based
    // objects (frame refitted, rotation back to 0); framed objects keep their rotation.
    void endPick();
    // Shape tool: grab a node within 10 pt, or insert one on the path.
    void beginShapeNode(QPointF p);
    void updateShapeNode(QPointF p);
    void endShapeNode();
    // Smear and smudge: pull the nodes near the brush with a linear falloff.
    void beginSmear(QPointF p);
    void updateSmear(QPointF p);
    void endSmear();
    // Zoom and pan drags read the unsnapped pointer.
    void beginZoomDrag(QPointF p);
    void updateZoomDrag(QPointF raw);
    // A release within 3 pt of the press zooms in by a quarter, up to 8.
    void endZoomDrag(QPointF p);
    void beginPan(QPointF raw);
    void updatePan(QPointF raw);
    void endPan();

    // Measuring and annotation.
    void updateMeasureLabel();
    void updateAngleLabel();
    void commitDimension(QPointF a, QPointF b, DraxelToolboxTool mode);
    void commitAngleClick(QPointF p);
    void placeScaleBar(QPointF p);
    void placeImpact(QPointF p);

    // Shape commits; a gesture below the minimum size adds nothing.
    void commitRect(QPointF from, QPointF to, VectorShapeKind kind, std::int64_t sides);
    void commitTable(QPointF from, QPointF to, std::int64_t rows, std::int64_t cols);
    void commitArrow(QPointF from, QPointF to);
    void commitSmartFill(QPointF from, QPointF to);
    void commitPath(const PagePoints& points, VectorShapeKind kind, const QString& name,
                    std::optional<double> strokeMM = std::nullopt);

    // Releases whose whole behaviour is the tool's.
    // The curve tools' path from the draft and the release point.
    void commitCurveStroke(DraxelToolboxTool tool, QPointF p);
    void commitTwoPointLine(QPointF p);
    // Renames and recolours the basic shape a banner drag has just made.
    void finishBanner(bool created);
    void commitConnector(DraxelToolboxTool tool, QPointF p);
    void applyTransparency(QPointF p);
    void applyEyedropper(QPointF p);
    // Trims the page's art to the rectangle from the first draft point to p.
    void cropTrim(QPointF p);
    // Rewrites lastToolAction only while it is still the tool choice's "select:…".
    void rewritePendingTag(const QString& tag);

    // ===== Shared pure helpers: DesignGeometryShorthands =====

private:
    std::unique_ptr<DesignPagePart> page_;
    std::unique_ptr<DesignSelectionPart> selection_;
    std::unique_ptr<DesignToolPart> tools_;
    std::unique_ptr<DesignPropsPart> props_;
    // Kept between the pointer moves of a drag; each view model its own.
    std::unique_ptr<DesignDragIndex> dragIndex_;

public:
    // ===== Laser export =====

    // "design." followed by the format's extension ("design.dxlx.xml").
    static QString suggestedLaserFileName(LaserExportManager::Format format);
    // Writes the page to the file the caller chose (the screen asks for it)
    // on a worker, then reports "Exported <title> → <file name>" or the
    // writer's error in the status line.
    void exportLaser(LaserExportManager::Format format, const QString& path);
    // Writes at once; a writer's LaserExportError reaches the caller. Sets
    // only the action tag.
    void exportLaserForAudit(LaserExportManager::Format format, const QString& path);

    // ===== Circuit stamp =====

    // The page at pixelScale pixels per point; none when it cannot be made.
    std::optional<QImage> renderCircuitPNG(double pixelScale) const;
    // Adds the page render to the editor's photo as a new image layer.
    bool stampCircuitOntoPhoto(EditorScreen& editor);

    // ===== Compact PCB =====

    // The board of the page's circuit, built last; dropped when the circuit
    // changes, so what shows and what is exported is never an older board.
    Published<std::optional<PCBBoard>> lastPCBBoard{this, std::nullopt};
    // Connections of that board no track could be found for.
    Published<int> lastPCBUnrouted{this, 0};
    // Packs and routes the page's circuit; "PCB packed …" in the status.
    // Blocks until done: for automation and tests; the window uses startCompactPCBBuild.
    PCBBoard buildCompactPCBFromCircuit();
    // True while lastPCBBoard was built of the circuit on the page now.
    bool pcbBoardIsCurrent() const;
    // The same build as a job of pcbJobs() over a snapshot of the page, with
    // progress per routing pass and Cancel. Its board is installed only while
    // the page still holds the objects it was built from; `built` then runs.
    void startCompactPCBBuild(std::function<void()> built = {});
    // The three files of a board export for the name chosen in the save
    // panel ("circuit-board.dxf" suggested): its base (the name less its last
    // extension) with .dxf, .svg and .gtl. The screen asks about replacing
    // every one of them that exists before calling exportPCBAutoCAD.
    static QStringList pcbExportFiles(const QString& chosenPath);
    static QString pcbUnroutedNoteFile(const QString& chosenPath);
    // Writes the last board (built first, in the same job, when there is
    // none) as the three files in a job of pcbJobs() queued behind a running
    // build, whose board it then writes; reports in the status line. A board with
    // connections left unrouted says how many there, and lists them in
    // "<base>-unrouted.txt" beside the files.
    void exportPCBAutoCAD(const QString& chosenPath);
    struct PCBFiles {
        QString dxf, svg, gtl;
    };
    // Builds afresh and writes board.dxf, board.svg and board.gtl into the
    // folder (made with its parents); a failure throws LaserExportError.
    PCBFiles exportPCBForAudit(const QString& folder);

private:
    bool refuseTyped(const QString& refusal);
    // Syncs the inspector when the selection's reference object is not `before` as it was.
    void showSelectionAfterTool(const std::optional<VectorObject>& before);
    void acceptTyped(const QString& name, double value, const QString& unit);
    void installSimResult(CircuitSimResult result);
    void installPCB(const CircuitPCBBuilder::CompactBoard& built, const std::vector<VectorObject>& from);
    // Clears the last board once the page's circuit differs from the one it was built of.
    void dropOutdatedPCB();
    // The circuit objects lastPCBBoard was built of.
    std::vector<VectorObject> pcbCircuit_;
    // The pins lastPCBBoard left unreached, "R8.A not joined to R7.B".
    QStringList lastPCBOpen_;
    std::unique_ptr<JobQueue> simJobs_;
    std::unique_ptr<JobQueue> pcbJobs_;
    std::uint64_t laserExportGeneration_ = 0;
};
