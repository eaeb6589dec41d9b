#pragma once
// The dense linear system of a circuit: tens of nets, solved by Gaussian
// elimination with partial pivoting.

#include <cstdlib>
#include <functional>
#include <new>
#include <utility>
#include <optional>
#include <vector>

namespace CircuitSimulator {

// An eliminated matrix: its upper triangle, the multipliers and row swaps of
// each column, so one elimination serves many right-hand sides. Solving
// replays on b exactly the operations a full elimination of [A | b] makes;
// only the entries that are not zero are kept, since a term with a zero
// factor changes nothing.
struct FactoredMatrix {
    struct Term {
        int index;
        double factor;
    };
    int n = 0;
    std::vector<int> pivots;              // the row swapped into place at each column
    std::vector<double> diagonal;         // U's diagonal
    std::vector<std::vector<Term>> lower;  // per column k: the rows below it and their multipliers
    std::vector<std::vector<Term>> upper;  // per row i: the columns right of the diagonal and U's entries

    std::optional<std::vector<double>> solve(const std::vector<double>& b) const;
    // The same into `x`, with `work` as scratch: a run of many steps
    // allocates nothing per step. False where solve() gives none.
    bool solveInto(const std::vector<double>& b, std::vector<double>& work, std::vector<double>& x) const;
};

// Zeroed storage straight from the system: calloc maps fresh zero pages as
// they are first touched, so a matrix of thousands of nets costs nothing
// until the elimination (which checks for Cancel) reaches its entries.
template <class T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) {
        if (void* p = std::calloc(count, sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    // Default construction leaves the zeros calloc gave.
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) > 0) ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

struct Matrix {
    int n = 0;
    std::vector<double, ZeroedAllocator<double>> a;  // n × n, row-major

    explicit Matrix(int size = 0) : n(size), a(std::size_t(size > 0 ? size : 0) * std::size_t(size > 0 ? size : 0)) {}
    double& at(int row, int column) { return a[std::size_t(row) * std::size_t(n) + std::size_t(column)]; }

    // None for an empty system, a pivot below 1e-18 or an entry that is not
    // finite. `checkpoint`, when set, is called before each column with the
    // share of columns done; it may throw to stop.
    std::optional<FactoredMatrix> factor(const std::function<void(double)>& checkpoint = {}) const;
    // The same, eliminating in this matrix's own storage (left empty), so a
    // large system is not copied first.
    std::optional<FactoredMatrix> factorInPlace(const std::function<void(double)>& checkpoint = {});
    // x with a·x = b; none when factor() gives none, b has the wrong length, or
    // b or x holds a value that is not finite.
    std::optional<std::vector<double>> solve(const std::vector<double>& b) const;
};

}  // namespace CircuitSimulator
