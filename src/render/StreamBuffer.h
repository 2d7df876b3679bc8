#pragma once
// Uploading a buffer that is rewritten every frame.
#include <cstddef>

#include "render/GlHeaders.h"

namespace soulroad::render {

/// Replaces the contents of `buffer` with `bytes` bytes of `data`. The storage is handed back
/// to the driver first (orphaned), so the upload never waits for the previous frame's draws to
/// finish reading it; `capacity` tracks its size and grows to twice what is needed when short.
inline void UploadStream(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) capacity = bytes * 2;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace soulroad::render
