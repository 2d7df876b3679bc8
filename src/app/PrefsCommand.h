#pragma once
// `soulroad prefs`: reads and edits the saved game, like a phone's developer tools would.
#include <iosfwd>
#include <string>
#include <vector>

namespace soulroad {

/// args: the words after "prefs". Returns the exit status.
int RunPrefs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace soulroad
