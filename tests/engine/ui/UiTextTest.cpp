#include <string>

#include "engine/ui/RichText.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiFixture.h"

namespace uitest {
namespace {

#define SPRITE "\xEF\xBF\xBC"

// Runs as "T[text]" or "S<index>", with "@link" and "#" for a coloured run.
std::string Describe(const RichText& r) {
  std::string out;
  for (const TextRun& run : r.runs) {
    if (!out.empty()) out += ' ';
    if (run.kind == TextRun::Kind::Sprite)
      out += "S" + std::to_string(run.sprite);
    else
      out += "T[" + std::string(r.TextOf(run)) + "]";
    if (run.link >= 0) out += "@" + r.linkIds[static_cast<size_t>(run.link)];
    if (run.hasColor) out += "#";
  }
  return out;
}

TEST(UiRichTextTest, ParsesTagsIntoRuns) {
  struct Case {
    const char* source;
    const char* plain;
    const char* runs;
  } cases[] = {
      {"", "", ""},
      {"Hello", "Hello", "T[Hello]"},
      {"x<sprite=0>y", "x" SPRITE "y", "T[x] S0 T[y]"},
      {"<sprite index=2> 120", SPRITE " 120", "S2 T[ 120]"},
      {"<link=\"shop\">Buy</link> now", "Buy now", "T[Buy]@shop T[ now]"},
      {"<link=a>A</link><link='b'>B</link>", "AB", "T[A]@a T[B]@b"},
      {"<b>Big</b> <size=60>win</size>", "Big win", "T[Big win]"},
      {"<unknown attr=1>x</unknown>", "x", "T[x]"},
      {"<color=#ff0000>red</color> plain", "red plain", "T[red]# T[ plain]"},
      {"one<br>two", "one\ntwo", "T[one\ntwo]"},
      // Not markup: stays as written.
      {"a < b <3", "a < b <3", "T[a < b <3]"},
      {"<>x</>", "<>x</>", "T[<>x</>]"},
      {"tap <b", "tap <b", "T[tap <b]"},
      {"<b <link=x>y</link>", "<b y", "T[<b ] T[y]@x"},
      // An unclosed link runs to the end; a sprite without a valid index is dropped.
      {"<link=\"x\">open", "open", "T[open]@x"},
      {"<sprite=coin>|<sprite=-1>|<sprite>", "||", "T[||]"},
  };
  RichText rich;  // reused on purpose: a parse must not keep anything of the previous one
  for (const Case& c : cases) {
    ParseRichText(c.source, rich);
    EXPECT_EQ(rich.plain, c.plain) << c.source;
    EXPECT_EQ(Describe(rich), c.runs) << c.source;
  }
}

TEST(UiRichTextTest, ColourTagsNestAndParse) {
  RichText rich;
  ParseRichText("<color=#0f08>a<#336699>b</color>c</color>d<color=nope>e</color>", rich);
  ASSERT_EQ(Describe(rich), "T[a]# T[b]# T[c]# T[de]");
  EXPECT_EQ(rich.runs[0].color, Vec4(0, 1, 0, 0x88 / 255.f));
  EXPECT_EQ(rich.runs[1].color, Vec4(0x33 / 255.f, 0x66 / 255.f, 0x99 / 255.f, 1));
  EXPECT_EQ(rich.runs[2].color, rich.runs[0].color);  // the inner close restored the outer
}

TEST(UiRichTextTest, DecodesUtf8AndSurvivesBrokenBytes) {
  struct Case {
    std::string text;
    std::u32string codePoints;
  } cases[] = {
      {"a\xC3\xA9", U"a\u00E9"},           {"\xE2\x82\xAC" SPRITE, U"\u20AC\uFFFC"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"}, {"\xC3", U"\uFFFD"},  // cut short
      {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},                        // bad continuation
  };
  for (const Case& c : cases) {
    std::u32string got;
    for (size_t i = 0; i < c.text.size();) got += NextCodePoint(c.text, i);
    EXPECT_EQ(got, c.codePoints) << c.text;
  }
}

class UiTextLayoutTest : public UiFixture {
 protected:
  TextLabel* Label(Vec2 size, const char* text, bool wrap = false) {
    RectTransform* rt = Element("label", nullptr, size);
    auto* label = rt->Object().AddComponent<TextLabel>();
    label->fontSize = 40;  // 22 units per character, 48 per line with the estimate
    label->alignment = TextAlignment::Left;
    label->wordWrap = wrap;
    label->SetText(text);
    return label;
  }

  // Each line's characters, sprites as '*'.
  static std::vector<std::string> Lines(const TextLayout& layout) {
    std::vector<std::string> lines;
    for (const TextLine& line : layout.lines) {
      std::string s;
      for (int k = 0; k < line.glyphCount; ++k) {
        char32_t c = layout.glyphs[static_cast<size_t>(line.firstGlyph + k)].codePoint;
        s += c == kSpriteCodePoint ? '*' : static_cast<char>(c);
      }
      lines.push_back(s);
    }
    return lines;
  }
};

TEST_F(UiTextLayoutTest, BreaksLinesAtNewlinesAndWhenWrapping) {
  struct Case {
    const char* text;
    bool wrap;
    std::vector<std::string> lines;
    std::vector<float> widths;
  } cases[] = {
      {"aaa bbb cc", true, {"aaa ", "bbb ", "cc"}, {66, 66, 44}},
      {"abcdefg", true, {"abcde", "fg"}, {110, 44}},
      {"aaa bbb cc", false, {"aaa bbb cc"}, {220}},
      {"ab\ncd", false, {"ab", "cd"}, {44, 44}},
      {"<sprite=0>12", true, {"*12"}, {84}},
  };
  for (const Case& c : cases) {
    TextLabel* label = Label({110, 200}, c.text, c.wrap);
    const TextLayout& layout = label->Layout();
    EXPECT_EQ(Lines(layout), c.lines) << c.text;
    for (size_t i = 0; i < c.widths.size() && i < layout.lines.size(); ++i)
      EXPECT_FLOAT_EQ(layout.lines[i].width, c.widths[i]) << c.text << " line " << i;
    // Left aligned in a rect from -55: every line starts at the left edge, one line apart.
    for (size_t i = 0; i < layout.lines.size(); ++i) {
      const PlacedGlyph& first = layout.glyphs[static_cast<size_t>(layout.lines[i].firstGlyph)];
      EXPECT_FLOAT_EQ(first.min.x, -55) << c.text;
      float top = layout.lines.size() * 48 / 2.f;
      EXPECT_FLOAT_EQ(first.min.y, top - 48 * static_cast<float>(i + 1)) << c.text;
    }
  }
  EXPECT_EQ(Label({10, 10}, "12\n345")->PreferredSize(), Vec2(66, 96));
  EXPECT_EQ(Label({10, 10}, "")->PreferredSize(), Vec2(0));
}

TEST_F(UiTextLayoutTest, FitWidthShrinksTextThatOutgrowsItsRect) {
  // 22 units a character and 40 a sprite at the 40-unit font: five characters fill the
  // 110-unit rect exactly.
  struct Case {
    const char* text;
    bool wrap;
    float fontSize;
  } cases[] = {
      {"12345", false, 40},               // fits exactly: kept
      {"123", false, 40},                 // room to spare: never grown
      {"123.45K", false, 40 * 5 / 7.f},   // 154 wide
      {"999.99aa", false, 40 * 5 / 8.f},  // 176 wide
      {"<sprite=0> 1.23M", false, 40 * 110 / 172.f},
      {"ab\nabcdefghij", false, 20},  // the widest line decides
      {"abcdefghij", true, 40},       // wrapping breaks the line instead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextLabel* label = Label({110, 200}, c.text, c.wrap);
    label->fitWidth = true;
    const TextLayout& layout = label->Layout();
    EXPECT_NEAR(layout.fontSize, c.fontSize, 1e-4f);
    // A shrunk text fills the rect's width exactly.
    if (c.fontSize < 40) {
      EXPECT_NEAR(layout.size.x, 110, 1e-3f);
    }
    // Every glyph inside the rect, which runs from -55 to 55.
    for (const PlacedGlyph& g : layout.glyphs) {
      EXPECT_GE(g.min.x, -55 - 1e-3f);
      EXPECT_LE(g.min.x + g.size.x, 55 + 1e-3f);
    }
  }
}

TEST_F(UiTextLayoutTest, SwitchingFitWidthOnLaysCachedTextOutAgain) {
  TextLabel* label = Label({110, 200}, "123.45K");
  EXPECT_FLOAT_EQ(label->Layout().size.x, 154);  // off by default: spills over
  label->fitWidth = true;
  EXPECT_FLOAT_EQ(label->Layout().size.x, 110);
  label->SetText("1.2K");  // short again: back at full size
  EXPECT_FLOAT_EQ(label->Layout().fontSize, 40);
  EXPECT_FLOAT_EQ(label->Layout().size.x, 88);
}

TEST_F(UiTextLayoutTest, FindLinkAtHitsTheLinkUnderThePixel) {
  // Rect 600x100 units centred on the canvas; "here" spans units 88..176 from its left edge,
  // "there" 264..374; half that in pixels from x 120, and the line covers pixels 468..492.
  TextLabel* label = Label({600, 100}, "Tap <link=a>here</link> or <link=\"b\">there</link>");
  struct Case {
    Vec2 pixel;
    int link;
  } cases[] = {
      {{186, 480}, 0},  {{164.5f, 469}, 0}, {{280, 480}, 1},  {{150, 480}, -1},
      {{230, 480}, -1}, {{186, 500}, -1},   {{186, 460}, -1}, {{400, 480}, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(label->FindLinkAt(c.pixel), c.link) << c.pixel.x << "," << c.pixel.y;
  EXPECT_EQ(label->LinkId(0), "a");
  EXPECT_EQ(label->LinkId(1), "b");
  EXPECT_EQ(label->LinkId(2), "");
  EXPECT_EQ(label->LinkId(-1), "");

  // Moving the label moves its links with it.
  label->Object().GetComponent<RectTransform>()->SetAnchoredPosition({0, 200});
  EXPECT_EQ(label->FindLinkAt({186, 480}), -1);
  EXPECT_EQ(label->FindLinkAt({186, 580}), 0);
}

TEST_F(UiTextLayoutTest, InstalledMetricsRelayOutCachedText) {
  struct Narrow : TextMetrics {
    float Advance(char32_t, float) override { return 10; }
    float LineHeight(float fontSize) override { return fontSize; }
  } narrow;
  TextLabel* label = Label({600, 100}, "Tap <link=a>here</link>");
  ASSERT_EQ(label->FindLinkAt({150, 480}), -1);  // on "Tap" with the estimate
  TextMetrics::SetCurrent(&narrow);
  EXPECT_EQ(label->FindLinkAt({150, 480}), 0);  // "here" now spans pixels 140..160
  EXPECT_FLOAT_EQ(label->Layout().size.x, 80);
  EXPECT_EQ(label->PreferredSize(), Vec2(80, 40));
}

}  // namespace
}  // namespace uitest
