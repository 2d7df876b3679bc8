#pragma once
// Recycles coroutine frames by size class, so starting a routine in a steady frame does not
// reach the system allocator once the pool has warmed up; new frames are cut from a chunk, so
// neither does the first start of a routine of a new size.
#include <cstddef>

namespace platform {

class FramePool {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* block, std::size_t size);
  /// Chunks of frames taken from the system allocator so far (the pool's high-water mark).
  static std::size_t SystemAllocations();
};

}  // namespace platform
