#pragma once
// The benchmark program and the tests replace the global operator new with a counting one
// (AllocationCounter.cpp).
#include <cstdint>

/// Heap allocations made through operator new by the calling thread so far.
uint64_t HeapAllocations();
