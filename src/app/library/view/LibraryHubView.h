#pragma once
#include <QWidget>

class ShellRequests;
class SegmentedControl;

// The library module: a segmented control with the single segment
// "Stickers" over the content library.
class LibraryHubView : public QWidget {
    Q_OBJECT
public:
    explicit LibraryHubView(ShellRequests& shell, QWidget* parent = nullptr);

    int tab() const { return tab_; }
    SegmentedControl* segments() const { return segments_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ShellRequests& shell_;
    int tab_ = 0;
    SegmentedControl* segments_ = nullptr;
};
