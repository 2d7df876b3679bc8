#include "platform/Tag.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

// Names live in a deque so references handed out by Name() stay valid as tags are added.
struct TagNames {
  std::mutex lock;
  std::deque<std::string> names;
  std::unordered_map<std::string_view, int> ids;
};

TagNames& Names() {
  static TagNames names;
  return names;
}

}  // namespace

int Tag::Intern(std::string_view name) {
  TagNames& t = Names();
  std::lock_guard<std::mutex> guard(t.lock);
  auto found = t.ids.find(name);
  if (found != t.ids.end()) return found->second;
  const std::string& stored = t.names.emplace_back(name);
  int id = static_cast<int>(t.names.size()) - 1;
  t.ids.emplace(stored, id);
  return id;
}

const std::string& Tag::Name() const {
  TagNames& t = Names();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.names[static_cast<size_t>(_id)];
}

}  // namespace platform
