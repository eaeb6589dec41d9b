#pragma once
#include "app/editor/frames/FrameTilePhoto.h"
#include "app/editor/frames/PhotoFrameStyle.h"

#include <QImage>
#include <QWidget>

#include <vector>

class EditorScreen;
class FrameStyleThumb;
class ImageEditorViewModel;
class QGridLayout;
class QPushButton;

// The frame styles while FRAME is chosen: three tabs of style tiles over the
// photo, a live uncommitted preview of the picked style on the canvas, and
// Remove, Merge, Cancel and Apply. The style and the preview belong to the
// editor; the panel keeps only the open tab.
class FrameCategoryPanel : public QWidget {
    Q_OBJECT
public:
    explicit FrameCategoryPanel(EditorScreen& appModel, QWidget* parent = nullptr);

    static const QStringList& tabTitles();
    // `none` first, then the open tab's styles in declaration order.
    static std::vector<PhotoFrameStyle> stylesForTab(int frameTab);

    int frameTab() const { return frameTab_; }
    void selectTab(int tab);
    // Picks the style (only when it differs) and renders its preview again in every case.
    void tapStyle(PhotoFrameStyle style);
    void remove();
    // Commits like Apply; says "Frame merged into photo" only when a frame went into the photo.
    void merge();
    void cancel();
    void apply();

    const std::vector<FrameStyleThumb*>& tiles() const { return tiles_; }
    QPushButton* tabButton(int index) const { return tabButtons_[size_t(index)]; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* mergeButton() const { return merge_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* applyButton() const { return apply_; }
    // The small copy of the preview the tiles draw.
    const QImage& tilePhoto() const { return tilePhoto_.image(); }

private:
    void showTiles();
    void refresh();
    void dropPreview();

    ImageEditorViewModel& editor_;
    int frameTab_ = 0;
    std::vector<QPushButton*> tabButtons_;
    QGridLayout* grid_ = nullptr;
    std::vector<FrameStyleThumb*> tiles_;
    QPushButton* remove_ = nullptr;
    QPushButton* merge_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
    // Sharp on screens of twice the density of a 52-point tile.
    FrameTilePhoto tilePhoto_{160};
};
