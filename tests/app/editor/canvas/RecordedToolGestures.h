#pragma once
// The tools' gestures as the program makes them, acting on a test's recorder
// instead of the editor: for the test's length, a program gesture's entry in
// the canvas's gesture table makes the same gesture built over recording
// operations, on canvases whose bridge is the recorder. Other canvases keep
// the program's own handler.
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasExtensions.h"
#include "app/editor/tools/ToolGesture.h"

#include <memory>
#include <utility>
#include <vector>

class RecordedToolGestures {
public:
    using IsRecorder = bool (*)(const CanvasEditorBridge* bridge);
    explicit RecordedToolGestures(IsRecorder isRecorder) : isRecorder_(isRecorder) {}
    RecordedToolGestures(const RecordedToolGestures&) = delete;
    RecordedToolGestures& operator=(const RecordedToolGestures&) = delete;
    ~RecordedToolGestures() {
        for (auto& [gesture, factory] : saved_) {
            CanvasExtensions::removeDrag(*gesture);
            CanvasExtensions::registerDrag(*gesture, factory);
        }
    }

    void put(const ToolGesture& program, const ToolGesture& recorded) {
        const auto* own = CanvasExtensions::dragFactory(program);
        CanvasExtensions::DragFactory programs = own ? *own : CanvasExtensions::DragFactory{};
        saved_.emplace_back(&program, programs);
        CanvasExtensions::registerDrag(
            program, [programs, recording = recorded.make, is = isRecorder_](ImageCanvasView& canvas) {
                return std::make_unique<Either>(recording(canvas), programs ? programs(canvas) : nullptr, is);
            });
    }

private:
    // Each event goes to the recording handler while the canvas reaches the
    // recorder, else to the program's.
    class Either final : public CanvasDragHandler {
    public:
        Either(std::unique_ptr<CanvasDragHandler> recording, std::unique_ptr<CanvasDragHandler> program, IsRecorder is)
            : recording_(std::move(recording)), program_(std::move(program)), is_(is) {}
        void changed(const CanvasDragEvent& e, const CanvasContext& ctx) override {
            if (CanvasDragHandler* h = pick(ctx)) h->changed(e, ctx);
        }
        void ended(const CanvasDragEvent& e, const CanvasContext& ctx) override {
            if (CanvasDragHandler* h = pick(ctx)) h->ended(e, ctx);
        }
        void cancelled(const CanvasContext& ctx) override {
            if (CanvasDragHandler* h = pick(ctx)) h->cancelled(ctx);
        }

    private:
        CanvasDragHandler* pick(const CanvasContext& ctx) const {
            return is_(ctx.editor) ? recording_.get() : program_.get();
        }
        std::unique_ptr<CanvasDragHandler> recording_, program_;
        IsRecorder is_;
    };

    IsRecorder isRecorder_;
    std::vector<std::pair<const ToolGesture*, CanvasExtensions::DragFactory>> saved_;
};
