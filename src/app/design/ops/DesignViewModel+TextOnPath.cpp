// Fit text to path: one glyph object per user-perceived character.
#include "app/design/ops/DesignViewModel.h"

#include <QTextBoundaryFinder>

namespace {

bool isLineBreak(const QString& g) {
    static const QString breaks = QStringLiteral("\n\v\f\r\u0085\u2028\u2029");
    return g == QStringLiteral("\r\n") || (g.size() == 1 && breaks.contains(g.front()));
}

QStringList graphemes(const QString& text) {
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
    const QStringList chars = graphemes(text->text);
    const qsizetype n = chars.size();
    if (n < 2) {
        statusText = QStringLiteral("Text needs at least 2 characters");
        return;
    }
    const auto samples = DesignGeometry::samplePolyline(path->points, n);
    std::vector<VectorObject> glyphs;
    QSet<QUuid> ids;
    for (qsizetype k = 0; k < n && k < qsizetype(samples.size()); ++k) {
        const auto& s = samples[size_t(k)];
        VectorObject g(K::text, s.point.x() - 6, s.point.y() - 8, 14, 16);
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
