#pragma once
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/brush/StudioBrushEngine.h"
#include "app/editor/vision/VisionOCRManager.h"
#include "app/core/AppModule.h"
#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/editor/session/ImageDocument.h"
#include "app/editor/brush/PaintToolModels.h"
#include "app/core/RGBAColor.h"
#include "app/editor/text/TextOverlaySettings.h"
#include "app/editor/session/EditorFields.h"
#include "app/editor/session/EditorHistory.h"
#include "app/editor/figures/FigureStrokeModel.h"
#include "app/editor/session/PreviewScheduler.h"
#include "app/editor/layers/StudioLayers.h"
#include "app/editor/text/TextLayerActions.h"
#include "platform/imaging/Geometry.h"
#include "platform/observation/Published.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <vector>

class Clock;
struct OpenedLegacyProject;
struct OpenedProjectPackage;

// The bytes of an image layer's PNG file taken before a brush stroke on it.
struct LayerBrushSnapshot {
    QUuid id;
    QByteArray data;
    friend bool operator==(const LayerBrushSnapshot&, const LayerBrushSnapshot&) = default;
};

// The photo editor's state object: one per run, owned by AppViewModel, on the
// main thread. Every editor view, menu command and automation step drives it.
// Operations report their outcome in statusText and return nothing unless
// noted. Operation groups live in ImageEditorViewModel+<Group>.cpp files.
class ImageEditorViewModel : public ObservableObject {
    Q_OBJECT
public:
    explicit ImageEditorViewModel(QObject* parent = nullptr);
    // Tests pass a ManualClock to drive the preview debounce.
    explicit ImageEditorViewModel(Clock& clock, QObject* parent = nullptr);
    ~ImageEditorViewModel() override;

    // ===== Document, preview and status =====

    // The open photo; a photo is open exactly when this is set. Every write notifies.
    Published<ImageDocumentRef> document{this, nullptr};
    // The committed working image (the photo's current pixels).
    Published<OptionalImage> workingCIImage{this};
    // The rendered preview bitmap the canvas shows.
    Published<OptionalBitmap> previewImage{this};
    // True while a preview render or a long operation runs.
    Published<bool> isProcessing{this, false};
    Published<QString> statusText{this, QString()};
    // The project package last saved or opened while the open photo is that
    // project's own; Save Project and the autosave write here. Installing
    // another photo or closing it ends the link.
    Published<std::optional<QUrl>> currentProjectURL{this, std::nullopt};
    // 0 "Diagonal hatch", 1 "Checker", 2 "Solid dark".
    Published<int> canvasBackgroundPatternIndex{this, 0};
    // Folder and file name of the photo last asked for, for previous/next browsing.
    Published<std::optional<QUrl>> folderBrowseDirectory{this, std::nullopt};
    Published<std::optional<QString>> folderBrowseFileName{this, std::nullopt};

    // ===== History =====

    Published<bool> canUndo{this, false};
    Published<bool> canRedo{this, false};
    // Snapshot of the image layer painted by the current or last stroke; undone first.
    Published<std::optional<LayerBrushSnapshot>> layerBrushUndo{this, std::nullopt};

    // ===== Adjustments, masks, looks and frames =====

    // The live adjustments. A change is copied into the open document and
    // schedules a debounced preview render.
    PublishedWithEffect<ColorAdjustments> adjustments;
    Published<OptionalImage> filmMaskCIImage{this};
    Published<OptionalImage> colorMaskCIImage{this};
    Published<bool> filmMaskEnabled{this, false};
    Published<bool> colorMaskEnabled{this, false};
    Published<bool> showBrushMask{this, false};
    Published<OptionalBitmap> frameLivePreviewImage{this};
    Published<TextOverlaySettings> textOverlay{this, TextOverlaySettings{}};

    // ===== Brush and retouch settings =====

    Published<EditorBrushTool> selectedBrush{this, EditorBrushTool::healingAI};
    Published<std::optional<StudioTool>> activeStudioEffect{this, std::nullopt};
    Published<double> brushRadius{this, 28.0};
    Published<double> brushHardness{this, 100.0};
    Published<double> brushStrength{this, 100.0};
    Published<bool> brushSubtractMode{this, false};
    Published<AdjustColorBrushMode> adjustColorMode{this, AdjustColorBrushMode::brighten};
    Published<bool> symmetryPaintX{this, false};
    Published<bool> symmetryPaintY{this, false};
    Published<bool> isBrushStrokeActive{this, false};
    Published<std::optional<QPointF>> brushStrokeLastPoint{this, std::nullopt};
    Published<bool> paintBucketConsumed{this, false};
    Published<double> bloomLevel{this, 50.0};
    Published<double> bloomBlur{this, 50.0};
    Published<double> bloomContrast{this, 50.0};
    Published<double> mixerWet{this, 50.0};
    Published<double> mixerMix{this, 50.0};
    Published<double> mixerLoad{this, 70.0};
    Published<std::optional<QPointF>> cloneSourcePoint{this, std::nullopt};
    Published<bool> cloneAligned{this, true};
    Published<std::optional<QPointF>> cloneStrokeOffset{this, std::nullopt};
    Published<QPointF> cloneSampleOffset{this, QPointF(-56, 0)};
    Published<double> paintBucketTolerance{this, 50.0};
    Published<bool> paintBucketContiguous{this, true};
    Published<bool> paintBucketAntiAlias{this, true};
    Published<int> scatterStamp{this, 6};  // position in the stamp shapes: heart
    Published<int> scatterShapeIndex{this, 0};
    Published<double> scatterStrength{this, 100.0};
    Published<double> scatterAspect{this, 0.0};
    Published<double> scatterColorRange{this, 30.0};
    Published<double> drawStrength{this, 50.0};
    Published<double> drawAspect{this, 0.0};
    Published<double> drawAngle{this, 0.0};
    Published<int> drawTipIndex{this, 0};
    // Colour of brushes, fills, selection strokes and gradients.
    Published<RGBAColor> paintColor{this, RGBAColor{1, 0.2, 0.2, 1}};
    Published<double> paintOpacity{this, 1.0};
    Published<PaintBlendMode> paintBlendMode{this, PaintBlendMode::normal};
    Published<double> paintTipRotate{this, 0.0};
    Published<bool> showPaintColorPicker{this, false};
    Published<bool> showPaintPatternPicker{this, false};
    Published<bool> showPaintMulticolorPicker{this, false};
    Published<bool> showPaintGradientPicker{this, false};
    Published<bool> showPaintTipPicker{this, false};

    // ===== Selection =====

    // Normalized (top-left origin) bounds of the selection; none = no selection.
    Published<std::optional<QRectF>> selectionNormalized{this, std::nullopt};
    Published<MarqueeSelectionShape> selectionShape{this, MarqueeSelectionShape::rectangular};
    Published<double> selectionFeather{this, 0.0};
    Published<OptionalImage> selectionMaskCIImage{this};
    Published<bool> isQuickMaskMode{this, false};
    Published<std::optional<QPointF>> marqueeDragStartNorm{this, std::nullopt};
    Published<double> magicWandTolerance{this, 50.0};
    Published<bool> magicWandContiguous{this, true};
    Published<bool> magicWandAntiAlias{this, true};
    Published<std::optional<QPointF>> gradientDragStartPixel{this, std::nullopt};
    Published<std::optional<QPointF>> gradientDragEndPixel{this, std::nullopt};
    Published<GradientFillStyle> gradientFillStyle{this, GradientFillStyle::linear};

    // ===== Crop, straighten and magnifier =====

    Published<bool> isCropping{this, false};
    Published<QRectF> cropNormalized{this, QRectF(0.1, 0.1, 0.8, 0.8)};
    Published<double> cropAspectWidth{this, 1.0};
    Published<double> cropAspectHeight{this, 1.0};
    Published<bool> showStraightenSheet{this, false};
    Published<double> straightenDraftDegrees{this, 0.0};
    Published<double> straightenDegrees{this, 0.0};
    Published<double> magnifierZoom{this, 2.0};
    Published<double> magnifierDiameter{this, 220.0};

    // ===== Text recognition =====

    Published<bool> isRunningOCR{this, false};
    Published<std::vector<OCRLineResult>> ocrLines{this, {}};
    Published<bool> showOCREditSheet{this, false};
    Published<std::optional<OCRLineResult>> selectedOCRLine{this, std::nullopt};
    Published<QString> ocrReplacementText{this, QString()};

    // ===== Cut-out =====

    // The last cut-out result; kept across photos so it can be pasted onto another.
    Published<OptionalImage> lastCutOutImage{this};
    Published<bool> removeBackgroundUseSolidFill{this, false};
    Published<RGBAColor> removeBackgroundFillColor{this, RGBAColor{0, 0.85, 0.35, 1}};

    // ===== Layers =====

    Published<std::vector<CanvasTextLayer>> textLayers{this, {}};
    // A copy of the text layer being edited; writes are kept in step with textLayers.
    PublishedWithEffect<std::optional<CanvasTextLayer>> activeTextLayer;
    Published<bool> textLayerSelected{this, false};
    Published<std::vector<CanvasImageLayer>> imageLayers{this, {}};
    Published<std::optional<QUuid>> activeImageLayerID{this, std::nullopt};
    Published<QSet<QUuid>> selectedLayerIDs{this, {}};
    // The live figures, drawn in list order (the last on top), and the selected one.
    Published<std::vector<CanvasFigureStroke>> figureStrokes{this, {}};
    Published<std::optional<QUuid>> activeFigureStrokeID{this, std::nullopt};
    Published<FigureDrawTool> figureTool{this, FigureDrawTool::select};
    // The figure being dragged out, drawn live by the canvas.
    Published<std::optional<CanvasFigureStroke>> previewFigure{this, std::nullopt};
    Published<RGBAColor> figureStrokeColor{this, RGBAColor{1, 1, 1, 1}};
    Published<double> figureStrokeWidth{this, 4.0};
    Published<double> figureOutlineWidth{this, 1.0};
    Published<bool> figureStrokeDash{this, false};

    // ===== Favourites and macros =====

    Published<QStringList> favoriteNames{this, {}};
    Published<QStringList> macroNames{this, {}};
    Published<QStringList> pendingMacroSteps{this, {}};

    // ===== Engines =====

    // The adjustment pipeline used by the preview and every output.
    const ImageProcessingManager processor;

    // ===== Derived values =====

    bool hasImage() const { return document.get() != nullptr; }
    bool hasDocument() const { return hasImage(); }
    // The document's name, or "No Image".
    QString fileName() const;
    // Pixel size of the working image, else of the document's image, else zero.
    QSizeF imagePixelSize() const;
    // The three canvas background names, in index order.
    static const QStringList& canvasBackgroundNames();

    // ===== Opening, naming and closing (ImageEditorViewModel+Document.cpp) =====

    // Opens the file as the new document; false (status "Could not open …") when
    // it cannot be read, and the current document stays.
    bool openImage(const QUrl& at);
    // The open photo's file now lives at `url`.
    void applyRenamedFileURL(const QUrl& url);
    void cycleCanvasBackgroundPattern();
    // Installs a document and resets every per-photo state; renders the preview.
    void replaceDocument(const ImageDocumentRef& newDocument, bool resetHistory);
    // A new document of one plain colour (white, else black).
    void createBlankCanvas(double width = 1920, double height = 1080, bool fillWhite = true);
    // Closes the photo and leaves the editor empty.
    void clearDocument();
    // Opens the file `delta` places away in the folder of the current photo.
    bool navigateSiblingPhoto(int delta);
    void previousPhoto();
    void nextPhoto();
    // The image files directly inside `folder`, in file-browser order.
    static QList<QUrl> imageFiles(const QUrl& folder);
    // Lower-case file extensions that sibling browsing lists.
    static const QSet<QString>& imageExtensions();

    // Identifies the photo state an asynchronous job started from. Results of
    // jobs whose token is no longer current must be dropped.
    struct WorkToken {
        QUuid documentID;
        quint64 documentGeneration = 0;
        quint64 pixelGeneration = 0;
    };
    WorkToken currentWorkToken() const;
    // Still the same document (another photo, a close or a restore ends it).
    bool isSameDocument(const WorkToken& token) const;
    // Same document and no pixel commit, undo or redo since.
    bool isUnchanged(const WorkToken& token) const;

    // ===== Preview (ImageEditorViewModel+Preview.cpp) =====

    // The image every edit starts from: the working image, else the document's.
    std::optional<imaging::Image> currentSourceImage() const;
    // Renders 40 ms after the last of a burst of calls.
    void schedulePreviewUpdate();
    // Renders now.
    void renderPreviewImmediately();
    // The full-resolution result: the working image through the adjustments
    // (within the adjustment masks when any exist).
    std::optional<imaging::Image> renderedCIImage() const;
    // The pristine photo rendered for the compare view (long edge at most 4096).
    OptionalBitmap pristinePreviewImage() const;
    // Long edge of the preview: 1024 + 3072 × the preview-quality setting.
    static double previewLongEdgeLimit();
    // Both adjustment masks combined (per channel maximum), or none.
    std::optional<imaging::Image> activeAdjustmentMaskCIImage() const;
    // The adjustments applied to `source`, limited to the combined mask.
    imaging::Image renderAdjustedWithMasks(const imaging::Image& source, const ColorAdjustments& with) const;
    quint64 renderGeneration() const { return preview_.generation(); }
    bool hasPendingPreviewUpdate() const { return preview_.hasPending(); }
    // Replaces the clock of the preview debounce (drops a pending render).
    void setClock(Clock& clock) { preview_.setClock(clock); }

    // ===== History (ImageEditorViewModel+History.cpp) =====

    // The one commit of a new working image. `changedRegion`, when given, is
    // where the new image can differ from the current one (a brush dab's box);
    // storage outside it is shared with the previous version.
    void replaceWorkingImage(const imaging::Image& image, bool pushUndo = true,
                             std::optional<imaging::Rect> changedRegion = std::nullopt);
    // Records the current image as one undo step without changing it (the start
    // of a brush stroke, whose dabs then commit without steps of their own).
    void pushImageUndoStep();
    // For commits that do not bake the live adjustments in but reset them
    // (effects, dabs, turns…): keeps them with the commit's undo step, then
    // resets them to the defaults without an adjustment step.
    void resetAdjustmentsAfterCommit();
    void undo();
    void redo();
    void revertToPristine();
    // Bakes the live adjustments into the pixels.
    void commitToolApply(const QString& name);
    // Records the adjustments before a discrete adjustment operation.
    void pushAdjustmentHistory();
    void clearHistory();
    void updateHistoryFlags();
    const EditorHistory& history() const { return history_; }
    // Most bytes of tile storage the pixel history may hold (by default a
    // quarter of the machine's memory, at least 1 GiB): whole-photo edits copy
    // every tile, so the step cap alone could exhaust memory on large photos.
    std::size_t historyMemoryBudget() const { return historyMemoryBudget_; }
    void setHistoryMemoryBudget(std::size_t bytes) { historyMemoryBudget_ = bytes; }
    // The shared-tile storage behind workingCIImage.
    const imaging::TiledImage& workingTiles() const { return workingTiles_; }
    bool isRestoringHistory() const { return isRestoringHistory_; }

    // ===== Painting and tools on the canvas (ImageEditorViewModel+CanvasTools.cpp) =====
    // Positions are image pixels, origin bottom left. These are the entry
    // points the canvas calls; the brush engine and the tool operations fill
    // them in. Until then they act only where noted and report no success.

    // Opens one stroke (nothing when one is open): its dabs are one undo step.
    void beginBrushStroke();
    // One dab of the tool in force.
    void applyBrush(QPointF at);
    // Closes the stroke; may be called when none is open.
    void endBrushStroke();
    // Takes the paint colour from the photo's pixel at `at`.
    void samplePaintColor(QPointF at);
    // Moves the selected pixels by fractions of the image size (dy downward).
    void contentAwareMoveSelection(double dxNorm, double dyNorm);
    // Selects the main subject of the photo; the outcome arrives in statusText.
    void selectSubjectObject();
    // Fills a gradient between two pixels; clears the gradient drag pixels.
    void applyGradientFill(QPointF from, QPointF to, GradientFillStyle style);
    // Empties the layer selection.
    void clearLayerSelection();
    // Inserts `nearNormalized` into the figure's segment nearest to it and
    // makes the figure the selected one.
    void addBendPoint(const QUuid& on, QPointF nearNormalized);

    // ===== Text layers =====

    // Copies the live text (textOverlay) into the active text layer, when there is one.
    void syncLiveTextFromOverlay();

    // ===== Tool entry points (ImageEditorViewModel+ToolEntry.cpp) =====

    // Quick-mask editing on, with a mask seeded from the selection (else all black).
    void enterQuickMask();
    // The one-click perspective crop of the Perspective Crop tool.
    void applyPerspectiveCropLite();
    // Save panel, then the rendered image written in that type ("image/png", …) and quality.
    void exportCurrentImage(const QString& contentType = QStringLiteral("image/png"), double quality = 0.92);

    // ===== Projects (ImageEditorViewModel+Project.cpp) =====

    // Save Project: writes the current project without asking, else asks for
    // a package name. Status "Project saved → <name>"; a failure is shown in a
    // modal alert and leaves any earlier package at that place as it was.
    void saveProject();
    // Writes the open document as a project package at `to` and, when that is
    // a "*.zantprj" package, makes it the current project. Throws
    // ProjectSaveError ("No image to save in project" when nothing is open).
    void saveProject(const QUrl& to);
    // Open Project: asks for a project and opens it ("Project opened → <name>").
    void openProject();
    // Opens a package folder, its "project.json" or a legacy single-file
    // project. False, with the status set, when nothing was restored; the
    // editor is then as it was.
    bool openProject(const QUrl& at);

private:
    void onAdjustmentsChanged(const ColorAdjustments& oldValue, const ColorAdjustments& newValue);
    void onActiveTextLayerChanged(const std::optional<CanvasTextLayer>& newValue);
    void setWorking(const std::optional<imaging::Image>& image, const imaging::TiledImage& tiles);
    void restoreAdjustmentsFromHistory(const ColorAdjustments& value);
    void resetPerPhotoState();
    void installDocument(const ImageDocumentRef& newDocument, const imaging::TiledImage& tiles, bool resetHistory);
    std::optional<QImage> renderPreviewBitmap(const imaging::Image& source, const ColorAdjustments& with,
                                              double limit);
    bool undoLayerStroke();
    // One step of undo or redo: the newest entry of `from` becomes current, the current state goes onto `to`.
    void stepPixelHistory(std::vector<PixelHistoryEntry>& from, std::vector<PixelHistoryEntry>& to);
    void stepAdjustmentHistory(std::vector<ColorAdjustments>& from, std::vector<ColorAdjustments>& to);
    void commitTiles(const imaging::TiledImage& tiles, bool pushUndo,
                     const std::optional<imaging::Rect>& changedRegion = std::nullopt);
    void updatePreviewProxy(const imaging::Image& previous, const imaging::Image& next, const imaging::Rect& changed);
    bool restoreProjectPackage(const OpenedProjectPackage& package);
    bool restoreLegacyProject(const OpenedLegacyProject& project);
    // Called whenever the open photo changes: only the photo a project was
    // saved or opened with keeps that project current.
    void endProjectLinkUnlessOwnedBy(const ImageDocumentRef& newDocument);

    PreviewScheduler preview_;
    EditorHistory history_;
    bool isRestoringHistory_ = false;
    std::size_t historyMemoryBudget_;
    // The shared-tile storage behind workingCIImage (empty when not materialised).
    imaging::TiledImage workingTiles_;
    // The tiles of the document's pristine image, when it was installed from them.
    imaging::TiledImage pristineTiles_;
    // Moves on with every installed or closed document and every pixel change.
    quint64 documentGeneration_ = 0;
    quint64 pixelGeneration_ = 0;
    // The document that currentProjectURL belongs to.
    QUuid projectDocumentID_;
    // What the last project restore left out, kept for Open Project's status.
    QString projectRestoreNotes_;

    // The working image scaled to the preview size, reused while only the
    // adjustments change.
    struct PreviewProxy {
        imaging::Image source;
        double scale = 0;
        imaging::TiledImage tiles;
    };
    mutable std::optional<PreviewProxy> previewProxy_;
};
