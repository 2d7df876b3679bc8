#include "engine/time/FramePool.h"

#include <new>

#include "engine/scene/Engine.h"

namespace platform {
namespace {
constexpr std::size_t kGranule = 64;
// New frames are cut from chunks of this size: a routine of a size that has not run before then
// reaches the system allocator only when the chunk is used up, not at its first start in play.
constexpr std::size_t kChunkBytes = 16 * 1024;
// Each block starts with the pool it belongs to (null for a frame too large to pool), padded
// to keep the frame after it aligned for any type.
constexpr std::size_t kHeader = alignof(std::max_align_t);
static_assert(kHeader >= sizeof(FramePool*));

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }
FramePool*& OwnerOf(void* frame) {
  return *reinterpret_cast<FramePool**>(static_cast<char*>(frame) - kHeader);
}
}  // namespace

FramePool::~FramePool() {
  for (char* chunk : _chunks) ::operator delete(chunk);
}

FramePool& FramePool::OfCurrentEngine() {
  if (Engine* engine = Engine::CurrentOrNull()) return engine->Frames();
  static FramePool* process = new FramePool;  // kept for frames that outlive static teardown
  return *process;
}

void* FramePool::Allocate(std::size_t size) { return OfCurrentEngine().Take(size); }

void FramePool::Free(void* block, std::size_t size) {
  if (FramePool* pool = OwnerOf(block)) {
    pool->Give(block, size);
    return;
  }
  ::operator delete(static_cast<char*>(block) - kHeader);
}

std::size_t FramePool::SystemAllocations() { return OfCurrentEngine().ChunkCount(); }

void* FramePool::Take(std::size_t size) {
  const std::size_t c = ClassOf(size + kHeader);
  char* block = nullptr;
  FramePool* owner = this;
  if (c >= kClasses) {
    block = static_cast<char*>(::operator new(size + kHeader));
    owner = nullptr;
  } else if (FreeBlock* b = _heads[c]) {
    _heads[c] = b->next;
    block = reinterpret_cast<char*>(b);
  } else {
    block = static_cast<char*>(Cut(c * kGranule));
  }
  void* frame = block + kHeader;
  OwnerOf(frame) = owner;
  return frame;
}

void FramePool::Give(void* frame, std::size_t size) {
  const std::size_t c = ClassOf(size + kHeader);
  auto* b = reinterpret_cast<FreeBlock*>(static_cast<char*>(frame) - kHeader);
  b->next = _heads[c];
  _heads[c] = b;
}

void* FramePool::Cut(std::size_t bytes) {
  if (_chunkLeft < bytes) {
    // What is left of the old chunk is too small for this frame and stays unused.
    _chunk = static_cast<char*>(::operator new(kChunkBytes));
    _chunkLeft = kChunkBytes;
    _chunks.push_back(_chunk);
  }
  void* block = _chunk;
  _chunk += bytes;
  _chunkLeft -= bytes;
  return block;
}

}  // namespace platform
