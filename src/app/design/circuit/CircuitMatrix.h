#pragma once
// The dense linear system of a circuit: tens of nets, solved by Gaussian
// elimination with partial pivoting.

#include <optional>
#include <vector>

namespace CircuitSimulator {

// An eliminated matrix: its upper triangle, the multipliers and row swaps of
// each column, so one elimination serves many right-hand sides. Solving
// replays on b exactly the operations a full elimination of [A | b] makes.
struct FactoredMatrix {
    int n = 0;
    std::vector<double> upper;        // n × n, row-major; the upper triangle holds U
    std::vector<double> multipliers;  // n × n, row-major; below the diagonal
    std::vector<int> pivots;          // the row swapped into place at each column

    std::optional<std::vector<double>> solve(const std::vector<double>& b) const;
};

struct Matrix {
    int n = 0;
    std::vector<double> a;  // n × n, row-major

    explicit Matrix(int size = 0) : n(size), a(std::size_t(size > 0 ? size : 0) * std::size_t(size > 0 ? size : 0), 0.0) {}
    double& at(int row, int column) { return a[std::size_t(row) * std::size_t(n) + std::size_t(column)]; }

    // None for an empty system, a pivot below 1e-18 or an entry that is not finite.
    std::optional<FactoredMatrix> factor() const;
    // x with a·x = b; none when factor() gives none, b has the wrong length, or
    // b or x holds a value that is not finite.
    std::optional<std::vector<double>> solve(const std::vector<double>& b) const;
};

}  // namespace CircuitSimulator
