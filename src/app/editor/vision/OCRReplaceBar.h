#pragma once
#include <QPointer>
#include <QWidget>

class ImageCanvasView;
class ImageEditorViewModel;
class QLineEdit;
class QPushButton;

// The bar floating at the bottom centre of the canvas while a recognised line
// is chosen: "Replace", the replacement text, "Apply" and "Sheet…". A child
// of the canvas, so it stays above everything the canvas paints.
class OCRReplaceBar : public QWidget {
    Q_OBJECT
public:
    explicit OCRReplaceBar(ImageCanvasView& canvas);

    void refresh();
    QLineEdit* field() const { return field_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* sheetButton() const { return sheet_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    ImageEditorViewModel* editor() const;
    void place();

    QPointer<ImageCanvasView> canvas_;
    QLineEdit* field_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* sheet_ = nullptr;
};
