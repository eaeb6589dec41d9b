#pragma once
#include "app/gif/model/GIFFrameItem.h"
#include "app/gif/model/GIFSceneFrameKind.h"
#include "app/gif/model/GIFSizeMode.h"
#include "app/gif/ops/GIFComposition.h"
#include "platform/observation/Published.h"

#include <QCache>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QPointF>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UserDefaults;
class WorkExecutor;

// What the GIF creator needs of the program for the editor round trip; the
// root state fills it in.
struct GIFEditorLink {
    std::function<void(const QUrl& url, qint64 index)> openFrameInEditor;
    // The frame handed back by the editor, if any: its file and index.
    std::function<std::optional<std::pair<QUrl, qint64>>()> pendingFrame;
    std::function<void()> clearPendingFrame;
};

// Options of a movie import.
struct GIFMovieOptions {
    qint64 maxFrames = 48;
    double fps = 10;
    double maxLongEdge = 640;
};
// Turns a movie into PNG frames in a new folder; runs on a worker. Returns
// (file, delay) pairs or throws std::runtime_error with the sentence to show.
// `progress` gets done/total; returning false from it cancels.
using GIFMovieExtractor = std::function<std::vector<std::pair<QUrl, double>>(
    const QUrl& movie, const GIFMovieOptions& options, const std::function<bool(int, int)>& progress)>;

// The GIF creator's whole state: frames, timing, output, caption, scene
// frame, painting and the favourites. Owned by the root state, so it
// outlives the screen; background work reports here. Main thread only.
class GIFCreatorViewModel : public ObservableObject {
    Q_OBJECT
public:
    struct Options {
        WorkExecutor* executor = nullptr;    // null: WorkExecutor::standard()
        UserDefaults* defaults = nullptr;    // null: UserDefaults::standard()
        GIFEditorLink editorLink;
        GIFMovieExtractor movieExtractor;    // null: the FFmpeg importer
        // Decoded pictures kept for the screen, least recently used dropped first.
        qint64 pictureCacheBytes = qint64(256) << 20;
        // Where favourites made of the program's temporary pictures are kept;
        // empty: standardFavoritesFolder().
        QString favoritesFolder;
    };
    explicit GIFCreatorViewModel(Options options);
    GIFCreatorViewModel();
    ~GIFCreatorViewModel() override;

    static constexpr double tickSeconds = 0.05;
    static QString defaultMessage() {
        return QStringLiteral("Drop a movie or photos \u00b7 paint each frame \u00b7 set loop/speed \u00b7 Save GIF");
    }

    // --- fields, in the screen's order
    Published<std::vector<GIFFrameItem>> frames{this};
    Published<int> selectedIndex{this, 0};
    Published<bool> playing{this, false};
    Published<double> playElapsed{this, 0.0};
    Published<GIFSizeMode> sizeMode{this, GIFSizeMode::manual};
    Published<int> manualW{this, 320};
    Published<int> manualH{this, 320};
    Published<QString> gifText{this};
    Published<QString> fontName{this, QStringLiteral("Impact")};
    Published<bool> outline{this, true};
    Published<QString> message{this, defaultMessage()};
    Published<int> align{this, 4};
    Published<GIFTransitionEffect> transition{this, GIFTransitionEffect::none};
    Published<bool> showDurationSheet{this, false};
    Published<bool> showTransitionPicker{this, false};
    Published<double> durationDraft{this, 0.5};
    Published<bool> loopForever{this, true};
    Published<int> loopCount{this, 0};
    Published<double> speedScale{this, 1.0};
    Published<double> movieFPS{this, 10.0};
    Published<int> movieMaxFrames{this, 48};
    Published<bool> isImportingMovie{this, false};
    Published<bool> paintMode{this, false};
    Published<QColor> paintColor{this, QColor(Qt::red)};
    Published<double> paintRadius{this, 12.0};
    Published<std::optional<QPointF>> lastPaintPt{this, std::nullopt};
    Published<QList<QUrl>> favorites{this};
    Published<GIFBrowserTab> browserTab{this, GIFBrowserTab::favorites};
    Published<QList<QUrl>> recentFolders{this};
    Published<double> textOpacity{this, 1.0};
    Published<bool> applyTextToCurrentOnly{this, false};
    Published<bool> marqueeEnabled{this, false};
    Published<QUuid> sessionToken{this, QUuid::createUuid()};
    Published<GIFSceneFrameKind> sceneFrame{this, GIFSceneFrameKind::none};
    Published<QString> sceneCategory{this, QStringLiteral("Screens")};
    // Long work: the share done (0…1) while an export or import runs.
    Published<std::optional<double>> exportProgress{this, std::nullopt};
    Published<std::optional<double>> importProgress{this, std::nullopt};
    // Bumped when a picture finished loading in the background.
    Published<int> picturesLoaded{this, 0};

    bool hasSelection() const { return selectedIndex.get() >= 0 && selectedIndex.get() < int(frames->size()); }

    // --- playback
    void togglePlay();
    // One 0.05 s tick of the playback clock (the screen's timer calls it).
    void tick();
    void advancePlayhead();

    // --- adding frames
    // "Add": appended in one change, the last selected; no message unless
    // some files could not be read as pictures: those are not added and the
    // message names them.
    void addFrames(const QList<QUrl>& urls);
    // A drop: movies by extension are imported (48 frames, 10 fps, 640), anything else becomes a frame
    // when it can be read as a picture.
    void handleDroppedURL(const QUrl& url);
    static bool isMovieURL(const QUrl& url);
    // The open panel's filter for movies: every container isMovieURL accepts.
    static QString movieFileFilter();
    // "Import Movie…" with the panel's frame rate and frame cap.
    void importMovie(const QUrl& movie);
    void importMovie(const QUrl& movie, const GIFMovieOptions& options, bool fromDrop);
    void cancelImport();

    // --- sheets
    void openDurationSheet();
    void applyDuration();
    void applyDurationToAll();
    void transitionDone();
    void chooseSceneFrame(GIFSceneFrameKind kind);

    // --- output
    QSize resolvedOutputSize() const;
    // Size, caption, selection and scene frame as the export composes frames (the stage shows the same).
    GIFComposition::Settings compositionSettings() const;
    // Set once the user types an output size; until then the first frames added choose it.
    bool manualSizeChosen = false;
    QString sizeSummary() const;
    // Composes and writes on a worker; reports in `message`.
    void exportGIF(const QString& path);
    void cancelExport();
    bool isExporting() const { return exportProgress->has_value(); }
    // True while frames are held that no saved GIF holds as they are now.
    bool hasUnsavedFrames() const { return !frames->empty() && frames.get() != savedFrames_; }

    // --- editor round trip
    void editFrameInEditor(int index);
    void absorbReturnedFrameIfNeeded();

    // --- favourites and folders
    // A frame whose picture lies in the program's temporary folder (a filter,
    // a painting, an editor round trip), which goes at quit, is copied into
    // the favourites folder on a worker and listed from there.
    void addToFavorites(int index);
    // A click on a favourite: appended as a frame, or refused by name when unreadable.
    void addFavoriteFrame(const QUrl& url);
    static QString standardFavoritesFolder();
    void addRecentFolder(const QUrl& folder);
    UserDefaults& defaults() const { return *defaults_; }

    // --- painting (stage points already mapped into the frame picture, top-left origin, pixels)
    void stampPaint(QPointF at, std::optional<QPointF> from);
    void endPaintStroke();
    // The frame picture with the stroke in progress, for the stage.
    QImage paintPreview() const { return strokeImage_; }
    int paintingFrameIndex() const { return strokeFrame_; }

    // --- pictures for the views: decoded on a worker, cached; null until ready
    QImage picture(const QUrl& url) const;
    std::optional<QSize> pictureSize(const QUrl& url) const;
    qint64 pictureCacheBytes() const { return qint64(pictures_.totalCost()) * 1024; }
    // Loads frame `index`, transforms it and writes the result as a private
    // temporary PNG, all on a worker; then the frame points at the new file
    // (its first file kept as originalURL). A failed step leaves the frame as it was.
    void editFramePicture(int index, std::function<QImage(const QImage&)> transform);

    WorkExecutor& executor() const { return *executor_; }

private:
    void appendFrames(std::vector<GIFFrameItem> added);
    // Appends the files that read as pictures; returns the names of the others.
    QStringList appendReadable(const QList<QUrl>& urls);
    void requestPicture(const QUrl& url) const;
    void pollProgress();

    WorkExecutor* executor_;
    UserDefaults* defaults_;
    GIFEditorLink link_;
    GIFMovieExtractor extractor_;
    QString favoritesFolder_;
    QHash<QUrl, QUrl> keptFavorites_;  // a temporary picture -> its kept copy
    QSet<QUrl> keepingFavorites_;     // copies on their way
    void listFavorite(const QUrl& url);
    struct Job;
    std::shared_ptr<Job> exportJob_;
    std::vector<GIFFrameItem> savedFrames_;  // the frames the last saved GIF was made of
    std::shared_ptr<Job> importJob_;
    QTimer progressTimer_;
    void keepPicture(const QUrl& url, const QImage& image) const;
    mutable QCache<QUrl, QImage> pictures_;
    mutable QHash<QUrl, QSize> sizes_;
    mutable QSet<QUrl> loading_;
    // The stroke in progress: its frame, the picture with the dabs so far.
    int strokeFrame_ = -1;
    QUuid strokeFrameId_;
    QUrl strokeSource_;
    QImage strokeImage_;              // the display picture with the dabs so far
    std::vector<QPointF> strokeDabs_;  // dab centres in the frame picture's pixels
    double strokeRadius_ = 12;
    QColor strokeColor_;
    quint64 paintGeneration_ = 0;
};
