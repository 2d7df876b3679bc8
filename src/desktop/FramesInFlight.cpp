#include "desktop/FramesInFlight.h"

#include <cstdint>

namespace soulroad::desktop {
namespace {

// One wait's bound; a wait that runs out is tried again until this many have passed, so a GPU
// that stopped answering costs seconds, not the program.
constexpr GLuint64 kWaitNanoseconds = 1'000'000'000;
constexpr int kWaitTries = 5;

}  // namespace

FramesInFlight::~FramesInFlight() {
  for (GLsync& fence : _fences)
    if (fence) glDeleteSync(fence);
}

void FramesInFlight::Finish(GLsync& fence) {
  if (!fence) return;
  for (int i = 0; i < kWaitTries; ++i) {
    GLenum result = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNanoseconds);
    if (result != GL_TIMEOUT_EXPIRED) break;
  }
  glDeleteSync(fence);
  fence = nullptr;
}

void FramesInFlight::WaitForRoom() { Finish(_fences[_next]); }

void FramesInFlight::EndFrame() {
  GLsync& slot = _fences[_next];
  Finish(slot);  // only when WaitForRoom was skipped
  slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // Starts the GPU on the frame now: a swap to an offscreen surface submits nothing by itself.
  glFlush();
  _next = (_next + 1) % kMaxFrames;
}

void FramesInFlight::WaitForAll() {
  // Oldest first, though each fence also covers every frame before it.
  for (int i = 0; i < kMaxFrames; ++i) Finish(_fences[(_next + i) % kMaxFrames]);
}

int FramesInFlight::Pending() const {
  int pending = 0;
  for (GLsync fence : _fences) pending += fence ? 1 : 0;
  return pending;
}

}  // namespace soulroad::desktop
