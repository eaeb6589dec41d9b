#pragma once
#include <QPointF>
#include <QWidget>

#include <functional>
#include <vector>

class NumberField;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ImageEditorViewModel;
class ShellRequests;
namespace scene3d {
class SceneView;
}
class Studio3DViewModel;
class Studio3DViewport;
class RefreshCoalescer;
class CommandRegistry;

// The 3D Studio screen: the object column, the live viewport with the status
// line over its lower left corner, and the scrolling control column. It keeps
// no state: every control reads and writes the studio's state object.
class Studio3DModuleView : public QWidget {
    Q_OBJECT
public:
    Studio3DModuleView(Studio3DViewModel& studio, ImageEditorViewModel& editor, ShellRequests& shell,
                       QWidget* parent = nullptr);
    ~Studio3DModuleView() override;

    // Where the flatten buttons find their commands ("studio3d.flatten…"),
    // which the formats module registers; without them the buttons say so.
    void setCommands(const CommandRegistry* commands) { commands_ = commands; }

    // The viewport's own moves and view state, without its OpenGL header.
    void orbitViewport(QPointF delta);
    void panViewport(QPointF delta);
    void zoomViewport(double steps);
    scene3d::SceneView& liveView();
    QLabel* statusLine() const { return status_; }
    // Refreshes at once instead of at the next event-loop turn (tests).
    void refreshNow();

protected:
    void showEvent(QShowEvent* e) override;

private:
    const CommandRegistry* commands_ = nullptr;
    struct FieldRow {
        NumberField* field;
        std::function<double()> get;
    };
    QWidget* buildObjectColumn();
    QWidget* buildControlColumn();
    void addTitle(QVBoxLayout* column, const QString& text, bool accent = true);
    QWidget* labeled(const QString& title, std::function<double()> get, std::function<void(double)> set,
                     std::vector<FieldRow>& rows);
    void rebuildObjectList();
    void rebuildSelectedSection();
    void refresh();
    void flattenNotAvailable();
    // Asks before the scene's own objects are cleared or replaced by a built
    // model ("Clear", "Build"), as the replace-work setting says; true to go on.
    bool mayReplaceScene(const QString& title, const QString& action);
    // Asks where, then writes the tray's cut sheet in the laser format.
    void exportLaser(int formatIndex);
    void runFlatten(const char* commandID);

    Studio3DViewModel& studio_;
    ImageEditorViewModel& editor_;
    ShellRequests& shell_;
    RefreshCoalescer* coalescer_ = nullptr;
    Studio3DViewport* viewport_ = nullptr;
    QLabel* status_ = nullptr;
    QVBoxLayout* objectRows_ = nullptr;
    QVBoxLayout* selectedRows_ = nullptr;
    QWidget* selectedBox_ = nullptr;
    std::vector<FieldRow> fixedRows_;
    std::vector<FieldRow> selectedFieldRows_;
    QCheckBox* grid_ = nullptr;
    QCheckBox* wireframe_ = nullptr;
    QCheckBox* ortho_ = nullptr;
    QCheckBox* showNM_ = nullptr;
    QComboBox* cell_ = nullptr;
    QLabel* columnsLabel_ = nullptr;
    QLabel* rowsLabel_ = nullptr;
    QLabel* readout_ = nullptr;
    QPushButton* sendToEditor_ = nullptr;
    QStringList listedObjects_;
    QString listedSelection_;
    QString shownSelection_;
};
