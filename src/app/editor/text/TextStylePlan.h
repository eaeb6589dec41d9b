#pragma once
// Everything the text renderer draws, worked out from a text style record
// for an image of a given size: the fonts' size and spacing, the colours,
// and the layers with their offsets, stroke widths and alphas. Values that
// files and fields can carry are clamped here, at use (the record keeps them
// as given): font size from 1 to four times the image's long edge, effect
// sizes and offsets bounded, opacities 0 to 1.

#include "app/editor/brush/BlendModeSupport.h"
#include "app/editor/text/TextOverlaySettings.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <optional>

struct TextStylePlan {
    // Text and font.
    double fontSize = 96;
    std::optional<double> kern;  // extra advance per letter, pixels
    int alignment = 1;           // 0 left, 1 centred, 2 right, 3 justified
    double lineSpacing = 0;      // extra space between lines
    bool underline = false;
    bool strikethrough = false;

    // Placement: the anchor as fractions (y from the top) and the transforms about it.
    double positionX = 0.5;
    double positionY = 0.5;
    bool skew = false;
    double angle = 0;  // degrees, counter-clockwise in the image
    bool flipH = false;
    bool flipV = false;

    // Colours built from the record: T (text) and O (outline), both with the text's opacity.
    QColor textColor;
    QColor outlineColor;

    // The final text: its fill (the gradient's warm colour when on) and stroke.
    QColor finalFill;
    double finalStrokeWidth = 0;  // percent of the font size; negative fills and strokes

    struct DropShadow {
        double dx = 0, dy = 0;  // y up
        double blur = 0;        // radius
        QColor color;
    };
    std::optional<DropShadow> dropShadow;

    // Layers under the final text, in drawing order.
    bool overlayPanel = false;
    std::optional<QColor> background;  // rounded box behind the text
    std::optional<QColor> longShadow;
    struct Glow {
        double radius = 0;  // r: copies on a 5 x 5 grid at steps of r / 2
        double dx = 0, dy = 0;
        QColor color;
    };
    std::optional<Glow> outerGlow;
    bool emboss = false;
    // Two stroked passes each: at (dx, dy) and at (dx, dy) times secondOffsetScale.
    struct InnerPass {
        double dx = 0, dy = 0;
        QColor fill;
        QColor stroke;
        double strokeWidth = 0;  // percent of the font size, positive: outline only
    };
    struct Inner {
        InnerPass first, second;
    };
    std::optional<Inner> innerGlow;
    std::optional<Inner> innerShadow;

    PaintBlendMode blendMode = PaintBlendMode::normal;

    static TextStylePlan make(const TextOverlaySettings& settings, double imageWidth, double imageHeight);

    // The anchor, (W x positionX, H x (1 - positionY)) with y up: the position
    // counts from the top. Nothing keeps it inside the image.
    QPointF anchor(double imageWidth, double imageHeight) const {
        return QPointF(imageWidth * positionX, imageHeight * (1 - positionY));
    }
    // A measured box of width x height, centred on the anchor (y up).
    QRectF textRect(double imageWidth, double imageHeight, double width, double height) const {
        const QPointF a = anchor(imageWidth, imageHeight);
        return QRectF(a.x() - width / 2, a.y() - height / 2, width, height);
    }

    // Gaussian standard deviation for a shadow's blur radius: the one rule
    // every blurred shadow of the program follows.
    static double shadowSigma(double blurRadius) { return blurRadius / 2; }
    // Most blur a shadow gets, so a stored value cannot make a draw crawl.
    static constexpr double maxShadowBlur = 100;
    // Bounds of effect sizes and of choke or spread.
    static constexpr double maxEffectSize = 1000;
};
