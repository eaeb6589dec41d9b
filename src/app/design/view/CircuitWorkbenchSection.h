#pragma once
// The circuit rows of the design inspector: the workbench (demos, mode, stop
// time, run, verdict, multimeter, oscilloscope), the selected part's
// parameters, the board commands and the stamp onto the photo. It holds no
// state: everything is read from and written to the DesignViewModel.

#include "app/design/circuit/CircuitRecords.h"

#include <QWidget>

#include <functional>
#include <optional>

class DesignViewModel;
class CircuitScopeView;
class CircuitParamField;
class JobProgressStrip;
class NumberField;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

class CircuitWorkbenchSection : public QWidget {
    Q_OBJECT
public:
    CircuitWorkbenchSection(DesignViewModel& model, QWidget* parent);

    // What the section needs of the photo editor and the board builder,
    // handed over by the screen that mounts it. Unset hooks leave the photo
    // stamp disabled and the board buttons saying they are not available.
    struct Hooks {
        std::function<bool()> photoOpen;
        // Stamps the circuit onto the open photo; true on success.
        std::function<bool()> stampOntoPhoto;
        // Shows the editor after a successful stamp.
        std::function<void()> showEditor;
        std::function<void()> buildCompactPCB;
        std::function<void()> exportPCBAutoCAD;
    };
    void setHooks(Hooks hooks);
    // The board line: shown while a board exists, with the connections left unrouted.
    void showBoard(const std::optional<PCBBoard>& board, int unrouted = 0);
    // Re-reads whether a photo is open (the editor is not observed here).
    void refreshPhotoState();

    // The multimeter line's value text: the detail, else "%.4g" value and unit.
    static QString readingValueText(const CircuitProbeReading& reading);
    static constexpr int kMaxReadings = 8;

    // For tests: the widgets by role.
    QPushButton* stampButton() const { return stamp_; }
    QWidget* resultBlock() const { return result_; }
    QWidget* componentBlock() const { return component_; }
    CircuitScopeView* scope() const { return scope_; }
    QLabel* boardLine() const { return board_; }
    JobProgressStrip* progress() const { return progress_; }
    JobProgressStrip* pcbProgress() const { return pcbProgress_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rebuildResult();
    void rebuildComponent();

    DesignViewModel& model_;
    Hooks hooks_;
    QComboBox* mode_ = nullptr;
    NumberField* tStop_ = nullptr;
    QWidget* result_ = nullptr;
    QVBoxLayout* resultRows_ = nullptr;
    CircuitScopeView* scope_ = nullptr;
    QWidget* component_ = nullptr;
    QVBoxLayout* componentRows_ = nullptr;
    QLabel* board_ = nullptr;
    JobProgressStrip* progress_ = nullptr;
    JobProgressStrip* pcbProgress_ = nullptr;
    QPushButton* stamp_ = nullptr;
    std::optional<CircuitSimResult> shownResult_;
    // The part and kind the component rows were built for.
    std::optional<std::pair<QUuid, CircuitKind>> shownPart_;
    std::vector<std::pair<QString, CircuitParamField*>> paramFields_;
};
