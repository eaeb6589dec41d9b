#pragma once
#include <QPointer>
#include <QWidget>

#include <functional>

class JobQueue;
class QLabel;
class RefreshCoalescer;
class SymbolButton;

// The status line's part for long work: the running job's text, a progress
// bar and a cancel control. It shows only while the queue says so (from
// 300 ms into a job), so quick jobs never flash it.
class JobProgressStrip : public QWidget {
    Q_OBJECT
public:
    JobProgressStrip(JobQueue& queue, QWidget* parent = nullptr);

    // As shown, for tests.
    QString text() const;
    double fraction() const { return fraction_; }
    SymbolButton* cancelButton() const { return cancel_; }
    // Shows only the jobs the test accepts by name, for a panel with one
    // strip beside each of its commands that share a queue.
    void showOnlyFor(std::function<bool(const QString& jobName)> accepts);
    // For a narrow column: the text on a line of its own above the bar and
    // Cancel, wrapping as it must, so the strip is never wider than the column.
    void stackTextAbove();

private:
    class Bar;
    void refresh();

    QPointer<JobQueue> queue_;
    QLabel* text_ = nullptr;
    Bar* bar_ = nullptr;
    SymbolButton* cancel_ = nullptr;
    double fraction_ = 0;
    std::function<bool(const QString&)> accepts_;
};
