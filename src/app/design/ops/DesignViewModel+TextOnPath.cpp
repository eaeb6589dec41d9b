// Fit text to path: one glyph object per user-perceived character.
#include "app/design/ops/DesignViewModel.h"

#include <QSizeF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

bool isLineBreak(const QString& g) {
    static const QString breaks = QStringLiteral("\n\v\f\r\u0085\u2028\u2029");
    return g == QStringLiteral("\r\n") || (g.size() == 1 && breaks.contains(g.front()));
}

QStringList drawnGraphemes(const QString& text) {
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        const QString g = text.mid(start, end - start);
        if (!isLineBreak(g)) out << g;
        start = end;
    }
    return out;
}

// The letter size the page gives a text object: artistic text 0.55 of its
// frame height (at least 9 pt), paragraph text 0.22 of it within 9…14 pt.
double letterSize(const VectorObject& text) {
    const double h = std::isfinite(text.height) ? std::abs(text.height) : 0;
    if (text.name == QStringLiteral("Paragraph")) return std::clamp(0.22 * h, 9.0, 14.0);
    return std::max(0.55 * h, 9.0);
}

// A glyph's box: as high as an artistic text of the same letter size (the
// page draws a glyph across its whole frame) and a wide letter plus 8 pt
// wide, so the letter keeps the text's size instead of shrinking to fit.
QSizeF glyphBox(const VectorObject& text) {
    const double size = letterSize(text);
    const double height = text.name == QStringLiteral("Paragraph") ? size / 0.55 : std::abs(text.height);
    return {std::max(size + 8, 14.0), std::max(height, 16.0)};
}

}  // namespace

void DesignViewModel::fitTextToPathSelection() {
    const std::vector<VectorObject> selected = selectedObjects();
    const VectorObject* text = nullptr;
    const VectorObject* path = nullptr;
    using K = VectorShapeKind;
    for (const VectorObject& o : selected) {
        if (!text && o.kind == K::text && !o.text.isEmpty()) text = &o;
        const bool pathKind = o.kind == K::line || o.kind == K::freehand || o.kind == K::arrow || o.kind == K::connector;
        if (!path && pathKind && o.points.size() >= 2) path = &o;
    }
    if (!text || !path) {
        statusText = QStringLiteral("Select text + a path (2+ points) for Fit Text to Path");
        return;
    }
    const QStringList chars = drawnGraphemes(text->text);
    const qsizetype n = chars.size();
    if (n < 2) {
        statusText = QStringLiteral("Text needs at least 2 characters");
        return;
    }
    const auto samples = DesignGeometry::samplePolyline(path->points, n);
    std::vector<VectorObject> glyphs;
    QSet<QUuid> ids;
    const QSizeF box = glyphBox(*text);
    for (qsizetype k = 0; k < n && k < qsizetype(samples.size()); ++k) {
        const auto& s = samples[size_t(k)];
        // Centred 1 pt right of the sample and level with it.
        VectorObject g(K::text, s.point.x() + 1 - box.width() / 2, s.point.y() - box.height() / 2, box.width(),
                       box.height());
        g.rotation = s.degrees;
        g.fillR = text->fillR;
        g.fillG = text->fillG;
        g.fillB = text->fillB;
        g.fillOpacity = 0;
        g.strokeR = text->strokeR;
        g.strokeG = text->strokeG;
        g.strokeB = text->strokeB;
        g.strokeWidthMM = 0.05;
        g.text = chars[k];
        g.name = QStringLiteral("TextOnPath");
        glyphs.push_back(g);
        ids.insert(g.id);
    }
    const QUuid textID = text->id;
    page_->document.mutate([&](VectorDocument& d) {
        std::erase_if(d.objects, [&](const VectorObject& o) { return o.id == textID; });
        d.objects.insert(d.objects.end(), glyphs.begin(), glyphs.end());
    });
    selection_->selectedIDs = ids;
    // The inspector shows the new selection, so exact size acts on its own numbers.
    if (const auto shown = selectedObject()) syncProps(*shown);
    statusText = QStringLiteral("Fit Text to Path \u00B7 %1 glyphs").arg(glyphs.size());
    lastToolAction = QStringLiteral("textOnPath");
}
