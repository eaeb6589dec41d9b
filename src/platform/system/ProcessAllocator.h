#pragma once

// Sets how the process's allocator keeps memory; called once at start,
// before any other thread runs.
//
// Every thread shares one heap. Render and decode workers free nearly all
// they take; with a heap per thread each keeps its own share of that freed
// memory (tens of megabytes over a pool of workers), and the next photo's
// tiles land in pages never touched before instead of reusing it.
void configureProcessAllocator();

// Hands the heap's free pages back to the system. A long run of large,
// short-lived buffers (one photo after another) calls it between items, so
// what one item freed does not stay resident beside the next one's pieces.
void releaseFreeMemory();
