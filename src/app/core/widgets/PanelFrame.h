#pragma once
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

// The frame of an option panel: a header on top, then a column of rows
// (spacing 12, padded 12) on the panel colour, in the dark look.
class PanelFrame : public QWidget {
    Q_OBJECT
public:
    PanelFrame(QWidget* header, QWidget* parent = nullptr);

    QWidget* header() const { return header_; }
    // Puts `header` on top, for frames whose header needs the frame as its parent.
    void setHeader(QWidget* header);
    QVBoxLayout* body() const { return body_; }
    QWidget* bodyWidget() const { return bodyWidget_; }

    // A row that keeps its widgets at their own width, leading-aligned, spacing as given.
    QHBoxLayout* addRow(int spacing = 8);
    // A widget at full width.
    void add(QWidget* w);

private:
    QVBoxLayout* column_;
    QWidget* header_;
    QWidget* bodyWidget_;
    QVBoxLayout* body_;
};

// Gives a top-level panel or sheet the dark look of the editor panels.
void applyPanelLook(QWidget* w);
// The darker ground of a page beside the canvas.
void applyPageLook(QWidget* w);
