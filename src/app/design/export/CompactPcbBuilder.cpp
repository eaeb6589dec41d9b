#include "app/design/export/CompactPcbBuilder.h"

#include "app/design/circuit/CircuitGraph.h"
#include "app/design/circuit/CircuitKindFacts.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace CircuitPCBBuilder {

namespace {

constexpr double kPitch = 0.5;
constexpr double kRowWidth = 40;
constexpr double kTraceWidth = 0.25;
constexpr int kFree = -1;
constexpr int kShared = -2;  // near copper of two nets: no track may pass

struct PinLoc {
    QString ref, pin;
    double x = 0, y = 0;
    QString net;
};

int roundHalfAway(double v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

QRectF padRect(const PCBPad& p) { return QRectF(p.xMM - p.wMM / 2, p.yMM - p.hMM / 2, p.wMM, p.hMM); }

// Strictly overlapping, a hair of rounding aside: rectangles that only meet keep their gap.
bool overlaps(const QRectF& a, const QRectF& b) {
    constexpr double e = 1e-9;
    return a.left() < b.right() - e && b.left() < a.right() - e && a.top() < b.bottom() - e &&
           b.top() < a.bottom() - e;
}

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

// Breadth-first over free cells and cells of the same net; the goal may always be entered.
std::optional<QList<QPointF>> route(QPointF a, QPointF b, RouteGrid& grid, int net) {
    auto cell = [&](QPointF p) {
        return std::pair{std::clamp(roundHalfAway(p.x() / kPitch), 0, grid.cols() - 1),
                         std::clamp(roundHalfAway(p.y() / kPitch), 0, grid.rows() - 1)};
    };
    const auto [si, sj] = cell(a);
    const auto [gi, gj] = cell(b);
    if (si == gi && sj == gj) return QList<QPointF>{a, b};
    const int n = grid.cols() * grid.rows();
    std::vector<int> previous(std::size_t(n), -2);
    std::vector<int> queue;
    queue.reserve(std::size_t(n));
    const int start = sj * grid.cols() + si, goal = gj * grid.cols() + gi;
    previous[std::size_t(start)] = -1;
    queue.push_back(start);
    bool found = false;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int c = queue[head];
        if (c == goal) {
            found = true;
            break;
        }
        const int ci = c % grid.cols(), cj = c / grid.cols();
        for (auto [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int ni = ci + di, nj = cj + dj;
            if (!grid.inside(ni, nj)) continue;
            const int k = nj * grid.cols() + ni;
            if (previous[std::size_t(k)] != -2) continue;
            const int o = grid.owner(ni, nj);
            if (k != goal && o != kFree && o != net) continue;
            previous[std::size_t(k)] = c;
            queue.push_back(k);
        }
    }
    if (!found) return std::nullopt;
    std::vector<int> cells;
    for (int c = goal; c != -1; c = previous[std::size_t(c)]) cells.push_back(c);
    std::reverse(cells.begin(), cells.end());
    QList<QPointF> points;
    for (int c : cells) {
        const int ci = c % grid.cols(), cj = c / grid.cols();
        grid.claim(ci, cj, net);
        points.append(QPointF(kPitch * ci, kPitch * cj));
    }
    points.front() = a;
    points.back() = b;
    return points;
}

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

CompactBoard buildCompactBoard(const std::vector<VectorObject>& objects, double c) {
    const CircuitSimulator::Graph graph = CircuitSimulator::buildGraph(objects);
    std::vector<const CircuitSimulator::Component*> parts;
    for (const auto& comp : graph.components) {
        switch (comp.kind) {
        case CircuitKind::wire:
        case CircuitKind::ground:
        case CircuitKind::junction:
        case CircuitKind::probe: continue;
        default: parts.push_back(&comp);
        }
    }
    auto area = [](const CircuitSimulator::Component* comp) {
        const QSizeF f = footprintMM(comp->kind);
        return f.width() * f.height();
    };
    std::stable_sort(parts.begin(), parts.end(), [&](auto* a, auto* b) { return area(a) > area(b); });

    CompactBoard out;
    PCBBoard& board = out.board;
    std::vector<PinLoc> pins;
    double x = c, y = c, h = 0, m = 10;
    for (const auto* comp : parts) {
        const QSizeF f = footprintMM(comp->kind);
        const double w = f.width(), d = f.height();
        const std::vector<PinNorm> layout = defaultPortNorms(comp->kind);
        const QSizeF pad = padSizeMM(comp->kind);
        auto padsAt = [&](double px, double py) {
            std::vector<PCBPad> pads;
            for (std::size_t k = 0; k < layout.size(); ++k) {
                PCBPad p;
                p.refDes = comp->refDes;
                p.name = layout[k].name;
                p.xMM = px + w * layout[k].nx;
                p.yMM = py + d * layout[k].ny;
                p.wMM = pad.width();
                p.hMM = pad.height();
                p.net = k < comp->portNets.size() ? comp->portNets[k] : QStringLiteral("0");
                pads.push_back(p);
            }
            return pads;
        };
        // Pads of another net closer than the clearance would short: move on along the row.
        auto clashes = [&](const std::vector<PCBPad>& pads) {
            for (const PCBPad& p : pads)
                for (const PCBPad& q : board.pads)
                    if (p.net != q.net && overlaps(padRect(p).adjusted(-c, -c, c, c), padRect(q))) return true;
            return false;
        };
        std::vector<PCBPad> pads;
        for (int attempt = 0; attempt < 100000; ++attempt) {
            if (c + x + w > kRowWidth && x > c) {
                y += c + h;
                x = c;
                h = 0;
            }
            pads = padsAt(x, y);
            if (!clashes(pads)) break;
            if (x > c || c + x + w + kPitch / 2 <= kRowWidth) x += kPitch / 2;
            else y += kPitch / 2;
        }
        board.silk.push_back({comp->refDes, x + w / 2, y + d + 0.8});
        for (const PCBPad& p : pads) {
            board.pads.push_back(p);
            pins.push_back({p.refDes, p.name, p.xMM, p.yMM, p.net});
        }
        x += w + c;
        h = std::max(h, d);
        m = std::max(m, x);
    }
    board.widthMM = std::max(c + m, 12.0);
    board.heightMM = 2 * c + y + h + 2;
    board.nets.push_back(QStringLiteral("0"));
    for (const QString& net : graph.netNames)
        if (net != QLatin1String("0")) board.nets.push_back(net);

    RouteGrid grid(std::max(int(std::ceil(2 * board.widthMM)), 4), std::max(int(std::ceil(2 * board.heightMM)), 4));
    auto netIndex = [&](const QString& net) {
        return int(std::find(board.nets.begin(), board.nets.end(), net) - board.nets.begin());
    };
    for (const PCBPad& p : board.pads) grid.claimPad(p, netIndex(p.net), c);

    // Ground is routed like every other net.
    for (std::size_t n = 0; n < board.nets.size(); ++n) {
        const QString& net = board.nets[n];
        std::vector<PinLoc> remaining;
        for (const PinLoc& p : pins)
            if (p.net == net) remaining.push_back(p);
        if (remaining.size() < 2) continue;
        std::vector<PinLoc> chain{remaining.front()};
        remaining.erase(remaining.begin());
        while (!remaining.empty()) {
            const PinLoc& last = chain.back();
            std::size_t best = 0;
            double bestD = std::hypot(remaining[0].x - last.x, remaining[0].y - last.y);
            for (std::size_t k = 1; k < remaining.size(); ++k) {
                const double dist = std::hypot(remaining[k].x - last.x, remaining[k].y - last.y);
                if (dist < bestD) {
                    bestD = dist;
                    best = k;
                }
            }
            chain.push_back(remaining[best]);
            remaining.erase(remaining.begin() + std::ptrdiff_t(best));
        }
        for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
            const auto points = route(QPointF(chain[k].x, chain[k].y), QPointF(chain[k + 1].x, chain[k + 1].y), grid,
                                      int(n));
            if (!points) {
                ++out.unrouted;
                continue;
            }
            PCBTrace t;
            t.net = net;
            t.pointsMM = *points;
            t.widthMM = kTraceWidth;
            board.traces.push_back(t);
        }
    }
    return out;
}

}  // namespace CircuitPCBBuilder
