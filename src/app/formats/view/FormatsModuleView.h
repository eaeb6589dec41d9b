#pragma once
#include "app/formats/model/StudioFormats.h"

#include <QWidget>

#include <map>
#include <vector>

class FormatsModel;
class FormatTile;
class QAbstractButton;
class QLabel;
class QPushButton;

// The formats module's screen: the fabrication dimension on the left, the 25
// kinds as tiles in four sections on the right, the tray shortcuts and the
// photo PDF row. Every file action is the model's.
class FormatsModuleView : public QWidget {
    Q_OBJECT
public:
    explicit FormatsModuleView(FormatsModel& model, QWidget* parent = nullptr);

    FormatTile* tile(StudioFormatKind kind) const { return tiles_.at(kind); }
    QAbstractButton* dimensionButton(PrintDimensionMode mode) const { return dimensionButtons_.at(size_t(mode)); }
    QLabel* statusLabel() const { return status_; }
    QLabel* lastFileLabel() const { return lastFile_; }
    QPushButton* buildTrayButton() const { return buildTray_; }
    QPushButton* flattenButton() const { return flatten_; }
    QPushButton* photoPDFButton() const { return photoPDF_; }
    QPushButton* pdfToPNGButton() const { return pdfToPNG_; }
    QPushButton* pdfToJPEGButton() const { return pdfToJPEG_; }

    void refresh();

private:
    QWidget* buildLeftColumn();
    QWidget* buildRightColumn();

    FormatsModel& model_;
    std::map<StudioFormatKind, FormatTile*> tiles_;
    std::vector<QAbstractButton*> dimensionButtons_;
    QLabel* status_ = nullptr;
    QLabel* lastFile_ = nullptr;
    QPushButton* buildTray_ = nullptr;
    QPushButton* flatten_ = nullptr;
    QPushButton* photoPDF_ = nullptr;
    QPushButton* pdfToPNG_ = nullptr;
    QPushButton* pdfToJPEG_ = nullptr;
};
