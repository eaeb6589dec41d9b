#pragma once
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/core/AppModule.h"
#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/editor/session/ImageDocument.h"
#include "app/editor/session/EditorFields.h"
#include "app/editor/session/EditorHistory.h"
#include "app/editor/session/EditorPart.h"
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

class Clock;
class BrushPart;
class SelectionPart;
class MasksPart;
class LayersPart;
class TextPart;
class FiguresPart;
class CropPart;
class ToolsPart;
class VisionPart;
class EffectsPart;
class LooksPart;
enum class CropAspectPreset;
enum class FilterPreset;
enum class TransformEditKind;
struct BrushDabResult;
struct OpenedLegacyProject;
struct OpenedProjectPackage;
struct ProjectKeptItems;

// The photo editor's state object: one per run, owned by AppViewModel, on the
// main thread. Every editor view, menu command and automation step drives it.
// Operations report their outcome in statusText and return nothing unless
// noted. Operation groups live in ImageEditorViewModel+<Group>.cpp files.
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

    // ===== Unsaved edits (ImageEditorViewModel+SavedState.cpp) =====

    // True when the open photo holds edits that are in no file: pixels,
    // adjustments, masks, layers or figures changed since it was opened or
    // last written (an export, a save in place, a project save).
    bool hasUnsavedEdits() const;
    // The open photo's state as it is now is in a file.
    void markEditsSaved();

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
    // renderedCIImage() without the live figures: what bakes commit, so the
    // figures stay live instead of ending up in the pixels twice.
    std::optional<imaging::Image> renderedCIImageWithoutFigures() const;
    quint64 renderGeneration() const { return preview_.generation(); }
    bool hasPendingPreviewUpdate() const { return preview_.hasPending(); }
    // True while a preview render runs on a worker.
    bool isRenderingPreview() const { return previewInFlight_; }
    // Replaces the clock of the preview debounce (drops a pending render).
    void setClock(Clock& clock) { preview_.setClock(clock); }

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
    // applyGradientFill with the current gradient style.
    void applyLinearGradientFill(QPointF from, QPointF to);
    // Empties the layer selection.
    void clearLayerSelection();
    // The studio tool a dab paints with: the active effect, else the brush kind's.
    StudioTool optionalBrushTool() const;
    // What the history brush paints back: the state before the last edit made
    // before the open stroke, else the pristine photo; none without a photo.
    std::optional<imaging::Image> historyBrushSourceImage() const;
    // Whether a dab committing now takes the undo step: outside a stroke
    // always, inside one only its first commit (the stroke is then marked committed).
    bool takeStrokeUndoStep();
    // Forgets the clone source ("Clone source cleared — click to set").
    void resetCloneSource();
    // The patch tool's command: a content-aware fill of the marquee selection.
    void applyPatchSelection();

    // ===== Adjustment masks (editor/brush/ImageEditorViewModel+AdjustmentMasks.cpp) =====

    // One soft white dab into the film mask (film toggle on), else the colour mask.
    void paintAdjustmentMask(QPointF at);
    // The combined mask as a translucent red picture for the canvas; none when
    // neither the overlay nor a toggle is on, or no mask exists.
    OptionalBitmap adjustmentMaskOverlayImage() const;
    // Bakes the adjustments through the masks the preview shows, then removes both.
    void applyMaskedFilm();
    void clearAdjustmentMasks();

    // ===== Tool entry points (ImageEditorViewModel+ToolEntry.cpp) =====

    // The one-click perspective crop of the Perspective Crop tool.
    void applyPerspectiveCropLite();

    // ===== Export, save in place, share and print (editor/output) =====
    // Rendering, encoding and writing run on a worker; the status reads
    // "Exporting <name>…" or "Saving <name>…" meanwhile. A result that arrives
    // after another photo replaced this one changes nothing of the editor.

    // How a write ended: true when the file was written.
    using WriteDone = std::function<void(bool written)>;
    // How a write to a named file ended: none when written, else what failed.
    using WriteOutcome = std::function<void(std::optional<QString> failure)>;

    // The export panel (every type the program writes, `contentType` first),
    // then the composed image written in the chosen type at `quality`, with
    // the photo's own metadata. Status "Exported <name>"; a failure is shown
    // in a modal alert and in the status ("Export failed: <reason>").
    void exportCurrentImage(const QString& contentType = QStringLiteral("image/png"), double quality = 0.92,
                            WriteDone done = {});
    // Writes the composed image to `url`; status "Exported <name>". On a
    // failure ("No image", at once, when nothing is open) the status goes back
    // to what it was and `done` gets the reason.
    void exportToURL(const QUrl& url, const QString& contentType, double quality, bool keepMetadata,
                     bool preserveDate, std::optional<double> dpi, WriteOutcome done = {});
    // Writes the composed image over the user's file the photo was opened
    // from, in the type its name gives, at quality 0.92 (status "Saved"); the
    // export panel when there is no such file or its type cannot be written.
    void saveInPlace(WriteDone done = {});
    // Writes the preview as a PNG into the program's share folder and shows it
    // in the file manager ("Share file ready in temp").
    void sharePreviewImage();
    // Prints the preview through the print dialog, fitted and centred inside
    // 36-point margins; the dialog runs here, the job on a worker.
    void printImageWithSystemPanel();
    // Saves the open photo's edits where they belong before it is left: its
    // project when it has one, else in place (asking for a file when needed).
    // `done` gets true once nothing of the photo is left unsaved.
    void saveEditsBeforeLeaving(WriteDone done);
    // The file whose metadata and date an export may carry over: the
    // document's file, else the photo last asked for in its folder.
    std::optional<QUrl> metadataSourceURL() const;

    // ===== Looks, frames and quick text (ImageEditorViewModel+Looks.cpp, +Frames.cpp, +TextOverlay.cpp) =====

    // Loads the look's adjustments, keeping brighten, darken, negative, the
    // colour profile and the film amount (100 when it was 0); one adjustment step.
    void applyFilmLook(int tab, const QString& name);
    // Selects the preset and loads its adjustments; one adjustment step.
    void applyFilterPreset(FilterPreset preset);
    // One adjustment step, then the default adjustments. Nothing without a photo.
    void resetAdjustments();
    // Bakes the adjustments (within their masks) into the pixels and resets
    // them; live figures stay live, not drawn into the pixels as well.
    void bakeLiveAdjustments();
    // Draws the live text (editor.text().textOverlay) onto the composed image and bakes it.
    void applyTextOverlay();
    // Renders the selected frame around the adjusted photo into
    // frameLivePreviewImage (long edge at most 4096); commits nothing.
    void refreshFrameLivePreview();
    // Draws the selected frame around the composed image and bakes it.
    void applySelectedFrame();

    // ===== Tone and colour dialogs (editor/adjustments/ImageEditorViewModel+ToneDialogs.cpp) =====
    // Each filters the source once and commits it as one undo step, leaving
    // the live adjustments to apply on top; the values arrive as the dialogs
    // hold them and every limit is applied here. Without a photo only Curves
    // says so ("Open a photo first"); the others return quietly.

    void applyLevels(double black, double gamma, double white);
    void applyColorBalance(double cyanRed, double magentaGreen, double yellowBlue);
    // Output levels at 0, 0.25, 0.5, 0.75 and 1; missing ones follow the diagonal.
    void applyToneCurve(const std::vector<double>& yValues);
    void applyChannelMixer(double redFromR, double redFromG, double redFromB, double greenFromR, double greenFromG,
                           double greenFromB, double blueFromR, double blueFromG, double blueFromB);
    void applySelectiveColor(double hueCenter, double hueWidth, double satDelta, double lightDelta);

    // ===== Adjustment effects (editor/adjustments/ImageEditorViewModel+AdjustmentEffects.cpp) =====

    // One adjustment step, then contrast +0.12 (at most 1.5), saturation +0.35
    // (at most 2) and the vibrance switch on. Nothing without a photo.
    void applyMagicColor();
    // One adjustment step, then the fixed HDR values. Nothing without a photo.
    void applyHDRLook();
    // The effect catalogue's entries that only set adjustments ("Auto Levels",
    // "Vignette", "Auto Color", "Chrome"…): applies `name` and returns true
    // when it is one of them, else returns false and changes nothing.
    bool applyAdjustmentEffect(const QString& name);

    // ===== Macro recording (ImageEditorViewModel+Macros.cpp) =====

    // Appends a named step to effects().pendingMacroSteps, keeping the last 40.
    void recordMacroStep(const QString& step);
    static constexpr int maxPendingMacroSteps = 40;

    // ===== Effect catalogue, favourites and macros (editor/effects) =====

    // Applies the named one-shot effect; the name must match exactly, any
    // other name gets the default process look ("<name> applied"). Without
    // a photo nothing changes and the status stays.
    void applyEditEffect(const QString& name);
    // The same; `done` runs once the effect has finished: at once, or later
    // for the asynchronous rows.
    void applyEditEffect(const QString& name, const std::function<void()>& done);
    // Keeps the centred `fraction` (0…1) of the width and height in whole
    // pixels, moved to the origin; one undo step, adjustments reset.
    void cropCenterPercent(double fraction);
    // Favourites: the live adjustments stored under a name ("ravu.fav.<name>").
    void saveFavorite(const QString& named);
    void loadFavorite(const QString& named);
    // Macros: named lists of effect names ("ravu.macro.<name>").
    void saveMacro(const QString& named, const QStringList& steps);
    // Replays each step through applyEditEffect, each after the one before
    // has finished, then reports "Macro ran: <name> · <n> steps".
    void runMacro(const QString& named);

    // ===== Crop, turns, straighten, perspective and warp, resize (editor/geometry) =====
    // Each commit is one undo step; those that reset the adjustments keep them
    // with the step. Without a photo they do nothing unless noted.

    // Cuts the largest centred rectangle of width ÷ height ("Cropped 16:9").
    // Terms that are not finite, beyond a 64-bit integer, or a width of 0 or
    // less are refused ("Crop ratio out of range").
    void applyCropAspect(double width, double height);
    // Crop mode on with the default rectangle, reshaped to the stored ratio.
    void beginInteractiveCrop();
    // Stores the ratio chip and reshapes the crop rectangle; with
    // beginIfNeeded it first enters crop mode when that is off.
    void applyCropAspectPreset(CropAspectPreset preset, bool beginIfNeeded);
    // Cuts the photo to the crop rectangle and leaves crop mode.
    void applyInteractiveCrop();
    // Leaves crop mode; also without a photo.
    void cancelInteractiveCrop();

    // Quarter and half turns and flips move pixels exactly and reset the adjustments.
    void rotateLeft();
    void rotateRight();
    void rotate180();
    void flipHorizontal();
    void flipVertical();
    // Turns by the angle about the centre and fills the photo's rectangle,
    // keeping its size and the adjustments ("Straightened 3.0°"). An angle that
    // is not finite or beyond a 64-bit integer is refused.
    void straighten(double byDegrees);
    // Opens the straighten sheet with the draft angle at 0.
    void presentStraightenDialog();
    // Closes the sheet and straightens by the draft held in −45…45.
    void applyStraightenDraft();
    void cancelStraightenSheet();

    // Opens a perspective or warp edit with fresh handles and its preview
    // (without a photo: "Open a photo first"); ends crop mode.
    void beginTransformEdit(TransformEditKind kind);
    // Moves one handle of the open edit and refreshes the preview.
    void updateTransformCorner(int at, QPointF normalizedUI, double previewLongEdge = 0);
    void updateTransformMesh(int at, QPointF normalizedUI, double previewLongEdge = 0);
    // Renders the open edit into previewImage, framed like the photo, nothing
    // committed. A previewLongEdge below the preview's own (0: that one) renders
    // fewer pixels, shown at the same size: quick enough while a handle moves.
    void refreshTransformPreview(double previewLongEdge = 0);
    // Commits the open edit, closes it and resets the adjustments ("Nothing to apply" when it cannot).
    void applyTransformEdit();
    // Closes the edit and shows the normal preview again; also without one.
    void cancelTransformEdit();

    // Asks for the new long edge in the "Resize" dialog, then resizes.
    void presentResizeDialog();
    // Scales so the long edge gets `longEdge` pixels; false when refused: 16
    // or less silently, not finite or a side above 30000 pixels with a status.
    bool resizeLongEdge(double longEdge);

    // ===== Projects (ImageEditorViewModel+Project.cpp) =====

    // Save Project: writes the current project without asking, else asks for
    // a package name. Status "Project saved → <name>"; a failure is shown in a
    // modal alert and leaves any earlier package at that place as it was.
    void saveProject();
    // Writes the open document as a project package at `to` and, when that is
    // a "*.zantprj" package, makes it the current project. Throws
    // ProjectSaveError ("No image to save in project" when nothing is open).
    // Writes on the calling thread: for callers that need the outcome at once.
    void saveProject(const QUrl& to);
    // The same save with the package written on a worker from a snapshot
    // taken now. `done` runs on the main thread with the failure text, or
    // none on success. The package becomes the current project only while
    // the photo it was saved from is still the open one.
    void saveProjectInBackground(const QUrl& to, std::function<void(std::optional<QString> failure)> done);
    // Open Project: asks for a project and opens it ("Project opened → <name>").
    void openProject();
    // Opens a package folder, its "project.json" or a legacy single-file
    // project. False, with the status set, when nothing was restored; the
    // editor is then as it was.
    bool openProject(const QUrl& at);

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
    // One photo written to a file on a worker (editor/output). `delivered`
    // runs here with the failure, if any, and whether the photo written is
    // still the open one; only then does it count as saved.
    struct PhotoWrite;
    void startPhotoWrite(const imaging::Image& image, const PhotoWrite& write,
                         std::function<void(std::optional<QString> failure, bool current)> delivered);
    struct ProjectSaveSnapshot;
    std::shared_ptr<const ProjectSaveSnapshot> snapshotForProjectSave(const QUrl& to) const;
    void finishProjectSave(const ProjectSaveSnapshot& save, bool isPackage, const ProjectKeptItems& kept);
    // A pending open gives way to whatever replaces or closes the document.
    void dropPendingOpen();
    // References to everything of the open photo's pixels, to be let go of
    // on a worker (releaseOnWorker) once the editor itself has dropped them.
    std::shared_ptr<void> holdOutgoingPhoto() const;
    void releaseOnWorker(std::shared_ptr<void> held);
    bool undoLayerStroke();
    void engineDab(const imaging::Image& source, QPointF point, StudioTool tool);
    // One dab on the active image layer (the canvas point mapped into the
    // layer's picture, the radius scaled to it); true when a dab was applied.
    bool applyBrushToActiveImageLayer(QPointF at);
    std::optional<BrushDabResult> runBrushEngine(const imaging::Image& on, QPointF at, double tipRadius);
    // One step of undo or redo: the newest entry of `from` becomes current, the current state goes onto `to`.
    void stepPixelHistory(std::vector<PixelHistoryEntry>& from, std::vector<PixelHistoryEntry>& to);
    void stepAdjustmentHistory(std::vector<ColorAdjustments>& from, std::vector<ColorAdjustments>& to);
    bool restoreProjectPackage(const OpenedProjectPackage& package);
    bool restoreLegacyProject(const OpenedLegacyProject& project);
    // Called whenever the open photo changes: only the photo a project was
    // saved or opened with keeps that project current.
    void endProjectLinkUnlessOwnedBy(const ImageDocumentRef& newDocument);
    // Remembers what a restore left out, for the saves of `documentID`.
    void keepProjectItems(const ProjectKeptItems& kept, const QUuid& documentID);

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
    // What the last project restore left out, kept for Open Project's status.
    QString projectRestoreNotes_;
    // What that restore could not load, for every later save of the project
    // to carry over (only while its document is the open one).
    std::shared_ptr<const ProjectKeptItems> projectKept_;
    QUuid projectKeptDocumentID_;

    // What the open photo looked like when it was last in a file.
    struct SavedEditState {
        QUuid documentID;
        quint64 pixelGeneration = 0;
        ColorAdjustments adjustments;
        OptionalImage filmMask;
        OptionalImage colorMask;
        std::vector<CanvasImageLayer> imageLayers;
        std::vector<CanvasTextLayer> textLayers;
        std::vector<CanvasFigureStroke> figureStrokes;
        friend bool operator==(const SavedEditState&, const SavedEditState&) = default;
    };
    SavedEditState currentEditState() const;
    std::optional<SavedEditState> savedEditState_;

    // The working image at the preview's size, while a transform session lasts.
    std::optional<PreviewProxy> transformProxy_;
    // The preview bitmap before the current one, rendered into again when
    // nobody holds it any more (no fresh mapping per slider step).
    QImage previewSpare_;
    // The working image at the smaller size a handle drag previews at.
    std::optional<PreviewProxy> dragProxy_;
};
