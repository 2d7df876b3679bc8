#include "economy/CurrencyFormat.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace Zundral {

const int CurrencyFormat::charA = 'a';
const std::map<int, std::string> CurrencyFormat::units = {
    {0, ""}, {1, "K"}, {2, "M"}, {3, "B"}, {4, "T"}};

namespace {

char g_decimalSeparator = '.';

// printf always writes '.', and an exponent in lower case; labels want the culture's
// separator and an upper-case "E".
std::string Localize(const char* text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '.') c = g_decimalSeparator;
    if (c == 'e') c = 'E';
  }
  return out;
}

}  // namespace

char CurrencyFormat::DecimalSeparator() { return g_decimalSeparator; }
void CurrencyFormat::SetDecimalSeparator(char separator) { g_decimalSeparator = separator; }

std::string CurrencyFormat::FormatNumber(double value) {
  // The negated test also catches NaN.
  if (!(value >= 1)) return "0";
  // log(inf) would not fit the int below.
  if (std::isinf(value)) value = DBL_MAX;
  int n = static_cast<int>(std::log(value) / std::log(1000.0));
  double p = std::pow(1000.0, n);
  // The logarithm rounds up to the next unit for values just below a power of 1000 (999.99...
  // would read "0.99K"): the unit is the largest whose power does not exceed the value, so the
  // number shown is always at least 1.
  if (n > 0 && value < p) p = std::pow(1000.0, --n);

  std::string unit;
  if (n < static_cast<int>(units.size())) {
    unit = units.at(n);
  } else {
    unit += static_cast<char>(charA + (n - 5) / 26);
    unit += static_cast<char>(charA + (n - 5) % 26);
  }

  double number = n == 0 ? std::floor(value) : std::floor(value / p * 100) / 100;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", number);
  // "0.##": trailing zeros and a bare point go.
  std::string text(buf);
  size_t point = text.find('.');
  if (point != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return Localize(text.c_str()) + unit;
}

std::string NumberText(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  return Localize(buf);
}

std::string NumberText(double value) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return Localize(buf);
}

}  // namespace Zundral
