#include "app/design/circuit/CircuitMatrix.h"

#include <cmath>
#include <utility>

namespace CircuitSimulator {

namespace {
bool allFinite(const std::vector<double>& v) {
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}
}  // namespace

std::optional<FactoredMatrix> Matrix::factor(const std::function<void(double)>& checkpoint) const {
    if (n < 1 || a.size() != std::size_t(n) * std::size_t(n)) return std::nullopt;
    // A non-finite entry would pass the pivot test and poison the answer.
    if (!allFinite(a)) return std::nullopt;
    const std::size_t N = std::size_t(n);
    FactoredMatrix f;
    f.n = n;
    f.pivots.assign(N, 0);
    f.diagonal.assign(N, 0.0);
    f.lower.resize(N);
    f.upper.resize(N);
    std::vector<double> m = a;
    const auto idx = [N](std::size_t r, std::size_t c) { return r * N + c; };
    for (std::size_t k = 0; k < N; ++k) {
        if (checkpoint && k % 64 == 0) checkpoint(double(k) / double(N));
        std::size_t pivot = k;
        double best = std::fabs(m[idx(k, k)]);
        for (std::size_t r = k + 1; r < N; ++r) {
            const double v = std::fabs(m[idx(r, k)]);
            if (v > best) {
                best = v;
                pivot = r;
            }
        }
        if (!(best >= 1e-18)) return std::nullopt;
        f.pivots[k] = int(pivot);
        if (pivot != k)
            for (std::size_t c = k; c < N; ++c) std::swap(m[idx(k, c)], m[idx(pivot, c)]);
        const double* rowK = &m[idx(k, 0)];
        // Only the pivot row's entries that are not zero change the rows below.
        std::vector<FactoredMatrix::Term>& right = f.upper[k];
        for (std::size_t c = k + 1; c < N; ++c)
            if (rowK[c] != 0) right.push_back({int(c), rowK[c]});
        f.diagonal[k] = rowK[k];
        for (std::size_t r = k + 1; r < N; ++r) {
            double* row = &m[idx(r, 0)];
            if (row[k] == 0) continue;
            const double factor = row[k] / rowK[k];
            f.lower[k].push_back({int(r), factor});
            row[k] -= factor * rowK[k];
            for (const FactoredMatrix::Term& t : right) row[std::size_t(t.index)] -= factor * t.factor;
        }
    }
    return f;
}

std::optional<std::vector<double>> FactoredMatrix::solve(const std::vector<double>& rhs) const {
    const std::size_t N = std::size_t(n);
    if (n < 1 || rhs.size() != N || !allFinite(rhs)) return std::nullopt;
    std::vector<double> b = rhs;
    for (std::size_t k = 0; k < N; ++k) {
        if (std::size_t(pivots[k]) != k) std::swap(b[k], b[std::size_t(pivots[k])]);
        const double bk = b[k];
        for (const Term& t : lower[k]) b[std::size_t(t.index)] -= t.factor * bk;
    }
    std::vector<double> x(N, 0.0);
    for (std::size_t i = N; i-- > 0;) {
        double s = b[i];
        for (const Term& t : upper[i]) s -= t.factor * x[std::size_t(t.index)];
        x[i] = s / diagonal[i];
    }
    if (!allFinite(x)) return std::nullopt;
    return x;
}

std::optional<std::vector<double>> Matrix::solve(const std::vector<double>& b) const {
    if (b.size() != std::size_t(n > 0 ? n : 0)) return std::nullopt;
    const std::optional<FactoredMatrix> f = factor();
    if (!f) return std::nullopt;
    return f->solve(b);
}

}  // namespace CircuitSimulator
