#pragma once
// The batch screen's state: the files, the ordered checklist, long edge and
// prefix, and the run under way with its progress. Owned by the root state,
// so a run outlives the screen that started it.

#include "app/batch/model/BatchTypes.h"
#include "app/batch/ops/BatchProcessor.h"
#include "platform/observation/ObservableObject.h"
#include "platform/observation/Published.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class ImageEditorViewModel;
class WorkExecutor;

class BatchModel : public ObservableObject {
    Q_OBJECT
public:
    static QString initialMessage() {
        return QStringLiteral("Stack ops as a checklist \u2014 toggles + order applied per file.");
    }

    // The run reads the editor's adjustments and frame when it starts.
    explicit BatchModel(ImageEditorViewModel& editor, WorkExecutor* executor = nullptr, QObject* parent = nullptr);
    ~BatchModel() override;

    Published<std::vector<BatchJobItem>> items{this, {}};
    Published<std::vector<BatchStackItem>> stack{this, defaultBatchStack()};
    Published<double> longEdge{this, 1920};
    Published<QString> prefix{this, QStringLiteral("export_")};
    Published<double> progress{this, 0};
    Published<QString> message{this, initialMessage()};
    Published<bool> isRunning{this, false};

    void addImages(const QList<QUrl>& urls);
    void clear();
    void setEnabled(int row, bool enabled);
    // Moves row `from` so that it ends up at index `to`.
    void moveRow(int from, int to);
    bool canRun() const;

    // Starts a run into `folder`; none (a cancelled panel) only says so.
    void runBatch(const std::optional<QUrl>& folder);
    // Stops the run after the file under way.
    void cancel();

    // Shows a run made elsewhere (the self-audit's) as if started here: its
    // files, operations, long edge, prefix and ending. Ignored during a run.
    void showFinishedRun(const std::vector<BatchJobItem>& runItems, const std::vector<BatchStackItem>& runStack,
                         double runLongEdge, const QString& runPrefix, const BatchProcessor::Outcome& out);
    // The screen's line for how a run ended.
    static QString endingText(const BatchProcessor::Outcome& out);

private:
    void progressed(quint64 run, double fraction);

    ImageEditorViewModel& editor_;
    WorkExecutor& executor_;
    quint64 run_ = 0;
    std::shared_ptr<std::atomic<bool>> cancel_;
};
