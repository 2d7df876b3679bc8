// The command line: any words (separated by NUL bytes in the input) are taken or refused, by the
// play and sim options and by the save editor on a store of its own.
#include <unistd.h>
#include <sstream>

#include "FuzzSupport.h"
#include "app/Options.h"
#include "app/PrefsCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Log::SetQuiet(true);
  std::vector<std::string> args;
  std::string word;
  for (char c : fuzz::Bytes(data, size)) {
    if (c == '\0') {
      args.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  args.push_back(word);
  soulroad::RunOptions options;
  std::vector<std::string> positional;
  std::string error;
  soulroad::ParseRunOptions(args, options, positional, error);
  // The editor never works on a path from the input: its store is this run's own file.
  std::vector<std::string> editor;
  for (auto& a : args)
    if (a != "--prefs") editor.push_back(a);
  editor.insert(editor.begin(),
                {"--prefs", "/tmp/soulroad-fuzz-" + std::to_string(getpid()) + ".db"});
  std::ostringstream out, err;
  soulroad::RunPrefs(editor, out, err);
  return 0;
}
