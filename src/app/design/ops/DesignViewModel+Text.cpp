// Text placement, the boundary outline, the wire rubber band and the
// inspector sync.
#include "app/design/ops/DesignViewModel.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// A paragraph is cut into lines of at most 28 characters.
constexpr int kParagraphWrap = 28;

// Grapheme clusters, so an emoji or a letter with its combining mark counts
// as one character and is never cut apart.
QStringList graphemes(const QString& text) {
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // Each piece runs from the previous boundary to the next, so the first piece ends at the first
    // boundary after position 0; an empty piece is skipped.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start) out << text.mid(start, end - start);
        start = end;
    }
    return out;
}

// Cut into pieces of exactly `width` characters regardless of words; a text
// that already breaks its lines, or fits, is kept.
QString wrapParagraph(const QString& text, int width) {
    if (text.contains(QLatin1Char('\n'))) return text;
    const QStringList chars = graphemes(text);
    if (chars.size() <= width) return text;
    QStringList lines;
    // A 60-character text becomes lines of 28, 28 and 4.
    for (qsizetype i = 0; i < chars.size(); i += width) lines << chars.mid(i, width).join(QString());
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The frame's top-left corner sits at the click. A paragraph frame measures 60×36 document units
// and an artistic text frame 40×12, converted to points through the unit's millimetres.
void DesignViewModel::placeText(QPointF p) {
    const bool paragraph = tools_->tool() == DraxelToolboxTool::paragraphText;
    const double u = mmPerUnit(document().unit);
    const double w = mmToPoints((paragraph ? 60 : 40) * u);
    const double h = mmToPoints((paragraph ? 36 : 12) * u);
    QString text = props_->textContent();
    // Empty inspector text is replaced by a placeholder, so a placed text is never empty.
    if (text.isEmpty())
        text = paragraph ? QStringLiteral("Paragraph text wraps inside this frame.") : QStringLiteral("Text");
    if (paragraph) text = wrapParagraph(text, kParagraphWrap);

    VectorObject o(VectorShapeKind::text, p.x(), p.y(), w, h);
    o.fillOpacity = paragraph ? 0.08 : 0;
    o.strokeWidthMM = paragraph ? 0.08 : 0.05;
    o.text = text;
    o.name = paragraph ? QStringLiteral("Paragraph") : QStringLiteral("Text");
    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(o); });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    statusText = paragraph ? QStringLiteral("Paragraph text frame placed") : QStringLiteral("Artistic text placed");
    lastToolAction = paragraph ? QStringLiteral("paragraphText") : QStringLiteral("artisticText");
}

// Outlines the selection with a closed five-point rectangle, the first corner repeated at the end,
// around the union of the stored frames. The new outline becomes the only selection.
void DesignViewModel::createBoundaryFromSelection() {
    const std::vector<VectorObject> selected = selectedObjects();
    if (selected.empty()) {
        statusText = QStringLiteral("Boundary \u2014 select objects first");
        lastToolAction = QStringLiteral("boundary:needSelection");
        return;
    }
    // The stored frames, rotation ignored.
    const QRectF first = selected.front().frame().normalized();
    // Seeding from the first frame avoids starting values of infinity; revisiting that frame in
    // the loop changes nothing.
    double minX = first.left(), minY = first.top(), maxX = first.right(), maxY = first.bottom();
    for (const VectorObject& s : selected) {
        const QRectF f = s.frame().normalized();
        minX = std::min(minX, f.left());
        minY = std::min(minY, f.top());
        maxX = std::max(maxX, f.right());
        maxY = std::max(maxY, f.bottom());
    }
    // A union of zero width or height still gets a 1-point frame.
    VectorObject o(VectorShapeKind::freehand, minX, minY, std::max(maxX - minX, 1.0), std::max(maxY - minY, 1.0));
    o.fillOpacity = 0;
    // The outline is drawn at least 0.15 mm wide even when the inspector's width is thinner.
    o.strokeWidthMM = std::max(props_->propStrokeMM(), 0.15);
    o.points = {QPointF(minX, minY), QPointF(maxX, minY), QPointF(maxX, maxY), QPointF(minX, maxY), QPointF(minX, minY)};
    o.name = QStringLiteral("Boundary");
    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(o); });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    statusText = QStringLiteral("Boundary created");
    lastToolAction = QStringLiteral("boundary");
}

// Returns an empty list when no port is picked, or when its part or port no longer exists;
// otherwise the port's page point, then the bends, then the cursor.
PagePoints DesignViewModel::wireDraftPreview(QPointF p) const {
    const std::optional<WirePortPick>& pick = tools_->wirePortPick();
    if (!pick) return {};
    const int index = document().indexOf(pick->objectID);
    if (index < 0) return {};
    const VectorObject& owner = document().objects[std::size_t(index)];
    const auto port = std::find_if(owner.ports.begin(), owner.ports.end(),
                                   [&](const CircuitPort& q) { return q.id == pick->port; });
    if (port == owner.ports.end()) return {};
    PagePoints out{owner.portPagePoint(*port)};
    out += tools_->wireDraftBends();
    out.append(p);
    return out;
}

// Converts position and size from points to millimetres and then to the document's unit: with u
// millimetres per unit, an x of 100 mm shows as 100/u. The stroke stays in millimetres.
void DesignViewModel::syncProps(const VectorObject& object) {
    const double u = mmPerUnit(document().unit);
    props_->propX = pointsToMM(object.x) / u;
    props_->propY = pointsToMM(object.y) / u;
    props_->propW = pointsToMM(object.width) / u;
    props_->propH = pointsToMM(object.height) / u;
    props_->propStrokeMM = object.strokeWidthMM;
}
