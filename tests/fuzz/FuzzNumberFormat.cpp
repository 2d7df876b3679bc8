// The short number format, for any double: a short text, and under a unit never a number
// below 1 (no "0.99K").
#include <cmath>
#include <cstring>

#include "FuzzSupport.h"
#include "economy/CurrencyFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(double)) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  const std::string text = Zundral::CurrencyFormat::FormatNumber(value);
  if (text.empty() || text.size() > 12) __builtin_trap();
  if (value >= 1000 && !std::isinf(value) && text[0] == '0') __builtin_trap();
  const std::string general = Zundral::NumberText(value);
  if (general.empty() || general.size() > 32) __builtin_trap();
  return 0;
}
