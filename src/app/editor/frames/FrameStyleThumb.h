#pragma once
#include "app/editor/frames/PhotoFrameStyle.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPainterPath>

class QPainter;

// Four open corner brackets (arms 28 % of the shorter side), stroked 2 wide.
struct CornerBracketOverlay {
    QColor color;
    static QPainterPath path(QSizeF size);
    void paint(QPainter& p, const QRectF& area) const;
};

// Four filled photo-mount triangles (legs 18 % of the shorter side).
struct MountCornerOverlay {
    bool dark = false;
    static QPainterPath path(QSizeF size);
    void paint(QPainter& p, const QRectF& area) const;
};

// A tile of the frame panel's style grid: a mock-up of the style drawn from
// its matte colour, the photo inset by the style's margins and a few marks.
// It never renders the real frame, so a grid of them costs only shapes.
class FrameStyleThumb : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int tileHeight = 52;

    // Margins of the photo inside the tile, in points.
    struct Insets {
        double top = 0, side = 0, bottom = 0;
        friend bool operator==(const Insets&, const Insets&) = default;
    };
    enum class MarkKind { none, innerLine, dashedLine, cornerBrackets, mountCorners };
    struct Marks {
        MarkKind kind = MarkKind::none;
        QColor color;       // the line or bracket colour
        bool dark = false;  // mount corners in the dark grey
    };

    static QColor matteColor(PhotoFrameStyle style);
    static Insets insets(PhotoFrameStyle style);
    static Marks overlayMarks(PhotoFrameStyle style);
    // The whole tile into `tile`; a null photo draws the placeholder.
    static void paint(QPainter& p, const QRectF& tile, PhotoFrameStyle style, bool selected, const QImage& photo);

    FrameStyleThumb(PhotoFrameStyle style, QWidget* parent = nullptr);

    PhotoFrameStyle style() const { return style_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    // A small copy of the editor's preview is enough; a null image shows the placeholder.
    void setPhoto(const QImage& photo);

    QSize sizeHint() const override { return {60, tileHeight}; }
    QSize minimumSizeHint() const override { return {10, tileHeight}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PhotoFrameStyle style_;
    bool selected_ = false;
    QImage photo_;
};
