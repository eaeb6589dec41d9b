#pragma once
// The style that the live text and text layers share. Both file forms keep
// these fields under the same keys; a colour is stored as its red, green and
// blue components (the text's opacity is a field of its own).

#include "app/core/RGBAColor.h"

#include <QString>

struct TextStyleRecord {
    QString text = QStringLiteral("Text");
    QString fontName = QStringLiteral("Impact");
    double fontSize = 96;
    double positionX = 0.5;  // centre, fraction of the canvas width
    double positionY = 0.5;  // centre, fraction of the canvas height, from the top
    bool flipH = false;
    bool flipV = false;
    RGBAColor color{0.85, 0.25, 0.95, 1};
    double opacity = 1;
    bool bold = true;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool outline = true;
    RGBAColor outlineColor{0, 0, 0, 1};
    bool useGradient = false;
    QString blendModeName = QStringLiteral("Normal");  // a blend mode's display title, not its raw value

    friend bool operator==(const TextStyleRecord&, const TextStyleRecord&) = default;
};

// Calls v(key, field) for every stored field above, in this order; a colour
// gives three number fields ("colorRed", "colorGreen", "colorBlue").
template <typename Style, typename Visitor>
void visitTextStyleFields(Style& s, Visitor&& v) {
    v("text", s.text);
    v("fontName", s.fontName);
    v("fontSize", s.fontSize);
    v("positionX", s.positionX);
    v("positionY", s.positionY);
    v("flipH", s.flipH);
    v("flipV", s.flipV);
    v("colorRed", s.color.red);
    v("colorGreen", s.color.green);
    v("colorBlue", s.color.blue);
    v("opacity", s.opacity);
    v("bold", s.bold);
    v("italic", s.italic);
    v("underline", s.underline);
    v("strikethrough", s.strikethrough);
    v("outline", s.outline);
    v("outlineRed", s.outlineColor.red);
    v("outlineGreen", s.outlineColor.green);
    v("outlineBlue", s.outlineColor.blue);
    v("useGradient", s.useGradient);
    v("blendModeName", s.blendModeName);
}
