/*
 * Lays text out in two QTextLayout passes. The first wraps at maxWidth, recording each line's
 * character count and the widest natural width. The second rebuilds the same lines with exactly
 * those counts at that widest width, so alignment happens within the text's own box, and stacks
 * them with the extra spacing. Each glyph of each run is then turned into an outline at its
 * position, and underline and strikethrough bars are added per line.
 */
#include "app/editor/text/TextGlyphLayout.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <vector>

namespace {

// Any value other than 0, 2 or 3, including 1, centres the text.
Qt::Alignment qtAlignment(int alignment) {
    switch (alignment) {
    case 0: return Qt::AlignLeft;
    case 2: return Qt::AlignRight;
    case 3: return Qt::AlignJustify;
    default: return Qt::AlignHCenter;
    }
}

// Line breaks of every platform become the layout's own line separator.
QString withLineSeparators(QString text) {
    // "\r\n" is replaced first, so that pair becomes one separator rather than two.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

}  // namespace

TextGlyphLayout TextGlyphLayout::make(const QString& rawText, const QFont& font, const Options& options) {
    TextGlyphLayout out;
    const QString text = withLineSeparators(rawText);
    QTextOption option(qtAlignment(options.alignment));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A negative maximum width is treated as zero.
    const double maxWidth = std::max(options.maxWidth, 0.0);

    // First pass: where the lines break at the maximum width.
    std::vector<int> lengths;
    double widest = 0;
    {
        QTextLayout measure(text, font);
        measure.setTextOption(option);
        measure.beginLayout();
        for (QTextLine line = measure.createLine(); line.isValid(); line = measure.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(maxWidth);
            lengths.push_back(line.textLength());
            widest = std::max(widest, line.naturalTextWidth());
        }
        measure.endLayout();
    }
    out.width = widest;

    // Second pass: the same lines aligned within the widest one.
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        QTextLine line = layout.createLine();
        // Stops if the second pass yields fewer lines than the first recorded.
        if (!line.isValid()) break;
        line.setLeadingIncluded(true);
        // Fixing each line's character count keeps the breaks from pass one, even though this pass
        // lays out at the widest width instead of maxWidth.
        line.setNumColumns(lengths[i], widest);
        if (i > 0) y += options.lineSpacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    out.height = y;

    const QFontMetricsF metrics(font);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < glyphs.size() && g < positions.size(); ++g) {
                QPainterPath outline = raw.pathForGlyph(glyphs[g]);
                if (!outline.isEmpty()) out.glyphs.addPath(outline.translated(positions[g]));
            }
        }
        if (options.underline || options.strikethrough) {
            // The bars span from the line's first to its last cursor position, so they follow the
            // aligned text rather than the full box width.
            const double x0 = line.cursorToX(line.textStart());
            const double x1 = line.cursorToX(line.textStart() + line.textLength());
            const double baseline = line.y() + line.ascent();
            // Thickness is at least one pixel. Underline sits below the baseline and strikeout
            // above it, which is why the signs differ; each bar is centred on its position.
            const double thickness = std::max(metrics.lineWidth(), 1.0);
            if (x1 > x0) {
                if (options.underline)
                    out.decorations.addRect(QRectF(x0, baseline + metrics.underlinePos() - thickness / 2, x1 - x0,
                                                   thickness));
                if (options.strikethrough)
                    out.decorations.addRect(QRectF(x0, baseline - metrics.strikeOutPos() - thickness / 2, x1 - x0,
                                                   thickness));
            }
        }
    }
    // Non-zero winding keeps overlapping glyph outlines filled instead of cancelling each other
    // into holes.
    out.glyphs.setFillRule(Qt::WindingFill);
    return out;
}
