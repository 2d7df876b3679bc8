#pragma once
// Recycles coroutine frames by size class, so starting a routine in a steady frame does not
// reach the system allocator once the pool has warmed up; new frames are cut from a chunk, so
// neither does the first start of a routine of a new size. Each engine owns a pool (a frame is
// cut from the pool of the engine current when its routine is called, and goes back to that
// same pool); frames made with no engine alive come from a pool of the process.
#include <cstddef>
#include <vector>

namespace platform {

class FramePool {
 public:
  FramePool() = default;
  FramePool(const FramePool&) = delete;
  FramePool& operator=(const FramePool&) = delete;
  /// Returns the chunks to the system: every frame cut from them must be gone.
  ~FramePool();

  /// A block for a frame of `size` bytes, from the current engine's pool.
  static void* Allocate(std::size_t size);
  /// Gives a block back to the pool it came from.
  static void Free(void* block, std::size_t size);
  /// Chunks of frames the current engine's pool took from the system so far (its high-water
  /// mark).
  static std::size_t SystemAllocations();
  /// Chunks this pool took from the system so far.
  std::size_t ChunkCount() const { return _chunks.size(); }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are pooled

  static FramePool& OfCurrentEngine();
  void* Take(std::size_t size);
  void Give(void* block, std::size_t size);
  void* Cut(std::size_t bytes);

  FreeBlock* _heads[kClasses] = {};
  char* _chunk = nullptr;  // the unused end of the current chunk
  std::size_t _chunkLeft = 0;
  std::vector<char*> _chunks;
};

}  // namespace platform
