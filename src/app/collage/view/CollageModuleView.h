#pragma once
#include <QPointer>
#include <QWidget>

#include <vector>

class CollageModel;
class PicturePreview;
class QAbstractButton;
class QLabel;
class QPushButton;
class QSlider;

// The Collage screen: photos, the twelve layouts, spacing, margin and
// roundness, the rendered collage and Send to Editor.
class CollageModuleView : public QWidget {
    Q_OBJECT
public:
    explicit CollageModuleView(CollageModel& model, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    QPointer<CollageModel> model_;
    QPushButton* generate_ = nullptr;
    QPushButton* send_ = nullptr;
    QLabel* message_ = nullptr;
    std::vector<QAbstractButton*> layoutButtons_;
    QSlider* spacing_ = nullptr;
    QSlider* margin_ = nullptr;
    QSlider* roundness_ = nullptr;
    QLabel* spacingLabel_ = nullptr;
    QLabel* marginLabel_ = nullptr;
    QLabel* roundnessLabel_ = nullptr;
    PicturePreview* preview_ = nullptr;
};
