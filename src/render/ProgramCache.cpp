/*
 * Stores linked GL programs as files holding a fixed header followed by the driver's binary, and
 * reads them back in a later run. Load and Save build the same key from the driver's strings and
 * both sources, so a file written under one driver or shader text fails the comparison under
 * another. Load returns 0 for a file it rejects, and Save returns false on failure, so the caller
 * can go on with a compiled program. Both query GL, so they need a current context.
 */
#include "render/ProgramCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/store/PreferenceStore.h"

namespace soulroad::render {
namespace {

// The file starts with this header; the binary follows it.
struct Header {
  // The struct is written and read as raw bytes, so the order and size of its fields are the file
  // format.
  char magic[4] = {'S', 'R', 'P', 'B'};
  uint32_t layout = 1;  // raised whenever this header changes
  uint64_t key = 0;     // of the driver and both sources
  uint32_t format = 0;  // the driver's binary format
  uint32_t length = 0;  // bytes of binary
  uint64_t checksum = 0;
};

constexpr uint64_t kFnvStart = 1469598103934665603ull;

// Takes the running hash as input so calls can be chained; the multiplication wraps modulo 2^64,
// and the result depends on byte order.
uint64_t Fnv(uint64_t hash, const void* data, size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}

uint64_t FnvText(uint64_t hash, const std::string& text) {
  // The terminating zero keeps "ab"+"c" apart from "a"+"bc".
  return Fnv(hash, text.c_str(), text.size() + 1);
}

std::string GlText(GLenum name) {
  // glGetString returns null on an error, and a std::string must not be built from null.
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "";
}

// Names the driver (vendor, renderer, versions) and the sources, so a driver update or an edited
// shader never loads an old binary.
uint64_t KeyOf(const std::string& vertex, const std::string& fragment) {
  uint64_t key = kFnvStart;
  for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION})
    key = FnvText(key, GlText(name));
  return FnvText(FnvText(key, vertex), fragment);
}

}  // namespace

bool ProgramCache::Enabled() const {
  if (_folder.empty()) return false;
  // Stays 0 if the query fails, which counts as no formats.
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}

std::string ProgramCache::PathOf(const char* name) const {
  return _folder + "/" + name + ".program";
}

GLuint ProgramCache::Load(const char* name, const std::string& vertex,
                          const std::string& fragment) const {
  if (!Enabled()) return 0;
  std::ifstream file(PathOf(name), std::ios::binary);
  if (!file) return 0;
  std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  Header header;
  const Header expected;
  // Also keeps the size subtraction below from wrapping around.
  if (bytes.size() < sizeof header) return 0;
  std::memcpy(&header, bytes.data(), sizeof header);
  const char* binary = bytes.data() + sizeof header;
  // The order matters: length is matched to the bytes present before the checksum reads that many.
  // With a 32-byte header, a 1032-byte file must state 1000.
  if (std::memcmp(header.magic, expected.magic, sizeof header.magic) != 0 ||
      header.layout != expected.layout || header.key != KeyOf(vertex, fragment) ||
      header.length != bytes.size() - sizeof header ||
      header.checksum != Fnv(kFnvStart, binary, header.length))
    return 0;
  GLuint program = glCreateProgram();
  glProgramBinary(program, header.format, binary, static_cast<GLsizei>(header.length));
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  // A failed load leaves an error for the caller's later checks to trip over; clear it here.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (ok != GL_TRUE) {
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

void ProgramCache::AskForBinary(GLuint program) {
  glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

bool ProgramCache::Save(const char* name, const std::string& vertex, const std::string& fragment,
                        GLuint program) const {
  if (!Enabled()) return false;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return false;
  Header header;
  std::vector<char> binary(static_cast<size_t>(length));
  GLsizei written = 0;
  GLenum format = 0;
  glGetProgramBinary(program, length, &written, &format, binary.data());
  if (written <= 0) return false;
  header.key = KeyOf(vertex, fragment);
  header.format = format;
  // Uses the count actually written, which may be less than the buffer's size.
  header.length = static_cast<uint32_t>(written);
  header.checksum = Fnv(kFnvStart, binary.data(), header.length);

  std::error_code ignored;
  // A failure here surfaces below, when the stream cannot open and the write check fails.
  std::filesystem::create_directories(_folder, ignored);
  const std::string path = PathOf(name), temporary = path + ".part";
  {
    // The inner scope closes the stream before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(binary.data(), written);
    if (!out) {
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  // Kept apart from `ignored`, which the cleanup overwrites, so the result still reflects the
  // rename.
  std::error_code failed;
  std::filesystem::rename(temporary, path, failed);
  if (failed) std::filesystem::remove(temporary, ignored);
  return !failed;
}

std::string DefaultProgramCacheFolder() {
  std::string cache = platform::UserFolder("XDG_CACHE_HOME", ".cache");
  // An empty folder is passed on unchanged, which leaves the cache disabled instead of pointing at
  // the filesystem root.
  return cache.empty() ? cache : cache + "/soulroad/programs";
}

}  // namespace soulroad::render
