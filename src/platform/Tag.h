#pragma once
// An object's tag as an interned id: the name is stored once per distinct tag, so comparing two
// tags (a camera asking for "MainCamera" each frame, a trigger checking what touched it) is an
// integer compare. Assigning a name interns it; that happens when objects are built.
#include <string>
#include <string_view>

namespace platform {

class Tag {
 public:
  Tag() : Tag("Untagged") {}
  Tag(std::string_view name) : _id(Intern(name)) {}       // NOLINT: tags are assigned from names
  Tag(const char* name) : Tag(std::string_view(name)) {}  // NOLINT
  Tag(const std::string& name) : Tag(std::string_view(name)) {}  // NOLINT

  const std::string& Name() const;
  int Id() const { return _id; }

  friend bool operator==(const Tag& a, const Tag& b) { return a._id == b._id; }
  /// Compares the name; for tags checked each frame keep a Tag constant and compare with that.
  friend bool operator==(const Tag& a, std::string_view name) { return a.Name() == name; }
  friend bool operator==(const Tag& a, const char* name) { return a.Name() == name; }
  friend bool operator==(const Tag& a, const std::string& name) { return a.Name() == name; }

 private:
  static int Intern(std::string_view name);
  int _id;
};

}  // namespace platform
