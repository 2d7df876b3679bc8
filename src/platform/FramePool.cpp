#include "platform/FramePool.h"

#include <new>

namespace platform {
namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are pooled

struct FreeBlock {
  FreeBlock* next;
};
struct PoolState {
  FreeBlock* heads[kClasses] = {};
  std::size_t systemAllocations = 0;
};
PoolState& State() {
  static PoolState state;
  return state;
}
std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }
}  // namespace

void* FramePool::Allocate(std::size_t size) {
  auto& s = State();
  std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  if (FreeBlock* b = s.heads[c]) {
    s.heads[c] = b->next;
    return b;
  }
  ++s.systemAllocations;
  return ::operator new(c* kGranule);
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
