/*
 * Turns marked-up text into plain bytes plus a list of runs that cover those bytes in order,
 * without gaps. One scan over the source pairs each '<' with the next '>', sends the text between
 * tags to the parser as text, and sends tag bodies on to change its current link and colour. Each
 * new run copies that current state, so a tag affects only what is appended after it. The UTF-8
 * decoder at the end stands apart from parsing and reads text one code point at a time.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <charconv>

namespace platform {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Only ASCII letters change, so the bytes of multi-byte UTF-8 characters compare exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view s) {
  s = Trim(s);
  // A lone quote is shorter than two characters and stays as it is; spaces inside a quoted pair
  // are kept.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    return s.substr(1, s.size() - 2);
  return s;
}

// Value of `name=` among space-separated attributes, or "" when absent.
std::string_view Attribute(std::string_view attrs, std::string_view name) {
  // The strict bound leaves room for the '=' after the name: in "index=3" the name takes bytes 0
  // to 4 and byte 5 is tested.
  for (size_t i = 0; i + name.size() < attrs.size(); ++i) {
    bool atWordStart = i == 0 || attrs[i - 1] == ' ';
    if (atWordStart && EqualsIgnoreCase(attrs.substr(i, name.size()), name) &&
        attrs[i + name.size()] == '=') {
      std::string_view v = attrs.substr(i + name.size() + 1);
      size_t end = v.find(' ');
      return Unquote(end == std::string_view::npos ? v : v.substr(0, end));
    }
  }
  return {};
}

bool ParseInt(std::string_view s, int& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // Requiring the whole input to be consumed rejects "3px", and `ec` reports overflow. `out` may
  // already hold 3 in the first case, so callers must test the result.
  return ec == std::errc() && ptr == s.data() + s.size() && !s.empty();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// #rgb, #rgba, #rrggbb, #rrggbbaa, or one of a few names.
bool ParseColor(std::string_view s, Vec4& out) {
  static const std::pair<std::string_view, Vec4> kNamed[] = {
      {"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},
      {"red", {1, 0, 0, 1}},       {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.5f, 0, 1}}, {"purple", {0.63f, 0.13f, 0.94f, 1}},
  };
  for (auto& [name, c] : kNamed)
    if (EqualsIgnoreCase(s, name)) return out = c, true;
  if (s.empty() || s[0] != '#') return false;
  s.remove_prefix(1);
  bool shortForm = s.size() == 3 || s.size() == 4;
  if (!shortForm && s.size() != 6 && s.size() != 8) return false;
  // Alpha starts at 1 for the forms that give only three channels.
  float channel[4] = {1, 1, 1, 1};
  size_t digits = shortForm ? 1 : 2;
  for (size_t c = 0; c * digits < s.size(); ++c) {
    int hi = HexDigit(s[c * digits]);
    // A short digit stands for itself doubled: "#f80" gives 255, 8 * 16 + 8 = 136 and 0, divided
    // by 255.
    int lo = shortForm ? hi : HexDigit(s[c * digits + 1]);
    if (hi < 0 || lo < 0) return false;
    channel[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {channel[0], channel[1], channel[2], channel[3]};
  return true;
}

// Tag bodies that count as markup: a name starting with a letter (closing ones after '/'),
// or a colour shorthand. Anything else, like "<3" or "a < b", is plain text.
bool LooksLikeTag(std::string_view body) {
  // A '<' inside the body means the '>' found belongs to a later tag. In "a < b<br>" the first
  // body is " b<br"; refusing it lets the scan reach the real tag.
  if (body.empty() || body.find('<') != std::string_view::npos) return false;
  if (body[0] == '#') return true;
  if (body[0] == '/') return body.size() > 1 && IsLetter(body[1]);
  return IsLetter(body[0]);
}

class Parser {
 public:
  explicit Parser(RichText& out) : _out(out) {}

  // Extends the last run when link and colour are unchanged, so text split by a dropped tag still
  // forms one run. The colour value counts only when one is set, and a sprite run is never
  // extended.
  void Text(std::string_view bytes) {
    if (bytes.empty()) return;
    int start = static_cast<int>(_out.plain.size());
    _out.plain.append(bytes);
    if (!_out.runs.empty()) {
      TextRun& last = _out.runs.back();
      if (last.kind == TextRun::Kind::Text && last.link == _link &&
          last.hasColor == _style.hasColor && (!_style.hasColor || last.color == _style.color)) {
        last.length += static_cast<int>(bytes.size());
        return;
      }
    }
    _out.runs.push_back(MakeRun(TextRun::Kind::Text, start, static_cast<int>(bytes.size())));
  }

  // Expects a body that passed LooksLikeTag, which guarantees a character at index 0 both before
  // and after the slash is removed. Names matched by no branch leave the output and state
  // untouched.
  void Tag(std::string_view body) {
    bool closing = body[0] == '/';
    if (closing) body.remove_prefix(1);
    if (body[0] == '#') {
      if (!closing) PushColor(body);
      return;
    }
    size_t nameEnd = 0;
    while (nameEnd < body.size() && (IsLetter(body[nameEnd]) || body[nameEnd] == '-')) ++nameEnd;
    std::string_view name = body.substr(0, nameEnd);
    std::string_view rest = body.substr(nameEnd);
    std::string_view value = !rest.empty() && rest[0] == '=' ? Unquote(rest.substr(1)) : "";

    if (EqualsIgnoreCase(name, "sprite") && !closing) {
      int index = -1;
      // For "sprite index=3" the name ends at the space, so no direct value is found and the
      // attribute is looked up instead. With "sprite=3" the value is already "3".
      if (value.empty()) value = Attribute(Trim(rest), "index");
      if (ParseInt(value, index) && index >= 0) Sprite(index);
    } else if (EqualsIgnoreCase(name, "link")) {
      if (closing) {
        // Links do not nest: a closing tag clears the link whatever was opened before it, and an
        // opening one replaces the current link.
        _link = -1;
      } else {
        // Each opening tag adds an entry even if its id repeats, so a link index identifies the
        // span rather than the id.
        _out.linkIds.emplace_back(value);
        _link = static_cast<int>(_out.linkIds.size()) - 1;
      }
    } else if (EqualsIgnoreCase(name, "color")) {
      if (closing)
        PopColor();
      else
        PushColor(value);
    } else if (EqualsIgnoreCase(name, "br") && !closing) {
      // Going through Text gives the break the current link and colour and lets it join the run
      // before it.
      Text("\n");
    }
  }

 private:
  struct Style {
    bool hasColor = false;
    Vec4 color{1};
  };

  TextRun MakeRun(TextRun::Kind kind, int start, int length) const {
    TextRun run;
    run.kind = kind;
    run.start = start;
    run.length = length;
    run.link = _link;
    run.hasColor = _style.hasColor;
    run.color = _style.color;
    return run;
  }

  void Sprite(int index) {
    // The start must be read before the placeholder is appended, since it is the offset of the
    // placeholder's first byte.
    int start = static_cast<int>(_out.plain.size());
    _out.plain.append(kSpritePlaceholder);
    TextRun run =
        MakeRun(TextRun::Kind::Sprite, start, static_cast<int>(kSpritePlaceholder.size()));
    run.sprite = index;
    _out.runs.push_back(run);
  }

  // A colour that does not parse still pushes, so that its closing tag pops the right one.
  void PushColor(std::string_view value) {
    // The depth keeps counting past the eight saved styles, so closing tags of deeper colours do
    // not use up the entries of outer ones.
    if (_depth < static_cast<int>(_stack.size())) _stack[static_cast<size_t>(_depth)] = _style;
    ++_depth;
    Vec4 c;
    if (ParseColor(value, c)) _style = {true, c};
  }

  void PopColor() {
    // A closing tag with nothing open is ignored, which keeps the depth from going below zero.
    if (_depth == 0) return;
    --_depth;
    if (_depth < static_cast<int>(_stack.size())) _style = _stack[static_cast<size_t>(_depth)];
  }

  RichText& _out;
  int _link = -1;
  Style _style;
  std::array<Style, 8> _stack{};
  int _depth = 0;
};

}  // namespace

void ParseRichText(std::string_view source, RichText& out) {
  // `source` must not point into `out`, because these strings are cleared before it is read.
  out.plain.clear();
  out.runs.clear();
  out.linkIds.clear();
  Parser parser(out);
  size_t textStart = 0;
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] != '<') continue;
    size_t close = source.find('>', i + 1);
    if (close == std::string_view::npos) break;  // no tag can follow
    std::string_view body = source.substr(i + 1, close - i - 1);
    // `textStart` stays put here, so the '<' goes out later as part of the surrounding text.
    if (!LooksLikeTag(body)) continue;
    parser.Text(source.substr(textStart, i - textStart));
    parser.Tag(body);
    // The loop's own increment then steps past the '>'. For "a<br>b", `i` is 1 and `close` is 4;
    // the tail starts at 5 and the plain text becomes "a\nb" in a single run.
    i = close;
    textStart = close + 1;
  }
  parser.Text(source.substr(textStart));
}

// Needs `i` below the text's size, as the first byte is read unchecked. Each call advances by at
// least one byte, so loops over the text end.
char32_t NextCodePoint(std::string_view text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  int extra = b0 < 0x80           ? 0
              : (b0 >> 5) == 0x6  ? 1
              : (b0 >> 4) == 0xE  ? 2
              : (b0 >> 3) == 0x1E ? 3
                                  : -1;
  ++i;
  if (extra == 0) return b0;
  // A broken sequence costs one byte, so the text after it still decodes.
  if (extra < 0 || i + static_cast<size_t>(extra) > text.size()) return 0xFFFD;
  // The mask keeps the lead byte's payload bits, fewer for longer sequences. EF BF BC starts with
  // 0xF, becomes 0x3FF after the second byte and 0xFFFC after the third.
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + static_cast<size_t>(k) - 1);
    // `i` has moved past the lead byte only, so the byte that broke the sequence is decoded afresh
    // by the next call.
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(extra);
  return cp;
}

}  // namespace platform
