#include "platform/FramePool.h"

#include <new>

namespace platform {
namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are pooled
// New frames are cut from chunks of this size: a routine of a size that has not run before then
// reaches the system allocator only when the chunk is used up, not at its first start in play.
constexpr std::size_t kChunkBytes = 16 * 1024;

struct FreeBlock {
  FreeBlock* next;
};
struct PoolState {
  FreeBlock* heads[kClasses] = {};
  char* chunk = nullptr;  // the unused end of the current chunk
  std::size_t chunkLeft = 0;
  std::size_t systemAllocations = 0;
};
PoolState& State() {
  static PoolState state;
  return state;
}
std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }

void* Cut(PoolState& s, std::size_t bytes) {
  if (s.chunkLeft < bytes) {
    // What is left of the old chunk is too small for this frame and stays unused.
    s.chunk = static_cast<char*>(::operator new(kChunkBytes));
    s.chunkLeft = kChunkBytes;
    ++s.systemAllocations;
  }
  void* block = s.chunk;
  s.chunk += bytes;
  s.chunkLeft -= bytes;
  return block;
}
}  // namespace

void* FramePool::Allocate(std::size_t size) {
  auto& s = State();
  std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  if (FreeBlock* b = s.heads[c]) {
    s.heads[c] = b->next;
    return b;
  }
  return Cut(s, c * kGranule);
}

void FramePool::Free(void* block, std::size_t size) {
  auto& s = State();
  std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(block);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  b->next = s.heads[c];
  s.heads[c] = b;
}

std::size_t FramePool::SystemAllocations() { return State().systemAllocations; }

}  // namespace platform
