#pragma once
// How long the unattended runs wait for the screen: their waits times the
// factor in QUILMAR_AUTOMATION_PACE (0 … 1, default 1). Tests that only check
// what a run reports set 0, so every wait is one turn of the event loop.

#include <QtGlobal>

#include <algorithm>
#include <cmath>

inline double automationPace() {
    bool ok = false;
    const double f = qEnvironmentVariable("QUILMAR_AUTOMATION_PACE").toDouble(&ok);
    return ok && std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 1.0;
}

inline qint64 pacedWait(qint64 ms) { return qint64(std::llround(double(ms) * automationPace())); }
