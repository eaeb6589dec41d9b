#pragma once
#include <QPointer>
#include <QWidget>

class BatchModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;

// The Batch screen: files, the ordered checklist, long edge and prefix, the
// run with its progress, and the outcome line. Shows the batch model.
class BatchModuleView : public QWidget {
    Q_OBJECT
public:
    explicit BatchModuleView(BatchModel& model, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();
    void fillList();
    void runClicked();

    QPointer<BatchModel> model_;
    QPushButton* add_ = nullptr;
    QPushButton* clear_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QListWidget* list_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* edgeValue_ = nullptr;
    QLineEdit* prefix_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* message_ = nullptr;
    bool filling_ = false;
};
