#pragma once
// Numbered layers 0..31 with names; the standard ones exist from the start ("UI" is 5).
#include <string>

namespace platform {

class Layers {
 public:
  /// Layer number of a name, or -1.
  static int NameToLayer(const std::string& name);
  /// Name of a layer number, or "" when unnamed or out of range.
  static std::string LayerToName(int layer);
  static void SetName(int layer, const std::string& name);
  /// Bit mask of the named layers (unknown names add nothing).
  static int GetMask(std::initializer_list<const char*> names);
};

}  // namespace platform
