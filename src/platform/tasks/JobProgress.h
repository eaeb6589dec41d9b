#pragma once
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>

// Thrown by JobProgress::checkCancelled: a cancelled job unwinds to its runner,
// which then installs nothing.
class JobCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "Cancelled"; }
};

// What a long job and the main thread share while the job runs on a worker:
// how far it got (a fraction and a short text) and whether it was cancelled.
// Every member may be called from any thread.
class JobProgress {
public:
    void cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
    bool isCancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }
    // Throws JobCancelled once cancel() was called. Jobs call it between
    // tiles or rows, so a cancel takes effect within one of them.
    void checkCancelled() const;

    // Fractions only move forward and stay below 1: the runner reports 1
    // itself, once, when the result is installed.
    void report(double fraction) noexcept;
    // report(), then checkCancelled().
    void step(double fraction);
    double fraction() const noexcept { return fraction_.load(std::memory_order_relaxed); }

    // Replaces the job's own text while it runs ("Writing frames…").
    void setText(const QString& text);
    QString text() const;

    // A per-tile hook for renders that report `done` as a fraction of their
    // own work: maps it into [from, to] of the job and answers whether to go
    // on (false once cancelled). Safe to call from several render threads.
    std::function<bool(double done)> tileWatch(double from = 0, double to = 1);

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<double> fraction_{0};
    mutable std::mutex textMutex_;
    QString text_;
};
