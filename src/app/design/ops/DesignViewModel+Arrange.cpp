// Centring, distribution, stacking order, duplication and deletion of the selection.
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

// Each optional axis counts only when it holds true; with both unset or false nothing moves, yet
// the status and action are still set.
void DesignViewModel::alignSelection(std::optional<bool> horizontal, std::optional<bool> vertical) {
    if (selectedIDs().isEmpty()) return;
    const QSizeF page = document().pageSizePoints();
    const std::vector<int> indices = DesignEdits::selectedIndices(document(), selectedIDs());
    const bool h = horizontal.value_or(false), v = vertical.value_or(false);
    if (!indices.empty() && (h || v)) {
        page_->document.mutate([&](VectorDocument& d) {
            for (int i : indices) {
                VectorObject& o = d.objects[size_t(i)];
                // Centres the frame on the page, e.g. page width 612, object width 100 at x 50
                // gives dx = 256 − 50 = 206.
                const double dx = h ? (page.width() - o.width) * 0.5 - o.x : 0;
                const double dy = v ? (page.height() - o.height) * 0.5 - o.y : 0;
                DesignEdits::translate(o, dx, dy);
            }
        });
    }
    statusText = QStringLiteral("Aligned to page center");
    lastToolAction = QStringLiteral("alignPage");
}

void DesignViewModel::alignSelected(AlignEdge edge) {
    const std::vector<int> indices = DesignEdits::selectedIndices(document(), selectedIDs());
    if (indices.empty()) return;
    // A single object has no group to align against, so left, right, top and bottom all fall back
    // to centring on both page axes.
    if (indices.size() == 1) {
        // Nothing to line up against: the one object is centred on the page.
        switch (edge) {
        case AlignEdge::centerX: alignSelection(true, std::nullopt); break;
        case AlignEdge::centerY: alignSelection(std::nullopt, true); break;
        default: alignSelection(true, true); break;
        }
        return;
    }
    // The union of the frames, taken once before anything moves.
    double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (int i : indices) {
        const VectorObject& o = document().objects[size_t(i)];
        minX = std::min(minX, o.x);
        minY = std::min(minY, o.y);
        maxX = std::max(maxX, o.x + o.width);
        maxY = std::max(maxY, o.y + o.height);
    }
    const QRectF u(QPointF(minX, minY), QPointF(maxX, maxY));
    // Every object is moved by translate with a delta rather than by setting x and y, so whatever
    // translate carries along with the frame moves too.
    page_->document.mutate([&](VectorDocument& d) {
        for (int i : indices) {
            VectorObject& o = d.objects[size_t(i)];
            double nx = o.x, ny = o.y;
            switch (edge) {
            case AlignEdge::left: nx = u.left(); break;
            case AlignEdge::right: nx = u.right() - o.width; break;
            case AlignEdge::top: ny = u.bottom() - o.height; break;
            case AlignEdge::bottom: ny = u.top(); break;
            case AlignEdge::centerX: nx = u.center().x() - o.width / 2; break;
            case AlignEdge::centerY: ny = u.center().y() - o.height / 2; break;
            }
            DesignEdits::translate(o, nx - o.x, ny - o.y);
        }
    });
    statusText = QStringLiteral("Aligned selection");
    lastToolAction = QStringLiteral("align");
}

void DesignViewModel::distributeSelected(bool horizontal) {
    std::vector<int> order = DesignEdits::selectedIndices(document(), selectedIDs());
    // With two objects the outer ones already define the span and nothing lies between, so at
    // least three are required.
    if (order.size() < 3) {
        statusText = QStringLiteral("Distribute needs \u22653 selected objects");
        return;
    }
    const auto& objects = document().objects;
    auto minOf = [&](int i) { return horizontal ? objects[size_t(i)].x : objects[size_t(i)].y; };
    auto sizeOf = [&](int i) { return horizontal ? objects[size_t(i)].width : objects[size_t(i)].height; };
    // Sorted by leading edge, stable so equal edges keep document order; the first and last then
    // fix the span that stays put.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return minOf(a) < minOf(b); });
    const double start = minOf(order.front());
    const double end = minOf(order.back()) + sizeOf(order.back());
    double total = 0;
    for (int i : order) total += sizeOf(i);
    // The free space shared equally between neighbours, e.g. x 0 w 10, x 30 w 10, x 100 w 20: span
    // 120, sizes 40, gap 80 / 2 = 40, placing them at 0, 50 and 100; overlapping objects give a
    // negative gap.
    const double gap = ((end - start) - total) / double(order.size() - 1);
    page_->document.mutate([&](VectorDocument& d) {
        double cursor = start;
        for (int i : order) {
            VectorObject& o = d.objects[size_t(i)];
            const double shift = cursor - (horizontal ? o.x : o.y);
            DesignEdits::translate(o, horizontal ? shift : 0, horizontal ? 0 : shift);
            cursor += gap + (horizontal ? o.width : o.height);
        }
    });
    statusText = horizontal ? QStringLiteral("Distributed horizontally") : QStringLiteral("Distributed vertically");
    lastToolAction = horizontal ? QStringLiteral("distributeH") : QStringLiteral("distributeV");
}

namespace {

// The selected objects lifted out, in document order; the rest stay in `rest`.
void splitSelection(const std::vector<VectorObject>& all, const QSet<QUuid>& ids, std::vector<VectorObject>& moved,
                    std::vector<VectorObject>& rest) {
    // Both lists keep document order, so the selection's own stacking is preserved when it is
    // moved as a block.
    for (const VectorObject& o : all) (ids.contains(o.id) ? moved : rest).push_back(o);
}

// The designator prefix and number of "R12" → ("R", 12); no number → -1.
std::pair<QString, int> splitDesignator(const QString& refDes) {
    // The lazy prefix leaves all trailing digits to the number, so "U12" splits as ("U", 12), not
    // ("U1", 2); a number too large for int fails toInt and also gives −1.
    static const QRegularExpression re(QStringLiteral("^(.*?)(\\d+)$"));
    const auto m = re.match(refDes);
    if (!m.hasMatch()) return {refDes, -1};
    bool ok = false;
    const int n = m.captured(2).toInt(&ok);
    return {m.captured(1), ok ? n : -1};
}

}  // namespace

void DesignViewModel::bringSelectionToFront() {
    if (!DesignEdits::selectedIndices(document(), selectedIDs()).empty()) {
        page_->document.mutate([&](VectorDocument& d) {
            std::vector<VectorObject> moved, rest;
            splitSelection(d.objects, selectedIDs(), moved, rest);
            // The selection is appended after everything else, the end of the list being the front
            // here; sendSelectionToBack does the reverse.
            rest.insert(rest.end(), moved.begin(), moved.end());
            d.objects = std::move(rest);
        });
    }
    statusText = QStringLiteral("Brought to front");
    lastToolAction = QStringLiteral("toFront");
}

void DesignViewModel::sendSelectionToBack() {
    if (!DesignEdits::selectedIndices(document(), selectedIDs()).empty()) {
        page_->document.mutate([&](VectorDocument& d) {
            std::vector<VectorObject> moved, rest;
            splitSelection(d.objects, selectedIDs(), moved, rest);
            moved.insert(moved.end(), rest.begin(), rest.end());
            d.objects = std::move(moved);
        });
    }
    statusText = QStringLiteral("Sent to back");
    lastToolAction = QStringLiteral("toBack");
}

void DesignViewModel::duplicateSelection() {
    std::vector<VectorObject> copies = selectedObjects();
    // Two parts with one designator would merge in the netlist: a copied part
    // takes the next number of its prefix not used on the page.
    QHash<QString, int> highest;
    // Records the highest number per prefix already on the page; an unnumbered designator
    // contributes −1, which the max with 0 ignores.
    for (const VectorObject& o : document().objects) {
        if (o.refDes.isEmpty()) continue;
        const auto [prefix, n] = splitDesignator(o.refDes);
        highest[prefix] = std::max(highest.value(prefix, 0), n);
    }
    QSet<QUuid> ids;
    for (VectorObject& c : copies) {
        c.id = QUuid::createUuid();
        // Copies are offset by 10 and −10 points so they do not sit exactly on their originals.
        DesignEdits::translate(c, 10, -10);
        c.name += QStringLiteral(" copy");
        // Wires keep their designator unchanged, as do copies that are not circuit parts.
        if (!c.refDes.isEmpty() && c.circuitKind && *c.circuitKind != CircuitKind::wire) {
            const QString prefix = splitDesignator(c.refDes).first;
            // Takes the larger of the page's highest number and the tool counter, e.g. R1 and R4
            // on the page with counter 2 gives R5, and a second R copy then gets R6 because both
            // maps are updated.
            const int next = std::max(highest.value(prefix, 0), tools_->refDesCounters.value(prefix, 0)) + 1;
            highest[prefix] = next;
            tools_->refDesCounters[prefix] = next;
            c.refDes = prefix + QString::number(next);
        }
        ids.insert(c.id);
    }
    if (!copies.empty())
        page_->document.mutate([&](VectorDocument& d) { d.objects.insert(d.objects.end(), copies.begin(), copies.end()); });
    // The copies replace the selection; with nothing selected this leaves an empty selection and
    // reports "Duplicated 0".
    selection_->selectedIDs = ids;
    // The inspector shows the new selection, so exact size acts on its own numbers.
    if (const auto shown = selectedObject()) syncProps(*shown);
    statusText = QStringLiteral("Duplicated ") + QString::number(copies.size());
    lastToolAction = QStringLiteral("duplicate");
}

void DesignViewModel::deleteSelection() {
    if (!DesignEdits::selectedIndices(document(), selectedIDs()).empty()) {
        page_->document.mutate([&](VectorDocument& d) {
            std::erase_if(d.objects, [&](const VectorObject& o) { return selectedIDs().contains(o.id); });
        });
    }
    // The selection is cleared even when no selected ID matched an object in the document.
    selection_->selectedIDs = QSet<QUuid>();
    statusText = QStringLiteral("Deleted");
}
