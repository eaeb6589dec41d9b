/*
 * Factors a dense system once by Gaussian elimination with partial pivoting, then replays the
 * recorded row swaps and multipliers on each right-hand side. factor() works on a copy, while
 * factorInPlace() takes the matrix's storage and leaves it empty, even when it fails. solve() on a
 * Matrix runs both steps for a single right-hand side. A wrong size, an entry that is not finite
 * or a pivot below 1e-18 gives none. The checkpoint is called during the finiteness scan and again
 * before each column, so a throw from it ends the work early.
 */
#include "app/design/circuit/CircuitMatrix.h"

#include <cmath>
#include <utility>

namespace CircuitSimulator {

namespace {
// An empty range counts as finite.
bool allFinite(const double* v, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}
bool allFinite(const std::vector<double>& v) { return allFinite(v.data(), v.size()); }
}  // namespace

// Copying keeps this matrix intact for later calls.
std::optional<FactoredMatrix> Matrix::factor(const std::function<void(double)>& checkpoint) const {
    Matrix copy = *this;
    return copy.factorInPlace(checkpoint);
}

std::optional<FactoredMatrix> Matrix::factorInPlace(const std::function<void(double)>& checkpoint) {
    // The storage is taken before any check, so even a refused call leaves this matrix empty.
    auto m = std::move(a);
    const int size = n;
    *this = Matrix();
    if (size < 1 || m.size() != std::size_t(size) * std::size_t(size)) return std::nullopt;
    const std::size_t N = std::size_t(size);
    // A non-finite entry would pass the pivot test and poison the answer.
    // Row by row: reading a large matrix first touches its pages.
    for (std::size_t r = 0; r < N; ++r) {
        // The scan reports 0 every 256 rows, so Cancel is seen before elimination starts.
        if (checkpoint && r % 256 == 0) checkpoint(0);
        if (!allFinite(m.data() + r * N, N)) return std::nullopt;
    }
    FactoredMatrix f;
    f.n = size;
    f.pivots.assign(N, 0);
    f.diagonal.assign(N, 0.0);
    f.lower.resize(N);
    f.upper.resize(N);
    const auto idx = [N](std::size_t r, std::size_t c) { return r * N + c; };
    for (std::size_t k = 0; k < N; ++k) {
        // Every column: one column of a filled-in system of thousands of nets
        // is tens of milliseconds, so Cancel acts well within a second.
        if (checkpoint) checkpoint(double(k) / double(N));
        std::size_t pivot = k;
        // Picks the largest magnitude at or below the diagonal. The test is strictly greater, so a
        // tie keeps the earlier row.
        double best = std::fabs(m[idx(k, k)]);
        for (std::size_t r = k + 1; r < N; ++r) {
            const double v = std::fabs(m[idx(r, k)]);
            if (v > best) {
                best = v;
                pivot = r;
            }
        }
        // Written negated so that NaN is refused as well. A column whose best entry is 1e-20 gives
        // none.
        if (!(best >= 1e-18)) return std::nullopt;
        f.pivots[k] = int(pivot);
        // Only columns k and right are swapped, because columns left of k are never read again.
        if (pivot != k)
            for (std::size_t c = k; c < N; ++c) std::swap(m[idx(k, c)], m[idx(pivot, c)]);
        const double* rowK = &m[idx(k, 0)];
        // Only the pivot row's entries that are not zero change the rows below.
        std::vector<FactoredMatrix::Term>& right = f.upper[k];
        // Example [[1,2],[3,4]]: row 1 is the pivot and is swapped up, upper[0] = {(1, 4)},
        // diagonal[0] = 3.
        for (std::size_t c = k + 1; c < N; ++c)
            if (rowK[c] != 0) right.push_back({int(c), rowK[c]});
        f.diagonal[k] = rowK[k];
        for (std::size_t r = k + 1; r < N; ++r) {
            double* row = &m[idx(r, 0)];
            // A zero multiplier records no term, so solving skips that row.
            if (row[k] == 0) continue;
            const double factor = row[k] / rowK[k];
            f.lower[k].push_back({int(r), factor});
            // Continuing the example: factor 1/3 leaves row 1 as [0, 2 − 4/3], so diagonal[1] =
            // 2/3.
            row[k] -= factor * rowK[k];
            for (const FactoredMatrix::Term& t : right) row[std::size_t(t.index)] -= factor * t.factor;
        }
    }
    return f;
}

std::optional<std::vector<double>> FactoredMatrix::solve(const std::vector<double>& rhs) const {
    std::vector<double> work, x;
    if (!solveInto(rhs, work, x)) return std::nullopt;
    return x;
}

// Forward pass: each swap is applied to b before its multipliers, in the order elimination did.
// The back pass then divides by U. `b` and `x` are reassigned, so their capacity is reused. In the
// example, b = (1,1) becomes (1, 2/3), which gives x1 = 1 and x0 = (1 − 4)/3 = −1.
bool FactoredMatrix::solveInto(const std::vector<double>& rhs, std::vector<double>& b, std::vector<double>& x) const {
    const std::size_t N = std::size_t(n);
    if (n < 1 || rhs.size() != N || !allFinite(rhs)) return false;
    b.assign(rhs.begin(), rhs.end());
    double* bp = b.data();
    for (std::size_t k = 0; k < N; ++k) {
        // The swap must come before bk is read, because elimination swapped rows before computing
        // that column's multipliers.
        if (std::size_t(pivots[k]) != k) std::swap(bp[k], bp[std::size_t(pivots[k])]);
        const double bk = bp[k];
        for (const Term& t : lower[k]) bp[std::size_t(t.index)] -= t.factor * bk;
    }
    x.assign(N, 0.0);
    double* xp = x.data();
    for (std::size_t i = N; i-- > 0;) {
        double s = bp[i];
        for (const Term& t : upper[i]) s -= t.factor * xp[std::size_t(t.index)];
        xp[i] = s / diagonal[i];
    }
    // Overflow in back substitution shows up here as a value that is not finite.
    return allFinite(x);
}

std::optional<std::vector<double>> Matrix::solve(const std::vector<double>& b) const {
    // A negative n is treated as size 0. A wrong-length b is refused before the costly factor.
    if (b.size() != std::size_t(n > 0 ? n : 0)) return std::nullopt;
    const std::optional<FactoredMatrix> f = factor();
    if (!f) return std::nullopt;
    return f->solve(b);
}

}  // namespace CircuitSimulator
