/*
 * Waits for work that finishes on workers without blocking the event loop. waitUntil starts one
 * shared clock, and poll re-arms a 30 ms single-shot timer tied to `run` until the condition holds
 * or the limit passes. It then calls `then` exactly once, with true or false. waitForEditor hands
 * the wait to UIAuditRunner::whenEditorIdle with a 20 s cap.
 */
#include "app/automation/delivery/DeliveryWaits.h"

#include "app/automation/audit/AuditCapture.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <QElapsedTimer>
#include <QTimer>

namespace DeliveryDemoRunner {

namespace {

void poll(DeliveryRun& run, std::function<bool()> done, std::shared_ptr<QElapsedTimer> clock, qint64 limitMs,
          std::function<void(bool)> then) {
    // The condition is checked before the clock, so a condition that holds at the limit still
    // reports true. With limitMs 0 it is checked once.
    if (done()) return then(true);
    if (clock->elapsed() >= limitMs) return then(false);
    // Real time, not the paced wait: a worker needs its time whatever the pace.
    QTimer::singleShot(30, &run, [&run, done = std::move(done), clock, limitMs, then = std::move(then)]() mutable {
        poll(run, std::move(done), clock, limitMs, std::move(then));
    });
}

}  // namespace

void waitUntil(DeliveryRun& run, std::function<bool()> done, qint64 limitMs, std::function<void(bool)> then) {
    // Shared so that every re-armed callback measures from the same start.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    poll(run, std::move(done), clock, limitMs, std::move(then));
}

void waitForEditor(DeliveryRun& run, std::function<void()> then) {
    UIAuditRunner::whenEditorIdle(*run.app.editorScreen.editor, &run, 20000, std::move(then));
}

}  // namespace DeliveryDemoRunner
