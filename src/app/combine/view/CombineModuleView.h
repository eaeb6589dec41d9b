#pragma once
#include <QPointer>
#include <QWidget>

class CombineModel;
class PicturePreview;
class QComboBox;
class QLabel;
class QPushButton;
class SegmentedControl;

// The Combine screen: photos, the stitch layout and fit, Combine, the result
// and Send to Editor.
class CombineModuleView : public QWidget {
    Q_OBJECT
public:
    explicit CombineModuleView(CombineModel& model, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    QPointer<CombineModel> model_;
    SegmentedControl* layout_ = nullptr;
    QComboBox* fit_ = nullptr;
    QPushButton* combine_ = nullptr;
    QPushButton* send_ = nullptr;
    QLabel* message_ = nullptr;
    PicturePreview* preview_ = nullptr;
};
