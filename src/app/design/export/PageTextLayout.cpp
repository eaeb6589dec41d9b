#include "app/design/export/PageTextLayout.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace PageText {

namespace {

// Layouts are made this many times larger than the page: the font engine
// rounds each advance to a whole unit of the layout, which at the page's own
// size would move a line's end by a letter's width.
constexpr double kUnitsPerPoint = 64;

struct Laid {
    double height = 0;
    int lines = 0;
};

Laid layOut(QTextLayout& layout, double width, int maxLines) {
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    Laid out;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(width, 1.0) * kUnitsPerPoint);
        line.setPosition(QPointF(0, out.height * kUnitsPerPoint));
        out.height += line.height() / kUnitsPerPoint;
        ++out.lines;
        if (out.lines > maxLines + 1) break;  // enough to know it does not fit
    }
    layout.endLayout();
    return out;
}

// What a line draws: the layout shows line breaks and other controls as
// nothing, a tab as a gap.
QString drawnText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\t')) out += QLatin1Char(' ');
        else if (c.category() != QChar::Other_Control && c != QChar::LineSeparator && c != QChar::ParagraphSeparator)
            out += c;
    }
    return out;
}

std::shared_ptr<Layout> build(const QString& text, double asked, int limit, QRectF room, bool centred) {
    auto out = std::make_shared<Layout>();
    out->room = room;
    out->unitsPerPoint = kUnitsPerPoint;
    out->fit = fit(text, asked, limit, room.size());
    out->size = out->fit.pointSize;
    out->font = font(out->size);
    const QFontInfo info(QFont(out->font, layoutDevice()));
    out->family = info.family();
    out->weight = info.weight();
    out->capHeight = QFontMetricsF(out->font, layoutDevice()).capHeight() / kUnitsPerPoint;
    out->laid = std::make_shared<QTextLayout>(text, out->font, layoutDevice());
    layOut(*out->laid, room.width(), limit);
    const int count = std::min(out->laid->lineCount(), out->fit.lines);
    out->origin = room.topLeft();
    auto points = [](double units) { return units / kUnitsPerPoint; };
    if (centred && count > 0) {
        const QTextLine first = out->laid->lineAt(0);
        out->origin += QPointF((room.width() - points(first.naturalTextWidth())) / 2,
                               (room.height() - points(first.height())) / 2);
    }
    constexpr double kSlack = 0.01;
    for (int i = 0; i < count; ++i) {
        const QTextLine line = out->laid->lineAt(i);
        const double bottom = out->origin.y() + points(line.y() + line.height());
        // A line that would only show in part is cut whole; the first stays.
        if (i > 0 && bottom > room.bottom() + kSlack) break;
        out->shownLines = i + 1;
        const QPointF at = out->origin + QPointF(points(line.x()), points(line.y()));
        const double width = points(line.naturalTextWidth());
        if (bottom > room.bottom() + kSlack || at.x() + width > room.right() + kSlack || at.y() < room.top() - kSlack)
            out->overflows = true;
        out->lines.push_back({drawnText(text.mid(line.textStart(), line.textLength())),
                              at + QPointF(0, points(line.ascent())), width});
    }
    return out;
}

}  // namespace

bool isParagraph(const VectorObject& o) { return o.name == QStringLiteral("Paragraph"); }

bool isPathGlyph(const VectorObject& o) {
    return o.kind == VectorShapeKind::text && o.name == QStringLiteral("TextOnPath");
}

double askedSize(const VectorObject& o) {
    const double h = std::isfinite(o.height) ? o.height : 0;
    return isParagraph(o) ? std::max(std::min(0.22 * h, 14.0), 9.0) : std::max(0.55 * h, 9.0);
}

int lineLimit(const VectorObject& o) { return isParagraph(o) ? 8 : 2; }

QSizeF frameSize(const VectorObject& o) { return {std::max(o.width, 1.0), std::max(o.height, 1.0)}; }

QRectF room(const VectorObject& o) {
    const QSizeF f = frameSize(o);
    // A glyph's frame is only as high as its letter: an inset would shrink it.
    if (isPathGlyph(o)) return QRectF(QPointF(0, 0), f);
    return QRectF(4, 4, std::max(f.width() - 8, 1.0), std::max(f.height() - 8, 1.0));
}

QString shownText(const VectorObject& o) { return o.text.isEmpty() ? QStringLiteral("Text") : o.text; }

const QPaintDevice* layoutDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMetre = int(std::lround(72 * kUnitsPerPoint / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

QFont font(double size) {
    QFont f;
    f.setWeight(QFont::DemiBold);
    f.setPointSizeF(std::isfinite(size) ? std::max(size, 0.1) : 9.0);
    // Hinted advances are rounded to whole pixels of the layout's size; the
    // files scale the letters, so the page uses the font's own advances.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

Fit fit(const QString& text, double pointSize, int lineLimit, QSizeF room) {
    Fit out;
    if (!(pointSize > 0) || !std::isfinite(pointSize)) pointSize = 9;
    // Shrink in twentieths of the size down to half of it.
    for (int step = 0; step <= 10; ++step) {
        const double size = pointSize * (1.0 - 0.05 * step);
        QTextLayout layout(text, font(size), layoutDevice());
        const Laid laid = layOut(layout, room.width(), lineLimit);
        out.pointSize = size;
        if (laid.lines <= lineLimit && laid.height <= room.height() + 0.01) {
            out.lines = laid.lines;
            out.cut = false;
            return out;
        }
        out.lines = std::min(laid.lines, lineLimit);
        out.cut = true;
    }
    return out;
}

std::shared_ptr<const Layout> layout(const VectorObject& o) {
    const QString text = shownText(o);
    const double asked = askedSize(o);
    const int limit = lineLimit(o);
    const QRectF r = room(o);
    const bool centred = isPathGlyph(o);
    // Per thread: pictures and files are made on several.
    thread_local QHash<QString, std::shared_ptr<Layout>> cache;
    const QString key = text + QChar(0x1F) + QString::number(asked, 'g', 9) + QChar(0x1F) + QString::number(limit) +
                        QChar(0x1F) + QString::number(r.x(), 'g', 9) + QChar(0x1F) + QString::number(r.width(), 'g', 9) +
                        QChar(0x1F) + QString::number(r.height(), 'g', 9) + (centred ? QLatin1Char('c') : QLatin1Char('l'));
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    if (cache.size() > 4096) cache.clear();
    return *cache.insert(key, build(text, asked, limit, r, centred));
}

QTransform localToLayer(const VectorObject& o, double pageHeight) {
    const QSizeF f = frameSize(o);
    QTransform t;
    t.translate(o.x + o.width / 2, pageHeight - o.y - o.height / 2);
    if (std::isfinite(o.rotation)) t.rotate(-o.rotation);
    t.translate(-f.width() / 2, -f.height() / 2);
    return t;
}

QTransform localToPage(const VectorObject& o, bool turn) {
    VectorObject plain = o;
    if (!turn) plain.rotation = 0;
    // The layer of a page of height 0 is the page itself with y turned over.
    return localToLayer(plain, 0) * QTransform::fromScale(1, -1);
}

QPainterPath outline(const VectorObject& o) {
    const std::shared_ptr<const Layout> laid = layout(o);
    QPainterPath glyphs;
    for (int i = 0; i < laid->shownLines; ++i) {
        for (const QGlyphRun& run : laid->laid->lineAt(i).glyphRuns()) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < indexes.size() && g < positions.size(); ++g)
                glyphs.addPath(raw.pathForGlyph(indexes[g]).translated(positions[g]));
        }
    }
    QTransform toLocal = QTransform::fromTranslate(laid->origin.x(), laid->origin.y());
    toLocal.scale(1 / laid->unitsPerPoint, 1 / laid->unitsPerPoint);
    glyphs = toLocal.map(glyphs);
    if (laid->overflows) {
        QPainterPath room;
        room.addRect(laid->room);
        glyphs = glyphs.intersected(room);
    }
    return localToPage(o).map(glyphs);
}

}  // namespace PageText
