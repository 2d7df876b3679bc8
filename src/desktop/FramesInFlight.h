#pragma once
// Keeps at most two frames queued in the GL driver. Without a limit the loop runs ahead of a GPU
// that cannot keep up: the driver's queue grows, and with it memory, and any call that needs
// the GPU to be done with something (an upload into a texture a queued frame reads) waits for
// the whole queue. A fence closes each frame; before a frame is drawn, the loop waits for the
// fence of the frame before last, so the GPU works on one frame while the CPU builds the next.
#include "render/GlHeaders.h"

namespace soulroad::desktop {

class FramesInFlight {
 public:
  static constexpr int kMaxFrames = 2;

  FramesInFlight() = default;
  FramesInFlight(const FramesInFlight&) = delete;
  FramesInFlight& operator=(const FramesInFlight&) = delete;
  /// Deletes the fences still held; the context must still be current.
  ~FramesInFlight();

  /// Before drawing a frame: waits until the frame before last has finished on the GPU.
  void WaitForRoom();
  /// After a frame's last command (the swap): fences it and hands it to the GPU.
  void EndFrame();
  /// Waits until every frame handed over has finished on the GPU.
  void WaitForAll();
  /// Frames handed over whose fence has not been waited for.
  int Pending() const;

 private:
  // Waits for one fence and deletes it; a fence that reports an error counts as done.
  static void Finish(GLsync& fence);

  GLsync _fences[kMaxFrames] = {};
  int _next = 0;  // slot of the next frame's fence, which holds the frame before last's
};

}  // namespace soulroad::desktop
