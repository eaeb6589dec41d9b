#pragma once
// The dense linear system of a circuit: tens of nets, solved by Gaussian
// elimination with partial pivoting.

#include <optional>
#include <vector>

namespace CircuitSimulator {

struct Matrix {
    int n = 0;
    std::vector<double> a;  // n × n, row-major

    explicit Matrix(int size = 0) : n(size), a(std::size_t(size > 0 ? size : 0) * std::size_t(size > 0 ? size : 0), 0.0) {}
    double& at(int row, int column) { return a[std::size_t(row) * std::size_t(n) + std::size_t(column)]; }

    // x with a·x = b; none for an empty system, a b of the wrong length, a
    // pivot below 1e-18 or any entry or result that is not finite.
    std::optional<std::vector<double>> solve(const std::vector<double>& b) const;
};

}  // namespace CircuitSimulator
