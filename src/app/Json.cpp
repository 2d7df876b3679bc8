/*
 * Appends JSON text to one growing string as the calls arrive. A single flag shared by the methods
 * says whether the next item needs a comma first, so nesting needs no stack. Callers must pair
 * each begin with its end and write a key before each value inside an object.
 */
#include "app/Json.h"

#include <cmath>
#include <cstdio>

namespace soulroad {

std::string JsonQuote(std::string_view text) {
  std::string out = "\"";
  // Read as unsigned, so UTF-8 bytes from 0x80 up are copied unchanged; as signed chars they would
  // be negative and fall into the escape branch.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

void JsonWriter::Separate() {
  if (_needComma) _out += ',';
  _needComma = true;
}

JsonWriter& JsonWriter::BeginObject() {
  Separate();
  _out += '{';
  _needComma = false;
  return *this;
}
JsonWriter& JsonWriter::EndObject() {
  _out += '}';
  // The closed object is itself an item of its parent, so what follows needs a comma even if the
  // object was empty.
  _needComma = true;
  return *this;
}
JsonWriter& JsonWriter::BeginArray() {
  Separate();
  _out += '[';
  _needComma = false;
  return *this;
}
JsonWriter& JsonWriter::EndArray() {
  _out += ']';
  _needComma = true;
  return *this;
}
JsonWriter& JsonWriter::Key(std::string_view key) {
  Separate();
  _out += JsonQuote(key);
  _out += ':';
  // No comma may follow the colon; the value's own Separate sets the flag again for the next key.
  _needComma = false;
  return *this;
}
JsonWriter& JsonWriter::String(std::string_view value) {
  Separate();
  _out += JsonQuote(value);
  return *this;
}
JsonWriter& JsonWriter::Number(double value) {
  Separate();
  // JSON has no spelling for NaN or infinity.
  if (!std::isfinite(value)) {
    _out += "null";
    return *this;
  }
  // Six significant digits keep dumps short and stable across compilers; the game's values
  // differ well above that precision.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.6g", value);
  _out += buf;
  return *this;
}
JsonWriter& JsonWriter::Int(int64_t value) {
  Separate();
  _out += std::to_string(value);
  return *this;
}
JsonWriter& JsonWriter::Bool(bool value) {
  Separate();
  _out += value ? "true" : "false";
  return *this;
}
JsonWriter& JsonWriter::Numbers(std::initializer_list<double> values) {
  BeginArray();
  for (double v : values) Number(v);
  return EndArray();
}
JsonWriter& JsonWriter::Null() {
  Separate();
  _out += "null";
  return *this;
}

}  // namespace soulroad
