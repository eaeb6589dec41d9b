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

std::optional<std::vector<double>> Matrix::solve(const std::vector<double>& rhs) const {
    if (n < 1 || rhs.size() != std::size_t(n) || a.size() != std::size_t(n) * std::size_t(n)) return std::nullopt;
    // A non-finite entry would pass the pivot test and poison the answer.
    if (!allFinite(a) || !allFinite(rhs)) return std::nullopt;
    std::vector<double> m = a, b = rhs;
    const std::size_t N = std::size_t(n);
    const auto idx = [N](std::size_t r, std::size_t c) { return r * N + c; };
    for (std::size_t k = 0; k < N; ++k) {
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
        if (pivot != k) {
            for (std::size_t c = 0; c < N; ++c) std::swap(m[idx(k, c)], m[idx(pivot, c)]);
            std::swap(b[k], b[pivot]);
        }
        if (k + 1 == N) break;
        const double* rowK = &m[idx(k, 0)];
        for (std::size_t r = k + 1; r < N; ++r) {
            double* row = &m[idx(r, 0)];
            if (row[k] == 0) continue;
            const double f = row[k] / rowK[k];
            for (std::size_t c = k; c < N; ++c) row[c] -= f * rowK[c];
            b[r] -= f * b[k];
        }
    }
    std::vector<double> x(N, 0.0);
    for (std::size_t i = N; i-- > 0;) {
        double s = b[i];
        for (std::size_t j = i + 1; j < N; ++j) s -= m[idx(i, j)] * x[j];
        x[i] = s / m[idx(i, i)];
    }
    if (!allFinite(x)) return std::nullopt;
    return x;
}

}  // namespace CircuitSimulator
