#pragma once
// The short text of coin amounts (1500 reads "1.5K", 12 million "12M") and the general numeric
// text of numbers in labels. Both use one process-wide decimal separator, the culture's.
#include <map>
#include <string>

namespace Zundral {

class CurrencyFormat {
 public:
  CurrencyFormat() = delete;

  /// Character code of the letter "a", first of the two-letter units past "T".
  static const int charA;
  /// Unit suffix by power of 1000: "", "K", "M", "B", "T".
  static const std::map<int, std::string> units;

  /// The amount cut (never rounded) to at most two decimals of its power of 1000, with its unit;
  /// "0" below 1.
  static std::string FormatNumber(double value);

  /// The decimal separator of the current culture ('.' unless set).
  static char DecimalSeparator();
  static void SetDecimalSeparator(char separator);
};

/// General numeric text of a float: up to 7 significant digits, no group separators, a whole
/// value without a decimal point ("275", "-28", "1.5").
std::string NumberText(float value);
/// The same for a double, up to 15 significant digits.
std::string NumberText(double value);

}  // namespace Zundral
