/*
 * Declares the print module's screen as a widget built around a PrintLabModel it holds by
 * reference. Each control is exposed through its own accessor, so callers reach the pickers,
 * toggle, preview and buttons directly. refresh() and the showEvent override are the two entry
 * points that bring the controls in line with the model.
 */
#pragma once
#include <QWidget>

#include <vector>

class LayeredPreview;
class PrintLabModel;
class PrintPreviewGrid;
class QAbstractButton;
class QLabel;
class QPushButton;
class SegmentedControl;
class QCheckBox;

// The print module's screen: paper and cell layout pickers, the trim-guide
// switch, the preview grid and the print and save buttons.
class PrintLabView : public QWidget {
    Q_OBJECT
public:
    explicit PrintLabView(PrintLabModel& model, QWidget* parent = nullptr);

    QLabel* statusLabel() const { return status_; }
    SegmentedControl* paperPicker() const { return paper_; }
    // Uses at(), so an index outside the buttons held in cellModes_ throws std::out_of_range
    // rather than returning null.
    QAbstractButton* cellModeButton(int index) const { return cellModes_.at(size_t(index)); }
    QCheckBox* cutBorderToggle() const { return cutBorder_; }
    PrintPreviewGrid* preview() const { return preview_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* savePhotoPDFButton() const { return savePDF_; }
    QPushButton* laserButton() const { return laser_; }
    QPushButton* gcodeButton() const { return gcode_; }
    QPushButton* formatsButton() const { return formats_; }

    void refresh();

protected:
    void showEvent(QShowEvent*) override;

private:
    // A reference, so the model must outlive the view, and the view can never be pointed at
    // another model.
    PrintLabModel& model_;
    QLabel* status_ = nullptr;
    SegmentedControl* paper_ = nullptr;
    std::vector<QAbstractButton*> cellModes_;
    QCheckBox* cutBorder_ = nullptr;
    PrintPreviewGrid* preview_ = nullptr;
    LayeredPreview* layered_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* savePDF_ = nullptr;
    QPushButton* laser_ = nullptr;
    QPushButton* gcode_ = nullptr;
    QPushButton* formats_ = nullptr;
};
