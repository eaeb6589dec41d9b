#pragma once
// While alive, background work waits in a manual executor that the test runs
// step by step; the previous standard executor comes back afterwards.
#include "platform/tasks/WorkExecutor.h"

namespace testsupport {

struct ManualWork {
    WorkExecutor* previous = &WorkExecutor::standard();
    ManualWorkExecutor work;
    ManualWork() { WorkExecutor::setStandard(&work); }
    ~ManualWork() { WorkExecutor::setStandard(previous); }
};

}  // namespace testsupport
