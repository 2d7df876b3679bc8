#pragma once
// A small JSON writer for the simulator's state dumps: objects, arrays, strings with escapes,
// numbers in the shortest form that reads back exactly.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace soulroad {

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  /// The key of the next value inside an object.
  JsonWriter& Key(std::string_view key);
  JsonWriter& String(std::string_view value);
  JsonWriter& Number(double value);
  JsonWriter& Int(int64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  /// An array of numbers, such as a position.
  JsonWriter& Numbers(std::initializer_list<double> values);
  const std::string& Text() const { return _out; }

 private:
  void Separate();
  std::string _out;
  bool _needComma = false;
};

/// The JSON string literal of a text (quotes included).
std::string JsonQuote(std::string_view text);

}  // namespace soulroad
