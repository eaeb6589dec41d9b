#pragma once
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/core/AppModule.h"
#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/editor/session/ImageDocument.h"
#include "app/editor/session/EditorFields.h"
#include "app/editor/session/EditorHistory.h"
#include "app/editor/session/EditorPart.h"
#include "app/editor/session/EditorSessionNames.h"
#include "app/editor/session/EditorWorkState.h"
#include "app/editor/figures/FigureStrokeModel.h"
#include "app/editor/layers/StudioLayers.h"
#include "app/editor/text/TextLayerActions.h"
#include "app/editor/frames/FrameTextRenderer.h"
#include "app/editor/session/PreviewScheduler.h"
#include "platform/imaging/Geometry.h"
#include "platform/observation/Published.h"
#include "platform/tasks/WorkExecutor.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The photo editor's state object: one per run, owned by EditorScreen, on the
// main thread. Every editor view, menu command and automation step drives it.
// Operations report their outcome in statusText and return nothing unless
// noted. The session's own groups live in ImageEditorViewModel+<Group>.cpp
// files; feature operations live in their folders' <Feature>Operations.h.
// Decoding, preview renders, exports and project saves run through the work
// executor; their results are installed here only while still current.
class ImageEditorViewModel : public ObservableObject {
    Q_OBJECT
public:
    explicit ImageEditorViewModel(QObject* parent = nullptr);
    // Tests pass a ManualClock to drive the preview debounce.
    explicit ImageEditorViewModel(Clock& clock, QObject* parent = nullptr);
    // Tests pass a ManualWorkExecutor to decide when background work finishes.
    ImageEditorViewModel(Clock& clock, WorkExecutor& executor, QObject* parent = nullptr);
    ~ImageEditorViewModel() override;

    // ===== Document, preview and status =====

    // The open photo; a photo is open exactly when this is set. Every write notifies.
    Published<ImageDocumentRef> document{this, nullptr};
    // The committed working image (the photo's current pixels).
    Published<OptionalImage> workingCIImage{this};
    // The rendered preview bitmap the canvas shows.
    Published<OptionalBitmap> previewImage{this};
    // True while a photo opens, a preview render runs or a long operation runs.
    Published<bool> isProcessing{this, false};
    Published<QString> statusText{this, QString()};
    // The project package last saved or opened while the open photo is that
    // project's own; Save Project and the autosave write here. Installing
    // another photo or closing it ends the link.
    Published<std::optional<QUrl>> currentProjectURL{this, std::nullopt};
    // 0 "Diagonal hatch", 1 "Checker", 2 "Solid dark".
    Published<int> canvasBackgroundPatternIndex{this, 0};
    // While a photo opens: its reduced decode (ARGB32 premultiplied), shown
    // until the full decode is installed, and the size that one will have.
    Published<OptionalBitmap> firstSightImage{this};
    Published<QSize> firstSightPixelSize{this, QSize()};
    // Folder and file name of the photo last asked for, for previous/next browsing.
    Published<std::optional<QUrl>> folderBrowseDirectory{this, std::nullopt};
    Published<std::optional<QString>> folderBrowseFileName{this, std::nullopt};

    // ===== History =====

    Published<bool> canUndo{this, false};
    Published<bool> canRedo{this, false};

    // ===== Adjustments, masks, looks and frames =====

    // The live adjustments. A change is copied into the open document and
    // schedules a debounced preview render.
    PublishedWithEffect<ColorAdjustments> adjustments;
    Published<OptionalBitmap> frameLivePreviewImage{this};

    // ===== Parts: the rest of the editor's state, each observed on its own =====
    // Held by pointer so this header only names them: a file that reads a
    // part's fields includes that part's header (a brush change then
    // rebuilds only what uses the brush).

    BrushPart& brush();
    const BrushPart& brush() const;
    SelectionPart& selection();
    const SelectionPart& selection() const;
    MasksPart& masks();
    const MasksPart& masks() const;
    LayersPart& layers();
    const LayersPart& layers() const;
    TextPart& text();
    const TextPart& text() const;
    FiguresPart& figures();
    const FiguresPart& figures() const;
    CropPart& crop();
    const CropPart& crop() const;
    ToolsPart& tools();
    const ToolsPart& tools() const;
    VisionPart& vision();
    const VisionPart& vision() const;
    EffectsPart& effects();
    const EffectsPart& effects() const;
    LooksPart& looks();
    const LooksPart& looks() const;
    // Every part, for views that show them all (the canvas).
    std::vector<EditorPart*> parts();

    // ===== Engines =====

    // The adjustment pipeline used by the preview and every output.
    const ImageProcessingManager processor;
    // Frames, the quick text and text layers burnt into the photo.
    const FrameTextRenderer frameText;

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

    // Opens the file as the new document. Decoding runs on a worker while the
    // status reads "Opening <name>…"; then the photo is installed (status
    // "Opened <name>") or the current document stays (status "Could not open
    // <name>"). False when the open has already failed by the time this
    // returns; true when it succeeded or is still running. `whenDone` gets
    // the outcome, unless a later open, a new document or a close took over
    // first (the later one wins; this one is then dropped without a call).
    bool openImage(const QUrl& at, std::function<void(bool opened)> whenDone = {});
    // True while an open is decoding.
    bool isOpening() const { return isOpening_; }
    // The open photo's file now lives at `url`.
    void applyRenamedFileURL(const QUrl& url);
    void cycleCanvasBackgroundPattern();
    // Installs a document and resets every per-photo state; renders the preview.
    // `prepared`, when not empty, holds the document's image in tiles already
    // (made on a worker), so nothing is rendered here.
    void replaceDocument(const ImageDocumentRef& newDocument, bool resetHistory,
                         const imaging::TiledImage& prepared = {});
    // A new document of one plain colour (white, else black).
    void createBlankCanvas(double width = 1920, double height = 1080, bool fillWhite = true);
    // Closes the photo and leaves the editor empty.
    void clearDocument();

    using WorkToken = EditorWorkToken;
    WorkToken currentWorkToken() const;
    // Still the same document (another photo, a close or a restore ends it).
    bool isSameDocument(const WorkToken& token) const;
    // Same document and no pixel commit, undo or redo since.
    bool isUnchanged(const WorkToken& token) const;

    // ===== Unsaved edits (ImageEditorViewModel+SavedState.cpp) =====

    // True when the open photo holds edits that are in no file: pixels,
    // adjustments, masks, layers or figures changed since it was opened or
    // last written (an export, a save in place, a project save).
    bool hasUnsavedEdits() const;
    // The open photo's state as it is now is in a file.
    void markEditsSaved();
    using SavedEditState = EditorSavedState;
    SavedEditState currentEditState() const;
    // `state`, taken when a write started, is in a file now.
    void markEditsSaved(const SavedEditState& state) { savedEditState_ = state; }
    // A flat file holds the photo as `state` showed it, its layers drawn in.
    void markLookSaved(const SavedEditState& state) { savedLook_ = state; }
    // True while the photo still looks as a flat file written of it shows it
    // (its layers unsaved as layers only).
    bool lookIsInAFile() const { return hasDocument() && savedLook_ && *savedLook_ == currentEditState(); }

    // ===== The project link (editor/project writes it) =====

    // Makes the package at `url` the current project of the document `documentID`.
    void linkProject(const QUrl& url, const QUuid& documentID);
    // Remembers what a restore left out, for the saves of `documentID`.
    void keepProjectItems(const ProjectKeptItems& kept, const QUuid& documentID);
    // What a restore of `documentID` left out, for its saves to carry over; none when nothing.
    std::shared_ptr<const ProjectKeptItems> keptProjectItems(const QUuid& documentID) const;

    // ===== Preview (ImageEditorViewModel+Preview.cpp) =====

    // The image every edit starts from: the working image, else the document's.
    std::optional<imaging::Image> currentSourceImage() const;
    // Renders 40 ms after the last of a burst of calls.
    void schedulePreviewUpdate();
    // Renders now.
    void renderPreviewImmediately();
    // A transform edit's copy of `source` scaled by `scale`, in 8 bits, kept
    // while the edit lasts (forDrag: the smaller copy a handle drag previews
    // at); none when the kept one is of another source or scale.
    std::optional<imaging::Image> keptTransformPreviewSource(const imaging::Image& source, double scale,
                                                             bool forDrag) const;
    // Keeps a scaled copy made on a worker, as transformPreviewSource would have.
    void keepTransformPreviewSource(const imaging::Image& source, double scale, bool forDrag,
                                    const imaging::TiledImage& tiles);
    // Lets go of both scaled copies.
    void dropTransformPreviewSources();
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
    // renderedCIImage() without the live figures: what bakes commit, so the
    // figures stay live instead of ending up in the pixels twice.
    std::optional<imaging::Image> renderedCIImageWithoutFigures() const;
    quint64 renderGeneration() const { return preview_.generation(); }
    bool hasPendingPreviewUpdate() const { return preview_.hasPending(); }
    // True while a preview render runs on a worker.
    bool isRenderingPreview() const { return previewInFlight_; }
    // Replaces the clock of the preview debounce (drops a pending render).
    void setClock(Clock& clock);

    // ===== Background work =====

    // What background work and delays run through (views that render for the
    // editor use the same ones, so tests drive them alike).
    WorkExecutor& workExecutor() const { return *executor_; }
    Clock& clock() const { return preview_.clock(); }
    // Jobs started and not yet delivered (opens, renders, exports, saves).
    bool hasWorkInFlight() const { return workInFlight_ > 0; }
    // For automation runs and benchmarks only: runs the event loop until
    // every job started here has delivered its result.
    void waitUntilIdle();
    // Runs `job` through the executor; its delivery runs here while this
    // object lives (the operations of the feature folders start theirs here).
    void startWork(WorkExecutor::Job job);
    // Full-size commits: one job at a time, in order, with progress and cancel (CommitJobs.h).
    JobQueue& jobs() const { return *jobs_; }

    // ===== History (ImageEditorViewModel+History.cpp) =====

    // The one commit of a new working image. `changedRegion`, when given, is
    // where the new image can differ from the current one (a brush dab's box);
    // storage outside it is shared with the previous version.
    void replaceWorkingImage(const imaging::Image& image, bool pushUndo = true,
                             std::optional<imaging::Rect> changedRegion = std::nullopt);
    // Records the current image as one undo step without changing it (the start
    // of a brush stroke, whose dabs then commit without steps of their own).
    void pushImageUndoStep();
    // The commit of tiles already materialised (a worker's result).
    void commitTiles(const imaging::TiledImage& tiles, bool pushUndo);
    // Keeps the layers' places with the newest pixel undo step, so undoing
    // it puts them back as well (the canvas expansion moves them).
    void attachPlacementToLastImageStep(std::shared_ptr<const LayerPlacement> placement);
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

private:
    void onAdjustmentsChanged(const ColorAdjustments& oldValue, const ColorAdjustments& newValue);
    void setWorking(const std::optional<imaging::Image>& image, const imaging::TiledImage& tiles);
    void restoreAdjustmentsFromHistory(const ColorAdjustments& value);
    void resetPerPhotoState(EditorPart::PhotoChange change);
    struct RenderedPreview;
    // firstPreview: the new photo's preview with the default adjustments and
    // no masks, already rendered (by the open's worker); else it renders now.
    void installDocument(const ImageDocumentRef& newDocument, const imaging::TiledImage& tiles, bool resetHistory,
                         const RenderedPreview* firstPreview = nullptr);
    // The working image scaled to a preview size, kept in 8 bits while a
    // transform session moves its handles over it.
    struct PreviewProxy {
        imaging::Image source;
        double scale = 0;
        imaging::TiledImage tiles;
    };
    // Any thread: the preview bitmap of `source` (ARGB32 premultiplied),
    // rendered into `reuse`'s memory when nobody else holds it.
    static std::optional<QImage> renderPreviewBitmap(const ImageProcessingManager& processor,
                                                     const imaging::Image& source, const ColorAdjustments& with,
                                                     const std::optional<imaging::Image>& mask, double limit,
                                                     QImage reuse = QImage());
    static imaging::Image adjustedWithMask(const ImageProcessingManager& processor, const imaging::Image& source,
                                           const ColorAdjustments& with, const std::optional<imaging::Image>& mask);
    // A worker's preview result.
    struct RenderedPreview {
        std::optional<QImage> bitmap;
    };
    void startPreviewRender(const imaging::Image& source, quint64 generation);
    // Shows a render's bitmap, or says that the render failed.
    void showRenderedPreview(const std::optional<QImage>& bitmap);
    // A pending open gives way to whatever replaces or closes the document.
    void dropPendingOpen();
    // References to everything of the open photo's pixels, to be let go of
    // on a worker (releaseOnWorker) once the editor itself has dropped them.
    std::shared_ptr<void> holdOutgoingPhoto() const;
    void releaseOnWorker(std::shared_ptr<void> held);
    bool undoLayerStroke();
    // One step of undo or redo: the newest entry of `from` becomes current, the current state goes onto `to`.
    void stepPixelHistory(std::vector<PixelHistoryEntry>& from, std::vector<PixelHistoryEntry>& to);
    void stepAdjustmentHistory(std::vector<ColorAdjustments>& from, std::vector<ColorAdjustments>& to);
    // Called whenever the open photo changes: only the photo a project was
    // saved or opened with keeps that project current.
    void endProjectLinkUnlessOwnedBy(const ImageDocumentRef& newDocument);

    std::unique_ptr<BrushPart> brush_;
    std::unique_ptr<SelectionPart> selection_;
    std::unique_ptr<MasksPart> masks_;
    std::unique_ptr<LayersPart> layers_;
    std::unique_ptr<TextPart> text_;
    std::unique_ptr<FiguresPart> figures_;
    std::unique_ptr<CropPart> crop_;
    std::unique_ptr<ToolsPart> tools_;
    std::unique_ptr<VisionPart> vision_;
    std::unique_ptr<EffectsPart> effects_;
    std::unique_ptr<LooksPart> looks_;
    PreviewScheduler preview_;
    WorkExecutor* executor_;
    int workInFlight_ = 0;
    // Moves on with every open asked for and every installed or closed
    // document: an open installs its photo only while it still holds.
    quint64 documentRequests_ = 0;
    bool isOpening_ = false;
    // The pending open's status line, and what the status read before it.
    QString openingStatus_;
    QString statusBeforeOpening_;
    // One preview render at a time; a render asked for meanwhile starts,
    // with the newest state, when the running one ends.
    bool previewInFlight_ = false;
    bool previewRerunWanted_ = false;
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
    // What that restore could not load, for every later save of the project
    // to carry over (only while its document is the open one).
    std::shared_ptr<const ProjectKeptItems> projectKept_;
    QUuid projectKeptDocumentID_;

    // What the open photo looked like when it was last in a file.
    std::optional<SavedEditState> savedEditState_;
    std::optional<SavedEditState> savedLook_;

    // The working image at the preview's size, while a transform session lasts.
    std::optional<PreviewProxy> transformProxy_;
    // The preview bitmap before the current one, rendered into again when
    // nobody holds it any more (no fresh mapping per slider step).
    QImage previewSpare_;
    // The working image at the smaller size a handle drag previews at.
    std::optional<PreviewProxy> dragProxy_;
    // Last: destroyed first, so no job result arrives into a part being torn down.
    std::unique_ptr<JobQueue> jobs_;
};
