#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/canvas/CanvasScreenView.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/TiledImage.h"

#include <QImage>
#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>

class Clock;
namespace ScreenRender {
class ViewBase;
}
class WorkExecutor;

// The canvas's own render of the photo, apart from the debounced preview:
// each change of the pixels, the live adjustments or the view asks for the
// visible part at display scale. One render runs at a time; a request made
// while none runs starts at once, one made meanwhile replaces the waiting one
// and starts no sooner than a frame after the render before it; and a
// result older than the frame shown (or for another photo) is dropped. The
// bitmap of the frame before is rendered into again.
class CanvasScreenFrames : public QObject {
    Q_OBJECT
public:
    // Shortest time between the start of a render and that of the request
    // which waited behind it: one per 60 Hz frame.
    static constexpr qint64 kFrameIntervalMs = 16;

    struct Request {
        QUuid document;
        imaging::TiledImage tiles;
        ColorAdjustments adjustments;
        std::optional<imaging::Image> filmMask;
        std::optional<imaging::Image> colorMask;
        CanvasScreenView view;

        // Asks for the same pixels (images by identity, never by content).
        bool sameAs(const Request& other) const;
    };

    struct Frame {
        QImage pixels;  // ARGB32 premultiplied, the view's region
        CanvasScreenView view;
        QUuid document;
        ColorAdjustments adjustments;
        imaging::TiledImage tiles;
        quint64 sequence = 0;
    };

    explicit CanvasScreenFrames(QObject* parent = nullptr);
    ~CanvasScreenFrames() override;

    // Where renders run and how frames are paced (the editor's own).
    void setServices(WorkExecutor* executor, Clock* clock, ImageProcessingManager processor);

    // Asks for a frame; nothing new when it asks for what was asked last.
    void request(const Request& r);
    // Forgets the frame and any waiting request; a render under way is dropped.
    void clear();

    const std::optional<Frame>& frame() const { return frame_; }
    bool isRendering() const { return inFlight_; }
    bool hasWaitingRequest() const { return waiting_.has_value(); }
    // Renders started and frames shown since creation.
    quint64 rendersStarted() const { return started_; }
    quint64 framesShown() const { return shown_; }

signals:
    // A new frame is there to be painted.
    void frameReady();

private:
    void pump(bool idle = false);
    void start(const Request& r);

    WorkExecutor* executor_ = nullptr;
    Clock* clock_ = nullptr;
    std::optional<ImageProcessingManager> processor_;
    std::optional<Request> lastAsked_;
    std::optional<Request> waiting_;
    std::optional<Frame> frame_;
    QImage spare_;
    std::shared_ptr<ScreenRender::ViewBase> base_;  // the pixels a drag over one view re-renders from
    bool inFlight_ = false;
    std::optional<quint64> pacing_;  // the clock call that starts the waiting request
    std::optional<qint64> lastStartMs_;
    quint64 sequence_ = 0;
    quint64 droppedBefore_ = 0;  // results of renders started before this are dropped
    quint64 started_ = 0;
    quint64 shown_ = 0;
};
