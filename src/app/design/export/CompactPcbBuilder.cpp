#include "app/design/export/CompactPcbBuilder.h"

#include "app/design/circuit/CircuitGraph.h"
#include "app/design/circuit/CircuitKindFacts.h"
#include "platform/tasks/JobProgress.h"

#include <QHash>
#include <QRectF>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <queue>
#include <tuple>

namespace CircuitPCBBuilder {

namespace {

constexpr double kPitch = 0.5;
constexpr double kRowWidth = 40;
constexpr double kTraceWidth = 0.25;
constexpr int kFree = -1;
constexpr int kShared = -2;  // near copper of two nets: no track may pass
constexpr int kMaxPasses = 30;
// Cells the searches of one build may take from their queues, over all its
// layouts and passes: a board no layout routes whole stops trying within
// seconds with the best it found.
constexpr long long kSearchBudget = 8'000'000;

struct SearchWork {
    long long cells = 0;
    bool spent() const { return cells >= kSearchBudget; }
};

struct PinLoc {
    QString ref, pin;
    QString shown;  // the pin's name as the page draws it ("A" where the pad says "1")
    double x = 0, y = 0;
    QString net;
};

int roundHalfAway(double v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

QRectF padRect(const PCBPad& p) { return QRectF(p.xMM - p.wMM / 2, p.yMM - p.hMM / 2, p.wMM, p.hMM); }

class RouteGrid {
public:
    RouteGrid(int cols, int rows) : cols_(cols), rows_(rows), owner_(std::size_t(cols * rows), kFree) {}
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    bool inside(int i, int j) const { return i >= 0 && j >= 0 && i < cols_ && j < rows_; }
    int owner(int i, int j) const { return owner_[std::size_t(j * cols_ + i)]; }
    void claim(int i, int j, int net) {
        int& o = owner_[std::size_t(j * cols_ + i)];
        if (o == kFree) o = net;
        else if (o != net) o = kShared;
    }
    // The pad's copper grown by the clearance and half a track: a track on
    // any cell outside it keeps the clearance from the pad.
    void claimPad(const PCBPad& pad, int net, double clearance) {
        const double ex = pad.wMM / 2 + clearance + kTraceWidth / 2, ey = pad.hMM / 2 + clearance + kTraceWidth / 2;
        const int i0 = int(std::ceil((pad.xMM - ex) / kPitch)), i1 = int(std::floor((pad.xMM + ex) / kPitch));
        const int j0 = int(std::ceil((pad.yMM - ey) / kPitch)), j1 = int(std::floor((pad.yMM + ey) / kPitch));
        for (int j = std::max(j0, 0); j <= std::min(j1, rows_ - 1); ++j)
            for (int i = std::max(i0, 0); i <= std::min(i1, cols_ - 1); ++i) claim(i, j, net);
        const int ci = std::clamp(roundHalfAway(pad.xMM / kPitch), 0, cols_ - 1);
        const int cj = std::clamp(roundHalfAway(pad.yMM / kPitch), 0, rows_ - 1);
        claim(ci, cj, net);
    }

private:
    int cols_, rows_;
    std::vector<int> owner_;
};

// One net's copper on the grid: a tree grown from its first pin, each step a
// cheapest path from any cell of the tree to the nearest pin not yet joined.
// Cells near another net's pad are never entered; a pin's own cell always may
// be. What a cell costs is the caller's: tracks of other nets, and how often
// the cell was fought over, make it dearer rather than forbidden, so that nets
// can settle who gives way.
struct NetRouter {
    const RouteGrid& grid;
    int net;
    SearchWork* work;

    struct Reached {
        std::size_t pin;        // index into the pins still open
        std::vector<int> cells;  // from a joined cell to the pin's cell
    };
    template <class Cost>
    std::optional<Reached> next(const std::vector<int>& joined, const std::vector<int>& targets, Cost cost) const {
        const int n = grid.cols() * grid.rows();
        std::vector<int> previous(std::size_t(n), -2);
        std::vector<double> dist(std::size_t(n), std::numeric_limits<double>::infinity());
        std::vector<int> targetOf(std::size_t(n), -1);
        for (std::size_t t = 0; t < targets.size(); ++t)
            if (targetOf[std::size_t(targets[t])] < 0) targetOf[std::size_t(targets[t])] = int(t);
        // Cheapest first; equal costs by arrival, so the search is the same on every run.
        using Entry = std::tuple<double, int, int>;  // cost, arrival, cell
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
        int arrival = 0;
        for (int c : joined)
            if (dist[std::size_t(c)] > 0) {
                dist[std::size_t(c)] = 0;
                previous[std::size_t(c)] = -1;
                queue.emplace(0.0, arrival++, c);
            }
        while (!queue.empty()) {
            const auto [d, order, c] = queue.top();
            queue.pop();
            ++work->cells;
            if (d > dist[std::size_t(c)]) continue;
            if (targetOf[std::size_t(c)] >= 0) {
                Reached r{std::size_t(targetOf[std::size_t(c)]), {}};
                for (int k = c; k != -1; k = previous[std::size_t(k)]) r.cells.push_back(k);
                std::reverse(r.cells.begin(), r.cells.end());
                return r;
            }
            const int ci = c % grid.cols(), cj = c / grid.cols();
            for (auto [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int ni = ci + di, nj = cj + dj;
                if (!grid.inside(ni, nj)) continue;
                const int k = nj * grid.cols() + ni;
                const int o = grid.owner(ni, nj);
                if (targetOf[std::size_t(k)] < 0 && o != kFree && o != net) continue;
                const double step = cost(k);
                if (!std::isfinite(step)) continue;
                // A turn costs a little, so tracks run straight where they can.
                const int from = previous[std::size_t(c)];
                const bool turn = from >= 0 && (c - from) != (k - c);
                const double nd = d + step + (turn ? 0.1 : 0.0);
                if (nd >= dist[std::size_t(k)]) continue;
                dist[std::size_t(k)] = nd;
                previous[std::size_t(k)] = c;
                queue.emplace(nd, arrival++, k);
            }
        }
        return std::nullopt;
    }
};

}  // namespace

std::vector<PinNorm> defaultPortNorms(CircuitKind kind) {
    using K = CircuitKind;
    const QString minus = QStringLiteral("-");
    switch (kind) {
    case K::resistor:
    case K::inductor:
    case K::diode:
    case K::led:
    case K::switchKey: return {{0, 0.5, QStringLiteral("1")}, {1, 0.5, QStringLiteral("2")}};
    case K::capacitor:
    case K::vcc:
    case K::voltageSource:
    case K::currentSource: return {{0.5, 1, QStringLiteral("+")}, {0.5, 0, minus}};
    case K::npn: return {{0.5, 1, QStringLiteral("C")}, {0, 0.5, QStringLiteral("B")}, {0.5, 0, QStringLiteral("E")}};
    case K::potentiometer:
        return {{0, 0.5, QStringLiteral("1")}, {0.5, 1, QStringLiteral("W")}, {1, 0.5, QStringLiteral("2")}};
    case K::ic: {
        std::vector<PinNorm> pins;
        for (int k = 1; k <= 4; ++k) pins.push_back({0, 0.2 * k, QStringLiteral("L%1").arg(k)});
        for (int k = 1; k <= 4; ++k) pins.push_back({1, 0.2 * k, QStringLiteral("R%1").arg(k)});
        return pins;
    }
    case K::pinHeader: {
        std::vector<PinNorm> pins;
        for (int k = 1; k <= 6; ++k) pins.push_back({double(k - 1) / 5, 0.5, QStringLiteral("P%1").arg(k)});
        return pins;
    }
    case K::wire:
    case K::ground:
    case K::junction:
    case K::probe: return {{0.5, 0.5, QStringLiteral("1")}};
    }
    return {};
}

QSizeF padSizeMM(CircuitKind kind) {
    if (kind == CircuitKind::ic) return {1.2, 0.6};
    if (kind == CircuitKind::pinHeader) return {0.6, 1.2};
    return {1.0, 1.0};
}

namespace {

using Part = const CircuitSimulator::Component*;

struct Placed {
    PCBBoard board;
    std::vector<PinLoc> pins;
};

// Parts in the order a person lays them out: each next the one sharing the
// most nets with those already down (ground counting less, as it reaches
// most parts), so connected pins sit near each other.
std::vector<Part> byConnection(const std::vector<Part>& parts) {
    std::vector<Part> left = parts, out;
    QSet<QString> down;
    const auto weight = [](const QString& net) { return net == QLatin1String("0") ? 0.25 : 1.0; };
    while (!left.empty()) {
        std::size_t best = 0;
        double bestScore = -1;
        for (std::size_t i = 0; i < left.size(); ++i) {
            double score = 0;
            for (const QString& n : left[i]->portNets) {
                if (down.contains(n)) score += 4 * weight(n);
                // A first part with many links to the rest beats a loner.
                else if (out.empty()) score += weight(n);
            }
            if (score > bestScore) {
                bestScore = score;
                best = i;
            }
        }
        for (const QString& n : left[best]->portNets) down.insert(n);
        out.push_back(left[best]);
        left.erase(left.begin() + std::ptrdiff_t(best));
    }
    return out;
}

// Half the width and the height of a silk label: 0.9 mm text centred on its anchor, rising from it.
double labelHalfWidth(const QString& refDes) { return 0.3 * double(refDes.size()); }
constexpr double kLabelHeight = 1.0;
constexpr double kLabelOffset = 0.8;  // from the footprint's far edge to the label's anchor

// Everything a part puts on the board, relative to its footprint's corner:
// the footprint, its pads and its label. Parts whose boxes keep `gap` apart
// keep it between their pads and bodies too.
QRectF partBox(const CircuitSimulator::Component& comp) {
    const QSizeF f = footprintMM(comp.kind), pad = padSizeMM(comp.kind);
    QRectF box(0, 0, f.width(), f.height());
    for (const PinNorm& n : defaultPortNorms(comp.kind))
        box = box.united(QRectF(f.width() * n.nx - pad.width() / 2, f.height() * n.ny - pad.height() / 2, pad.width(), pad.height()));
    const double half = labelHalfWidth(comp.refDes);
    return box.united(QRectF(f.width() / 2 - half, f.height() + kLabelOffset - 0.1, 2 * half, kLabelHeight));
}

// Rows of parts `gap` apart, from (c, c), each row at most `rowWidth` wide.
// A part takes the room of its box, so no two parts' pads, bodies or labels
// come closer than the gap.
Placed place(const std::vector<Part>& parts, double c, double gap, double rowWidth = kRowWidth) {
    Placed out;
    PCBBoard& board = out.board;
    double x = c, y = c, h = 0, m = 10;
    for (const auto* comp : parts) {
        const QSizeF f = footprintMM(comp->kind);
        const double w = f.width(), d = f.height();
        const std::vector<PinNorm> layout = defaultPortNorms(comp->kind);
        const QSizeF pad = padSizeMM(comp->kind);
        const QRectF box = partBox(*comp);
        if (c + x + box.width() > rowWidth && x > c) {
            y += gap + h;
            x = c;
            h = 0;
        }
        // The footprint's corner, its box's left and top edges on the cursor.
        const double px = x - box.left(), py = y - box.top();
        board.silk.push_back({comp->refDes, px + w / 2, py + d + kLabelOffset});
        for (std::size_t k = 0; k < layout.size(); ++k) {
            PCBPad p;
            p.refDes = comp->refDes;
            p.name = layout[k].name;
            p.xMM = px + w * layout[k].nx;
            p.yMM = py + d * layout[k].ny;
            p.wMM = pad.width();
            p.hMM = pad.height();
            p.net = k < comp->portNets.size() ? comp->portNets[k] : QStringLiteral("0");
            board.pads.push_back(p);
            const QString shown = k < comp->portNames.size() && !comp->portNames[k].isEmpty() ? comp->portNames[k] : p.name;
            out.pins.push_back({p.refDes, p.name, shown, p.xMM, p.yMM, p.net});
        }
        x += box.width() + gap;
        h = std::max(h, box.height());
        m = std::max(m, x);
    }
    board.widthMM = std::max(c + m, 12.0);
    board.heightMM = 2 * c + y + h + 2;
    return out;
}

void shift(PCBBoard& b, std::vector<PinLoc>& pins, double dx, double dy) {
    for (PCBPad& p : b.pads) p.xMM += dx, p.yMM += dy;
    for (PCBTrace& t : b.traces)
        for (QPointF& q : t.pointsMM) q += QPointF(dx, dy);
    for (PCBSilkLabel& l : b.silk) l.xMM += dx, l.yMM += dy;
    for (PinLoc& p : pins) p.x += dx, p.y += dy;
}

struct Routed {
    PCBBoard board;
    QStringList open;  // "R8.A not joined to R7.B", one per pin no track reaches
};

// One net's routed copper: its connections, each a chain of cells from the
// tree to a pin, and the pins no path reached.
struct NetRoute {
    struct Link {
        std::vector<int> cells;
        QPointF from, to;  // exact pad centres where the chain starts or ends on a pad
        bool fromPad = false;
    };
    std::vector<Link> links;
    std::vector<PinLoc> open;
    QString root;  // the pin the net's copper grows from, as the page names it
    std::vector<int> cells() const {
        std::vector<int> out;
        for (const Link& l : links) out.insert(out.end(), l.cells.begin(), l.cells.end());
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
};

// Routes every net (ground too) on a grid reaching `margin` beyond the parts
// on every side, so tracks can go round them. Nets first share cells at a
// price that rises each pass where they collide, until each keeps to its own
// cells; a net still colliding at the end is routed again round the others,
// and what it cannot reach stays open.
// `passDone(pass)` after each pass of the negotiation (a job reports and
// checks for Cancel there).
Routed routeAll(Placed placed, const std::vector<int>& order, double c, double margin,
                const std::function<void(int)>& passDone, SearchWork& work) {
    Routed out;
    PCBBoard& board = placed.board;
    shift(board, placed.pins, margin, margin);
    const double width = board.widthMM + 2 * margin, height = board.heightMM + 2 * margin;
    RouteGrid grid(std::max(int(std::ceil(width / kPitch)) + 1, 4), std::max(int(std::ceil(height / kPitch)) + 1, 4));
    auto netIndex = [&](const QString& net) {
        return int(std::find(board.nets.begin(), board.nets.end(), net) - board.nets.begin());
    };
    for (const PCBPad& p : board.pads) grid.claimPad(p, netIndex(p.net), c);
    const auto cellOf = [&](double x, double y) {
        const int i = std::clamp(roundHalfAway(x / kPitch), 0, grid.cols() - 1);
        const int j = std::clamp(roundHalfAway(y / kPitch), 0, grid.rows() - 1);
        return j * grid.cols() + i;
    };

    const std::size_t cellCount = std::size_t(grid.cols() * grid.rows());
    std::vector<int> users(cellCount, 0);       // nets whose tracks use the cell
    std::vector<double> history(cellCount, 0);  // how often it was fought over
    std::vector<NetRoute> routes(board.nets.size());

    // `cost(cell)`: infinite where the net may not go.
    const auto routeNet = [&](int n, const auto& cost) {
        NetRoute r;
        const QString& net = board.nets[std::size_t(n)];
        std::vector<PinLoc> open;
        for (const PinLoc& p : placed.pins)
            if (p.net == net) open.push_back(p);
        if (open.size() < 2) return r;
        r.root = open.front().ref + QLatin1Char('.') + open.front().shown;
        QHash<int, QPointF> padCentre;
        std::vector<int> joined{cellOf(open.front().x, open.front().y)};
        padCentre.insert(joined.front(), QPointF(open.front().x, open.front().y));
        open.erase(open.begin());
        const NetRouter router{grid, n, &work};
        while (!open.empty()) {
            std::vector<int> targets;
            for (const PinLoc& p : open) targets.push_back(cellOf(p.x, p.y));
            const auto reached = router.next(joined, targets, cost);
            if (!reached) break;
            const PinLoc pin = open[reached->pin];
            open.erase(open.begin() + std::ptrdiff_t(reached->pin));
            NetRoute::Link link;
            link.cells = reached->cells;
            link.fromPad = padCentre.contains(reached->cells.front());
            if (link.fromPad) link.from = padCentre.value(reached->cells.front());
            link.to = QPointF(pin.x, pin.y);
            joined.insert(joined.end(), reached->cells.begin(), reached->cells.end());
            padCentre.insert(reached->cells.back(), link.to);
            r.links.push_back(std::move(link));
        }
        r.open = std::move(open);
        return r;
    };
    const auto take = [&](int n, int delta) {
        for (int k : routes[std::size_t(n)].cells()) users[std::size_t(k)] += delta;
    };

    // Negotiation; it stops once no cell is shared, or when the shared cells
    // stop growing fewer.
    double present = 0.5;
    std::size_t fewest = cellCount + 1;
    for (int pass = 0, stale = 0; pass < kMaxPasses && stale < 4; ++pass) {
        for (int n : order) {
            take(n, -1);
            routes[std::size_t(n)] = routeNet(n, [&](int k) {
                return 1.0 + history[std::size_t(k)] + present * users[std::size_t(k)];
            });
            take(n, +1);
        }
        if (passDone) passDone(pass);
        if (work.spent()) break;
        std::size_t shared = 0;
        for (std::size_t k = 0; k < cellCount; ++k)
            if (users[k] > 1) {
                ++shared;
                history[k] += 1.0;
            }
        if (shared == 0) break;
        stale = shared < fewest ? 0 : stale + 1;
        fewest = std::min(fewest, shared);
        present *= 1.6;
    }

    // Every cell to one net: nets keep their tracks in order while they clash
    // with none kept before them; the others are routed again round those.
    std::vector<int> keeper(cellCount, kFree);
    for (int n : order) {
        std::vector<int> mine = routes[std::size_t(n)].cells();
        const bool clear = std::all_of(mine.begin(), mine.end(), [&](int k) { return keeper[std::size_t(k)] == kFree; });
        if (!clear) {
            routes[std::size_t(n)] = routeNet(n, [&](int k) {
                return keeper[std::size_t(k)] == kFree ? 1.0 : std::numeric_limits<double>::infinity();
            });
            mine = routes[std::size_t(n)].cells();
        }
        for (int k : mine) keeper[std::size_t(k)] = n;
    }

    for (int n : order) {
        const NetRoute& r = routes[std::size_t(n)];
        const QString& net = board.nets[std::size_t(n)];
        for (const NetRoute::Link& link : r.links) {
            PCBTrace t;
            t.net = net;
            t.widthMM = kTraceWidth;
            for (int cell : link.cells) {
                const int i = cell % grid.cols(), j = cell / grid.cols();
                t.pointsMM.append(QPointF(kPitch * i, kPitch * j));
            }
            // Tracks end on the exact pad centres; a start on a track stays on its cell.
            if (link.fromPad) t.pointsMM.front() = link.from;
            if (t.pointsMM.size() == 1) t.pointsMM.prepend(t.pointsMM.front());
            t.pointsMM.back() = link.to;
            board.traces.push_back(t);
        }
        // Pins as the page names them, so each can be found there.
        for (const PinLoc& p : r.open) out.open << p.ref + QLatin1Char('.') + p.shown + QStringLiteral(" not joined to ") + r.root;
    }
    board.widthMM = width;
    board.heightMM = height;
    out.board = std::move(board);
    return out;
}

// The outline round everything drawn, copper at least c inside it on every
// side; never narrower than 12 mm.
void fitOutline(PCBBoard& b, double c) {
    if (b.pads.empty() && b.traces.empty()) return;
    QRectF box;
    const auto grow = [&](const QRectF& r) { box = box.isNull() ? r : box.united(r); };
    for (const PCBPad& p : b.pads) grow(padRect(p));
    for (const PCBTrace& t : b.traces)
        for (const QPointF& q : t.pointsMM)
            grow(QRectF(q.x() - t.widthMM / 2, q.y() - t.widthMM / 2, t.widthMM, t.widthMM));
    // Labels (0.9 mm text centred on their anchor, rising from it) stay on the board too.
    for (const PCBSilkLabel& l : b.silk) {
        const double half = labelHalfWidth(l.refDes);
        grow(QRectF(l.xMM - half, l.yMM - 0.1, 2 * half, kLabelHeight));
    }
    std::vector<PinLoc> none;
    shift(b, none, c - box.left(), c - box.top());
    b.widthMM = std::max(box.width() + 2 * c, 12.0);
    b.heightMM = box.height() + 2 * c;
}

}  // namespace

CompactBoard buildCompactBoard(const std::vector<VectorObject>& objects, double c, JobProgress* progress) {
    const CircuitSimulator::Graph graph = CircuitSimulator::buildGraph(objects);
    std::vector<Part> parts;
    for (const auto& comp : graph.components) {
        switch (comp.kind) {
        case CircuitKind::wire:
        case CircuitKind::ground:
        case CircuitKind::junction:
        case CircuitKind::probe: continue;
        default: parts.push_back(&comp);
        }
    }
    auto area = [](Part comp) {
        const QSizeF f = footprintMM(comp->kind);
        return f.width() * f.height();
    };
    std::stable_sort(parts.begin(), parts.end(), [&](auto* a, auto* b) { return area(a) > area(b); });

    std::vector<QString> nets{QStringLiteral("0")};
    for (const QString& net : graph.netNames)
        if (net != QLatin1String("0")) nets.push_back(net);

    // Tighter packing first; when connections stay open, other net orders,
    // then wider gaps between the parts and more room round them.
    std::vector<std::vector<int>> orders(3);
    for (int i = 0; i < int(nets.size()); ++i) orders[0].push_back(i);
    orders[1] = orders[0];
    std::reverse(orders[1].begin(), orders[1].end());
    {
        std::vector<int> pinsOf(nets.size(), 0);
        for (Part p : parts)
            for (const QString& n : p->portNets) {
                const auto at = std::find(nets.begin(), nets.end(), n);
                if (at != nets.end()) ++pinsOf[std::size_t(at - nets.begin())];
            }
        orders[2] = orders[0];
        std::stable_sort(orders[2].begin(), orders[2].end(), [&](int a, int b) { return pinsOf[std::size_t(a)] > pinsOf[std::size_t(b)]; });
    }
    CompactBoard out;
    if (parts.empty()) {
        // Nothing to place: the smallest board.
        out.board = place(parts, c, c).board;
        out.board.nets = nets;
        return out;
    }
    // Two layouts: by size, and by connection in rows about as wide as the
    // parts make a square, so a net's pins lie close together.
    double footprintArea = 0;
    for (Part p : parts) footprintArea += area(p);
    struct Layout {
        std::vector<Part> parts;
        double rowWidth;
    };
    const std::vector<Part> connected = byConnection(parts);
    const double square = std::sqrt(footprintArea);
    const Layout layouts[] = {{parts, kRowWidth},
                              {connected, std::clamp(2.5 * square, 8.0, kRowWidth)},
                              {connected, std::clamp(1.6 * square, 8.0, kRowWidth)},
                              {connected, kRowWidth}};
    std::optional<Routed> best;
    const double gaps[] = {c, 1.0, 2.0, 3.0, 4.5};
    const int attempts = int(std::size(gaps) * std::size(layouts) * orders.size());
    int attempt = 0;
    // Each try of a layout and net order is an equal share of the job, its
    // passes (at most kMaxPasses) equal shares of that.
    SearchWork work;
    const auto passDone = [&](int pass) {
        if (!progress) return;
        progress->setText(QStringLiteral("Building PCB\u2026 routing pass %1").arg(pass + 1));
        const double tried = (attempt + double(pass + 1) / kMaxPasses) / attempts;
        progress->step(std::min(std::max(tried, double(work.cells) / double(kSearchBudget)), 0.99));
    };
    for (double gap : gaps) {
        for (const Layout& layout : layouts) {
            Placed placed = place(layout.parts, c, std::max(gap, c), layout.rowWidth);
            placed.board.nets = nets;
            for (const auto& order : orders) {
                Routed r = routeAll(placed, order, c, 1.0 + gap, passDone, work);
                ++attempt;
                if (!best || r.open.size() < best->open.size()) best = std::move(r);
                if (best->open.isEmpty() || work.spent()) break;
            }
            if (best->open.isEmpty() || work.spent()) break;
        }
        if (best->open.isEmpty() || work.spent()) break;
    }
    out.board = std::move(best->board);
    out.open = best->open;
    out.unrouted = int(best->open.size());
    fitOutline(out.board, c);
    return out;
}

}  // namespace CircuitPCBBuilder
