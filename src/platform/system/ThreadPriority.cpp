#include "platform/system/ThreadPriority.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ThreadPriority {

void becomeBackground() {
    thread_local bool lowered = false;
    if (lowered) return;
    lowered = true;
    // On Linux a thread id names one thread for setpriority, so only this
    // worker is lowered. Raising it back would need privileges; never done.
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, tid);
    if (current == -1 && errno != 0) return;
    ::setpriority(PRIO_PROCESS, tid, current + kBackgroundNice);
}

}  // namespace ThreadPriority
