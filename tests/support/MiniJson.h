/*
 * Turns JSON text into a tree of Values by recursive descent. Parse reads one value, which calls
 * itself for the members of objects and arrays, and then demands the end of the text. The parser's
 * methods share one read position that only moves forward, and malformed input they notice ends in
 * an exception, not a partial result.
 */
#pragma once
// Just enough JSON reading for tests to look into the simulator's dumps.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testjson {

// Only the field that matches type is filled; the others keep their defaults.
struct Value {
  enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
  bool b = false;
  double n = 0;
  std::string s;
  std::vector<Value> a;
  std::map<std::string, Value> o;

  // Throws on a missing key instead of inserting one as std::map would; a value that is no object
  // has no keys, so it throws too.
  const Value& operator[](const std::string& key) const {
    auto it = o.find(key);
    if (it == o.end()) throw std::runtime_error("no key " + key);
    return it->second;
  }
  const Value& operator[](size_t i) const { return a.at(i); }
  bool Has(const std::string& key) const { return o.count(key) != 0; }
};

class Parser {
 public:
  explicit Parser(const std::string& text) : _t(text) {}
  Value Parse() {
    Value v = ParseValue();
    Skip();
    if (_i != _t.size()) throw std::runtime_error("trailing text");
    return v;
  }

 private:
  void Skip() {
    while (_i < _t.size() && isspace(static_cast<unsigned char>(_t[_i]))) ++_i;
  }
  char Peek() {
    Skip();
    if (_i >= _t.size()) throw std::runtime_error("unexpected end");
    return _t[_i];
  }
  void Expect(char c) {
    if (Peek() != c) throw std::runtime_error(std::string("expected ") + c);
    ++_i;
  }
  // Blanks are skipped before the opening quote but kept inside, as the loop reads without Peek.
  // If the text ends first, the closing Expect throws.
  std::string ParseString() {
    Expect('"');
    std::string out;
    while (_i < _t.size() && _t[_i] != '"') {
      char c = _t[_i++];
      if (c == '\\') {
        char e = _t[_i++];
        switch (e) {
          case 'n': out += '\n'; break;
          case 't': out += '\t'; break;
          case 'r': out += '\r'; break;
          case 'u':
            // Four hex digits become one char: 0041 gives 65, 'A'.
            out += static_cast<char>(std::stoi(_t.substr(_i, 4), nullptr, 16));
            _i += 4;
            break;
          default: out += e;
        }
      } else {
        out += c;
      }
    }
    Expect('"');
    return out;
  }
  Value ParseValue() {
    Value v;
    char c = Peek();
    if (c == '{') {
      v.type = Value::Type::Object;
      ++_i;
      if (Peek() == '}') return ++_i, v;
      while (true) {
        std::string k = ParseString();
        Expect(':');
        // A repeated key overwrites the earlier value.
        v.o[k] = ParseValue();
        if (Peek() == ',') {
          ++_i;
          continue;
        }
        Expect('}');
        return v;
      }
    }
    if (c == '[') {
      v.type = Value::Type::Array;
      ++_i;
      if (Peek() == ']') return ++_i, v;
      while (true) {
        // After a comma another value is required, so "[1,]" throws at the bracket.
        v.a.push_back(ParseValue());
        if (Peek() == ',') {
          ++_i;
          continue;
        }
        Expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.type = Value::Type::String;
      v.s = ParseString();
      return v;
    }
    // Peek has already moved the position past blanks, so the word is compared right where it
    // starts.
    if (_t.compare(_i, 4, "true") == 0) {
      _i += 4;
      v.type = Value::Type::Bool;
      v.b = true;
      return v;
    }
    if (_t.compare(_i, 5, "false") == 0) {
      _i += 5;
      v.type = Value::Type::Bool;
      return v;
    }
    if (_t.compare(_i, 4, "null") == 0) {
      _i += 4;
      return v;
    }
    size_t used = 0;
    // stod reports how much it used: for "12,3" that is 2, leaving the comma to the caller. Text
    // that starts no number makes it throw std::invalid_argument.
    v.n = std::stod(_t.substr(_i), &used);
    v.type = Value::Type::Number;
    _i += used;
    return v;
  }
  // A reference, not a copy: the text must outlive the parser.
  const std::string& _t;
  size_t _i = 0;
};

inline Value Parse(const std::string& text) { return Parser(text).Parse(); }

}  // namespace testjson
