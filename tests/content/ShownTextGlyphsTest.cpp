// Every text the game can show is drawn from the glyphs the web build's font keeps
// (src/web/FontGlyphs.txt): the labels of the real scene on the road, under the settings and on
// both end screens, with the characters each label declares it may show, and every character
// written inside a string literal of the game's sources.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/TextLabel.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The code point ranges of the glyph file ("U+0020-007E", "U+00D7"; '#' starts a comment).
std::vector<std::pair<char32_t, char32_t>> GlyphRanges() {
  std::vector<std::pair<char32_t, char32_t>> ranges;
  std::istringstream lines(
      ReadFile(std::filesystem::path(SR_SOURCE_DIR) / "src/web/FontGlyphs.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    for (std::string word; words >> word;) {
      EXPECT_EQ(word.rfind("U+", 0), 0u) << word;
      const size_t dash = word.find('-');
      const char32_t first = std::stoul(word.substr(2, dash - 2), nullptr, 16);
      ranges.emplace_back(first, dash == std::string::npos
                                     ? first
                                     : std::stoul(word.substr(dash + 1), nullptr, 16));
    }
  }
  return ranges;
}

class ShownTextGlyphsTest : public PlayedScene {
 protected:
  /// Each character outside the glyph set, with the text it was found in.
  std::set<std::pair<char32_t, std::string>> missing;

  void Check(std::string_view text, const std::string& where) {
    static const auto ranges = GlyphRanges();
    for (size_t i = 0; i < text.size();) {
      const char32_t c = NextCodePoint(text, i);
      if (c <= U' ' || c == kSpriteCodePoint) continue;  // drawn as no glyph
      bool covered = false;
      for (const auto& [first, last] : ranges) covered = covered || (c >= first && c <= last);
      if (!covered) missing.emplace(c, where + ": " + std::string(text));
    }
  }
  void CheckLabels(const char* when) {
    for (auto& object : E().Objects())
      for (const auto& component : object->Components())
        if (const auto* label = ComponentCast<const TextLabel>(component.get())) {
          Check(label->PlainText(), std::string(when) + ", " + object->name);
          Check(label->glyphSet, std::string(when) + ", " + object->name + "'s glyph set");
        }
  }
  std::string Report() const {
    std::string out;
    for (const auto& [c, where] : missing) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      out += std::string(code) + " in " + where + "\n";
    }
    return out;
  }
};

TEST_F(ShownTextGlyphsTest, EveryLabelOfTheSceneOnEachScreen) {
  StoreMergeableBand("123456789");
  Start();
  Run(0.6f);
  CheckLabels("on the road");
  Tap("SettingsButton");
  Run(0.5f);
  CheckLabels("under the settings");
  PressKey(Key::Escape);
  Manager().LevelComplete();
  Run(2);
  CheckLabels("on the win screen");
  session.reset();
  NewSave();
  Start();
  Run(0.6f);
  Manager().LevelFailed();
  Run(2);
  CheckLabels("on the lose screen");
  EXPECT_EQ(Report(), "");
}

// Texts made in code but shown only on rare paths (a notice, an error) are string literals:
// outside comments, no character of the sources lies outside the set, nor does an escape spell
// one (but the sprite placeholder, which is drawn as a picture).
TEST_F(ShownTextGlyphsTest, EveryCharacterWrittenInTheSources) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(SR_SOURCE_DIR) / "src")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    ++files;
    const std::string where = entry.path().filename().string();
    std::string code;
    const std::string source = ReadFile(entry.path());
    for (size_t i = 0; i < source.size(); ++i) {
      size_t end = std::string::npos;
      if (source.compare(i, 2, "//") == 0) end = source.find('\n', i);
      if (source.compare(i, 2, "/*") == 0) end = source.find("*/", i + 2) + 1;
      if (end == std::string::npos) {
        code += source[i];
        continue;
      }
      i = end;
      if (i == std::string::npos || i == 0) break;
    }
    Check(code, where);
    const std::string placeholder = "\\xEF\\xBF\\xBC";
    for (size_t at = code.find(placeholder); at != std::string::npos; at = code.find(placeholder))
      code.erase(at, placeholder.size());
    for (size_t at = code.find('\\'); at != std::string::npos; at = code.find('\\', at + 2)) {
      const std::string escape = code.substr(at, 6);
      const bool wide = escape[1] == 'u' || escape[1] == 'U';
      const bool high =
          escape[1] == 'x' && std::string("89abcdefABCDEF").find(escape[2]) != std::string::npos;
      if (wide || high) missing.emplace(0, where + ": the escape " + escape);
    }
  }
  EXPECT_GT(files, 100);
  EXPECT_EQ(Report(), "");
}

}  // namespace
}  // namespace scene
