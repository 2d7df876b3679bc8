#pragma once
// A temporary directory removed with everything in it when the test ends, and a fixture
// that gives each test one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "soulroad-test-XXXXXX").string();
    _path = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    if (_path.empty()) return;
    // A test may have made it unwritable; take it back before removing it.
    std::filesystem::permissions(_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return _path; }
  std::string File(const std::string& name) const { return _path + "/" + name; }

 private:
  std::string _path;
};

/// A test with a fresh directory `_dir`, removed afterwards; log lines are captured, not printed.
class LoggedTempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(_temp.Path().empty());
    _dir = _temp.Path();
    platform::Log::SetQuiet(true);
    platform::Log::CaptureStart();
  }
  void TearDown() override {
    platform::Log::CaptureStop();
    platform::Log::SetQuiet(false);
  }
  TempDir _temp;
  std::filesystem::path _dir;
};
