#pragma once
// Every benchmark program here replaces the global operator new with a counting one.
#include <cstdint>

/// Heap allocations made by the process so far.
uint64_t HeapAllocations();
