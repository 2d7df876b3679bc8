#pragma once
// Saves an RGBA8 image (rows top-down) as a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace soulroad::desktop {

/// Writes `rgba` (width * height * 4 bytes, top row first) to `path`; false when it fails.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace soulroad::desktop
