// The saved game in a few lines: opens a store, counts this run, stores a name, prints both.
// Usage: sample_store [path/to/prefs.db]; without a path a temporary store is used and removed.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "sqlite/SqlitePreferenceStore.h"

int main(int argc, char** argv) {
  std::string tempDir;
  std::string path;
  if (argc > 1) {
    path = argv[1];
  } else {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "soulroad-store-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      return 1;
    }
    tempDir = pattern;
    path = tempDir + "/prefs.db";
  }

  {
    auto store = platform::SqlitePreferenceStore::Open(path);
    // Run it twice on the same file to see the count survive.
    int runs = store->GetInt("runs") + 1;
    store->SetInt("runs", runs);
    if (!store->HasKey("player")) store->SetString("player", "Runner");
    std::printf("store: %s\n", path.c_str());
    std::printf("runs = %d\n", store->GetInt("runs"));
    std::printf("player = %s\n", store->GetString("player").c_str());
  }

  if (!tempDir.empty()) std::filesystem::remove_all(tempDir);
  return 0;
}
