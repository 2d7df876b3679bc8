#include "engine/core/InternedName.h"

#include <deque>
#include <mutex>
#include <ostream>
#include <unordered_map>

namespace platform {
namespace {

// Names live in a deque so references handed out by Name() stay valid as names are added.
struct NameTable {
  // The empty name is id 0 from the start, so an empty InternedName needs no look-up.
  NameTable() { ids.emplace(names.emplace_back(), 0); }
  std::mutex lock;
  std::deque<std::string> names;
  std::unordered_map<std::string_view, int> ids;
};

NameTable& Names() {
  static NameTable names;
  return names;
}

}  // namespace

int InternedName::Intern(std::string_view name) {
  NameTable& t = Names();
  std::lock_guard<std::mutex> guard(t.lock);
  auto found = t.ids.find(name);
  if (found != t.ids.end()) return found->second;
  const std::string& stored = t.names.emplace_back(name);
  int id = static_cast<int>(t.names.size()) - 1;
  t.ids.emplace(stored, id);
  return id;
}

std::ostream& operator<<(std::ostream& out, const InternedName& name) { return out << name.Name(); }

const std::string& InternedName::Name() const {
  NameTable& t = Names();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.names[static_cast<size_t>(_id)];
}

}  // namespace platform
