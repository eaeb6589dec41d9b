/*
 * Declares the Grab Photos screen widget, built over a GrabPhotosModel and a FolderPanel callable
 * that returns an optional URL. Its layout comes from three private builders for the header, the
 * candidate list and the log pane. It also overrides showEvent and paintEvent and has a private
 * refresh step, and its widget pointers are the handles to the parts those builders produce.
 */
#pragma once
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class GrabPhotosModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class GrabCandidateListModel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QUrl;
class RefreshCoalescer;

// The Grab Photos screen: page address, folder and options above, the found
// images with their ticks on the left, the log, progress and status on the right.
class GrabPhotosModuleView : public QWidget {
    Q_OBJECT
public:
    using FolderPanel = std::function<std::optional<QUrl>()>;
    GrabPhotosModuleView(GrabPhotosModel& model, FolderPanel folderPanel, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeCandidateList();
    QWidget* makeLogPane();
    void refresh();

    // This is a reference member, so whatever model it binds to must outlive the view.
    GrabPhotosModel& model_;
    FolderPanel folderPanel_;
    // Every widget and helper pointer starts null, so code that can run before they are assigned
    // has to check them.
    RefreshCoalescer* coalescer_ = nullptr;
    QLabel* folderLine_ = nullptr;
    QLineEdit* pageField_ = nullptr;
    QPushButton* discover_ = nullptr;
    QPushButton* grab_ = nullptr;
    QComboBox* format_ = nullptr;
    QWidget* qualityBlock_ = nullptr;
    QLabel* qualityLabel_ = nullptr;
    QSlider* quality_ = nullptr;
    QSpinBox* longEdge_ = nullptr;
    QLabel* longEdgeLabel_ = nullptr;
    QCheckBox* ignoreJunk_ = nullptr;
    QCheckBox* skipExisting_ = nullptr;
    QLabel* selection_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* selectNone_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QListView* list_ = nullptr;
    GrabCandidateListModel* rows_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QStringList shownLog_;
};
