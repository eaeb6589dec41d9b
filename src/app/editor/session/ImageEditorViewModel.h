#pragma once
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/core/AppModule.h"
#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/editor/session/ImageDocument.h"
#include "app/editor/session/EditorFields.h"
#include "app/editor/session/EditorHistory.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/effects/EffectsPart.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/tools/ToolsPart.h"
#include "app/editor/vision/VisionPart.h"
#include "app/editor/session/PreviewScheduler.h"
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

    // ===== Adjustments, masks, looks and frames =====

    // The live adjustments. A change is copied into the open document and
    // schedules a debounced preview render.
    PublishedWithEffect<ColorAdjustments> adjustments;
    Published<OptionalBitmap> frameLivePreviewImage{this};

    // ===== Parts: the rest of the editor's state, each observed on its own =====

    BrushPart& brush() { return brush_; }
    const BrushPart& brush() const { return brush_; }
    SelectionPart& selection() { return selection_; }
    const SelectionPart& selection() const { return selection_; }
    MasksPart& masks() { return masks_; }
    const MasksPart& masks() const { return masks_; }
    LayersPart& layers() { return layers_; }
    const LayersPart& layers() const { return layers_; }
    TextPart& text() { return text_; }
    const TextPart& text() const { return text_; }
    FiguresPart& figures() { return figures_; }
    const FiguresPart& figures() const { return figures_; }
    CropPart& crop() { return crop_; }
    const CropPart& crop() const { return crop_; }
    ToolsPart& tools() { return tools_; }
    const ToolsPart& tools() const { return tools_; }
    VisionPart& vision() { return vision_; }
    const VisionPart& vision() const { return vision_; }
    EffectsPart& effects() { return effects_; }
    const EffectsPart& effects() const { return effects_; }
    // Every part, for views that show them all (the canvas).
    std::vector<EditorPart*> parts();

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

    // ===== Tool entry points (ImageEditorViewModel+ToolEntry.cpp) =====

    // Quick-mask editing on, with a mask seeded from the selection (else all black).
    void enterQuickMask();
    // The one-click perspective crop of the Perspective Crop tool.
    void applyPerspectiveCropLite();

    // ===== Export, save in place, share and print (editor/output) =====

    // The export panel (every type the program writes, `contentType` first),
    // then the composed image written in the chosen type at `quality`, with
    // the photo's own metadata. Status "Exported <name>"; a failure is shown
    // in a modal alert.
    void exportCurrentImage(const QString& contentType = QStringLiteral("image/png"), double quality = 0.92);
    // Writes the composed image to `url`; status "Exported <name>". Throws
    // ExportError ("No image" when nothing is open) and leaves the status as it was.
    void exportToURL(const QUrl& url, const QString& contentType, double quality, bool keepMetadata,
                     bool preserveDate, std::optional<double> dpi);
    // Writes the composed image over the user's file the photo was opened
    // from, in the type its name gives, at quality 0.92 (status "Saved"); the
    // export panel when there is no such file or its type cannot be written.
    void saveInPlace();
    // Writes the preview as a PNG into the program's share folder and shows it
    // in the file manager ("Share file ready in temp").
    void sharePreviewImage();
    // Prints the preview through the print dialog, fitted and centred inside
    // 36-point margins.
    void printImageWithSystemPanel();
    // Saves the open photo's edits where they belong before it is left: its
    // project when it has one, else in place (asking for a file when needed).
    // True when nothing is left unsaved.
    bool saveEditsBeforeLeaving();
    // The file whose metadata and date an export may carry over: the
    // document's file, else the photo last asked for in its folder.
    std::optional<QUrl> metadataSourceURL() const;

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
    void setWorking(const std::optional<imaging::Image>& image, const imaging::TiledImage& tiles);
    void restoreAdjustmentsFromHistory(const ColorAdjustments& value);
    void resetPerPhotoState(EditorPart::PhotoChange change);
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

    BrushPart brush_;
    SelectionPart selection_;
    MasksPart masks_;
    LayersPart layers_;
    TextPart text_;
    FiguresPart figures_;
    CropPart crop_;
    ToolsPart tools_;
    VisionPart vision_;
    EffectsPart effects_;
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

    // The working image scaled to the preview size, reused while only the
    // adjustments change.
    struct PreviewProxy {
        imaging::Image source;
        double scale = 0;
        imaging::TiledImage tiles;
    };
    mutable std::optional<PreviewProxy> previewProxy_;
};
