#pragma once
// The viewer's state: the folder being browsed, its image files, the
// thumbnails made so far and the info sheet. A child of the root state, so
// results of work still running find it after the view is gone.

#include "app/viewer/model/ViewerFolder.h"
#include "app/viewer/model/ViewerImageInfo.h"
#include "platform/observation/Published.h"

#include <QImage>
#include <QSize>

#include <atomic>
#include <deque>
#include <memory>
#include <iterator>
#include <list>
#include <map>
#include <optional>

class ShellRequests;
class WorkExecutor;

class ViewerViewModel : public ObservableObject {
    Q_OBJECT
public:
    // Thumbnails kept at most, in bytes of pixels: a score of screens back,
    // and room for the decodes' own memory within the program's 300 MB.
    static constexpr qint64 thumbnailBudget = 64ll << 20;
    // Decodes running at once; the rest wait, newest first.
    static constexpr int maxDecodesInFlight = 4;

    explicit ViewerViewModel(ShellRequests& shell, WorkExecutor* executor = nullptr, QObject* parent = nullptr);
    ~ViewerViewModel() override;

    Published<std::optional<QString>> folderPath{this, std::nullopt};
    Published<std::vector<ViewerEntry>> images{this, {}};
    Published<bool> showInfo{this, false};
    Published<QString> infoText{this, {}};

    // Lists the folder's image files on a worker; a later call wins.
    void openFolder(const QString& folder);
    // Opens the file in the editor and shows the editor, whether or not the
    // file opens: a failure is the editor's status line.
    void openInEditor(const ViewerEntry& entry);
    // Reads the file on a worker, then raises the info sheet.
    void requestInfo(const ViewerEntry& entry);
    // Decodes the file on a worker and puts the picture on the clipboard;
    // a file that does not decode leaves the clipboard as it was.
    void copyToClipboard(const ViewerEntry& entry);
    // Shows the file in the desktop's file manager.
    void reveal(const ViewerEntry& entry);

    enum class ThumbnailState { loading, loaded, failed };
    // The thumbnail of the entry at `box` device pixels, when made; asking
    // for one not made yet queues its decode.
    ThumbnailState thumbnail(const ViewerEntry& entry, QSize box, QImage* out);
    // Waiting decodes are dropped; the view asks again for what it paints.
    void beginVisiblePass();
    int decodesStarted() const { return decodesStarted_; }
    int decodesWaiting() const { return int(waiting_.size()); }

signals:
    void thumbnailReady(const QString& path);

private:
    struct Request {
        ViewerEntry entry;
        QSize box;
        QString key;
        bool slow = false;  // queued before the others
    };
    struct Kept {
        QImage image;  // null: the file did not decode
        std::list<QString>::iterator age;
    };
    static QString keyOf(const ViewerEntry& entry, QSize box);
    static QString factsKeyOf(const ViewerEntry& entry);
    static bool slowToThumbnail(const ViewerEntry& entry);
    void startDecodes();
    void keep(const QString& key, QImage image);

    ShellRequests& shell_;
    WorkExecutor& executor_;
    quint64 listing_ = 0;
    // The listing decodes belong to, read by them on workers: a new folder
    // or this object going away stops the ones under way.
    std::shared_ptr<std::atomic<quint64>> decodesFor_ = std::make_shared<std::atomic<quint64>>(0);
    quint64 infoRequest_ = 0;
    std::map<QString, Kept> kept_;
    std::list<QString> ages_;  // least recently used first
    qint64 keptBytes_ = 0;
    // Size and colour model of each file a thumbnail read, for its info text.
    std::map<QString, ViewerImageInfo::Thumbnail> facts_;
    std::deque<Request> waiting_;
    std::map<QString, bool> inFlight_;
    int decodesStarted_ = 0;
};
