#pragma once
#include <QWidget>

class LibraryModuleView;
class PhotoPlacement;
class SegmentedControl;
class ShellRequests;
class UserStickerStore;

// The library module: a segmented control with the single segment
// "Stickers" over the content library.
class LibraryHubView : public QWidget {
    Q_OBJECT
public:
    LibraryHubView(UserStickerStore& store, PhotoPlacement& photo, ShellRequests& shell, QWidget* parent = nullptr);

    int tab() const { return tab_; }
    SegmentedControl* segments() const { return segments_; }
    LibraryModuleView* library() const { return library_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int tab_ = 0;
    SegmentedControl* segments_ = nullptr;
    LibraryModuleView* library_ = nullptr;
};
