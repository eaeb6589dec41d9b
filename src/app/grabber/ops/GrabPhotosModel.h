#pragma once
#include "app/grabber/model/GrabRecords.h"
#include "platform/observation/Published.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class WorkExecutor;

// The Grab Photos screen's state and its two runs, discovery and grab.
// Owned by the root state, so a run started before the screen goes away
// still finds its receiver. Main thread only; the network and the files are
// handled on workers.
class GrabPhotosModel : public ObservableObject {
    Q_OBJECT
public:
    using StatusSink = std::function<void(const QString&)>;

    static constexpr int maxLogLines = 400;
    static constexpr int maxThumbnails = 80;
    static constexpr qint64 minFileBytes = 4096;

    // `editorStatus` receives the summary of a finished grab (the editor's status line).
    explicit GrabPhotosModel(StatusSink editorStatus = {}, WorkExecutor* executor = nullptr);
    ~GrabPhotosModel() override;

    Published<QString> pageURLText{this, QStringLiteral("https://")};
    Published<std::optional<QUrl>> outputFolder{this, std::nullopt};
    Published<GrabOutputFormat> format{this, GrabOutputFormat::jpeg};
    Published<double> jpegQuality{this, 0.92};
    Published<int> maxLongEdge{this, 0};
    Published<bool> ignoreJunk{this, true};
    Published<bool> skipExisting{this, true};
    Published<std::vector<WebGalleryCandidate>> candidates{this};
    Published<QHash<QString, QImage>> thumbnails{this};
    Published<QSet<QString>> selectedIDs{this};
    Published<double> progress{this, 0.0};
    Published<QStringList> logLines{this};
    Published<bool> isBusy{this, false};
    Published<QString> status{this, QStringLiteral("Paste a gallery page URL, discover images, then grab.")};

    // Takes the remembered grab folder when none is set yet and makes it.
    void hydrateDefaultDestination();
    // A folder the user chose: used now and remembered as the default.
    void useChosenFolder(const QUrl& folder);
    void appendLog(const QString& line);
    std::optional<QUrl> resolvedPageURL() const;
    WebGalleryGrabOptions options() const;

    void discover();
    void grab();
    // Stops the discovery or grab under way at its next check.
    void cancel();

    void setSelected(const QString& id, bool on);
    void selectAll();
    void selectNone();

    bool canDiscover() const;
    bool canGrab() const;
    bool canSelectAll() const;
    bool canSelectNone() const;
    QString selectionText() const;  // "Selected n of m"
    QString countText() const;      // "n/m"
    QString qualityLabel() const;   // "Quality n%"
    QString maxLongEdgeLabel() const;
    bool showsQuality() const;
    QString folderLine() const;

    static QString dimLabel(const WebGalleryCandidate& candidate);
    static QString defaultFolderHint();
    // A 72 × 72 picture of the image, fitted and centred on transparency;
    // decoded reduced, and only when the memory budget holds the decode
    // beside the others running (none when it cannot, or on `isCancelled`).
    static QImage thumbnailOf(const QByteArray& bytes, const std::function<bool()>& isCancelled = {});

private:
    void startThumbnails(std::vector<WebGalleryCandidate> list, bool pagePrivate);
    void handle(const WebGalleryGrabEvent& event);
    void failRun(const QString& description);

    StatusSink editorStatus_;
    WorkExecutor& executor_;
    // Set when this object goes away: a run on a worker stops at its next check.
    std::shared_ptr<std::atomic<bool>> gone_ = std::make_shared<std::atomic<bool>>(false);
    // The run under way's own flag, set by cancel().
    std::shared_ptr<std::atomic<bool>> runCancelled_ = std::make_shared<std::atomic<bool>>(false);
};
