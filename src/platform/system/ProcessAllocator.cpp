#include "platform/system/ProcessAllocator.h"

#include <cstdlib>  // tells a glibc build by __GLIBC__
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void configureProcessAllocator() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

void releaseFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
