#pragma once
// A text laid out as outlines: wrapped to a maximum width, aligned within the
// width of its widest line, lines spaced by the font's line height (leading
// included) plus the extra line spacing. Coordinates are local, y down from
// the top of the first line.

#include <QFont>
#include <QPainterPath>
#include <QString>

struct TextGlyphLayout {
    QPainterPath glyphs;       // the letters, filled with the non-zero rule
    QPainterPath decorations;  // underline and strikethrough bars
    double width = 0;          // the measured box: the widest line
    double height = 0;         // all lines with the spacing between them

    struct Options {
        double maxWidth = 0;
        int alignment = 1;  // 0 left, 1 centred, 2 right, 3 justified
        double lineSpacing = 0;
        bool underline = false;
        bool strikethrough = false;
    };

    // `font` carries the size (points read as pixels) and letter spacing.
    static TextGlyphLayout make(const QString& text, const QFont& font, const Options& options);
};
