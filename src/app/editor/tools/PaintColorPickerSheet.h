#pragma once
#include "app/core/RGBAColor.h"

#include <QDialog>

#include <vector>

class EditorScreen;
class QLabel;
class SquareIconButton;

// The paint colour picker: a grid of 27 colours, the colour bar with its
// code, copy and paste of the code, a sample of the photo's centre pixel.
// Every change goes to the editor at once; "OK" also makes the fill solid.
class PaintColorPickerSheet : public QDialog {
    Q_OBJECT
public:
    PaintColorPickerSheet(EditorScreen& app, QWidget* parent = nullptr);

    // The grid, row by row (three per row).
    static const std::vector<RGBAColor>& swatches();

    const QString& code() const { return code_; }
    int mode() const { return mode_; }
    QLabel* bar() const { return bar_; }

    void chooseSwatch(int index);
    void copyCode();
    // A text that holds no code changes nothing and says so.
    void pasteCode(const QString& text);
    void sampleCentre();

private:
    void refresh();

    EditorScreen& app_;
    int mode_ = 0;
    QString code_;
    QLabel* bar_ = nullptr;
    std::vector<SquareIconButton*> modes_;
};
