#pragma once
// A name stored once per distinct text and used by its id, so comparing two of them (a camera
// asking for the tag "MainCamera" each frame, the renderer reading a material's "_Emission") is an
// integer compare. Making one from text interns it: keep a constant where it is used each frame.
#include <iosfwd>
#include <string>
#include <string_view>

namespace platform {

class InternedName {
 public:
  InternedName() : _id(0) {}                                  // the empty name
  InternedName(std::string_view name) : _id(Intern(name)) {}  // NOLINT: made from text
  InternedName(const char* name) : InternedName(std::string_view(name)) {}         // NOLINT
  InternedName(const std::string& name) : InternedName(std::string_view(name)) {}  // NOLINT

  const std::string& Name() const;
  int Id() const { return _id; }

  friend bool operator==(const InternedName& a, const InternedName& b) { return a._id == b._id; }
  /// Compares the text; where this runs each frame, compare with an InternedName constant.
  friend bool operator==(const InternedName& a, std::string_view name) { return a.Name() == name; }
  friend bool operator==(const InternedName& a, const char* name) { return a.Name() == name; }
  friend bool operator==(const InternedName& a, const std::string& name) {
    return a.Name() == name;
  }
  friend std::ostream& operator<<(std::ostream& out, const InternedName& name);

 private:
  static int Intern(std::string_view name);
  int _id;
};

}  // namespace platform
