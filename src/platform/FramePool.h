#pragma once
// Recycles coroutine frames by size class, so starting a routine in a steady frame does not
// reach the system allocator once the pool has warmed up.
#include <cstddef>

namespace platform {

class FramePool {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* block, std::size_t size);
  /// Frames handed out by the system allocator so far (the pool's high-water mark).
  static std::size_t SystemAllocations();
};

}  // namespace platform
