#pragma once
// The circuit engine's entry point and its two solvers: a DC operating point
// and a fixed-step backward Euler run, both by modified nodal analysis with
// every part a fixed linear element.

#include "app/design/circuit/CircuitGraph.h"
#include "app/design/circuit/CircuitRecords.h"

class JobProgress;

namespace CircuitSimulator {

// The transient run never takes more than this many steps after t = 0.
constexpr int kMaxTransientSteps = 4000;

// Builds the graph, refuses a page without simulatable parts or nets, then
// solves in DC or in time (tStop and dt in seconds). With `progress` the run
// reports how far it got and stops (JobCancelled) when cancelled.
CircuitSimResult simulate(const std::vector<VectorObject>& objects, SimMode mode, double tStop, double dt,
                          JobProgress* progress = nullptr);

CircuitSimResult solveDC(const Graph& graph, JobProgress* progress = nullptr);
// Falls back to solveDC when the times cannot be stepped.
CircuitSimResult solveTransient(const Graph& graph, double tStop, double dt, JobProgress* progress = nullptr);

// Steps after t = 0 of a run: ⌈tStop / dt⌉, at most kMaxTransientSteps.
int transientStepCount(double tStop, double dt);

// A rough count of the arithmetic a run of the page takes, for deciding
// whether it may run while the window waits.
double estimatedWork(const std::vector<VectorObject>& objects, SimMode mode, double tStop, double dt);

}  // namespace CircuitSimulator
