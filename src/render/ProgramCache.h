#pragma once
// Linked GPU programs kept between runs as the driver's own binaries, so a later start loads
// them instead of compiling. One file a program in a folder: a program's file is replaced when
// its sources or the driver change. A file is trusted only after every check passes (its
// header, the key of the driver and sources, its length, a checksum and the driver's own link
// status); anything else is ignored, and the program compiled and saved again.
#include <cstdint>
#include <string>
#include <utility>

#include "render/GlHeaders.h"

namespace soulroad::render {

class ProgramCache {
 public:
  /// Keeps files in `folder` (made when first saved into); an empty folder keeps nothing.
  explicit ProgramCache(std::string folder) : _folder(std::move(folder)) {}

  /// Whether the current context can hand out binaries and the cache has a folder.
  bool Enabled() const;
  /// A linked program for these sources from the program's file; 0 when there is none or it
  /// does not pass the checks.
  GLuint Load(const char* name, const std::string& vertex, const std::string& fragment) const;
  /// Marks a program about to be linked so its binary can be read back afterwards.
  static void AskForBinary(GLuint program);
  /// Writes a linked program's binary as its file (through a temporary file, so a run that
  /// stops halfway leaves the old file or none). False when it could not.
  bool Save(const char* name, const std::string& vertex, const std::string& fragment,
            GLuint program) const;
  /// Where a program's file goes.
  std::string PathOf(const char* name) const;

 private:
  std::string _folder;
};

/// The user's cache folder for the game's programs: $XDG_CACHE_HOME/soulroad/programs, or
/// ~/.cache/soulroad/programs; empty when neither is known.
std::string DefaultProgramCacheFolder();

}  // namespace soulroad::render
