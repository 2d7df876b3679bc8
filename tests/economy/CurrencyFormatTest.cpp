#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "economy/CurrencyFormat.h"

namespace {

using Zundral::CurrencyFormat;
using Zundral::NumberText;

// Puts the separator back even when a check fails.
struct SeparatorScope {
  explicit SeparatorScope(char c) { CurrencyFormat::SetDecimalSeparator(c); }
  ~SeparatorScope() { CurrencyFormat::SetDecimalSeparator('.'); }
};

TEST(CurrencyFormatTest, ShortTextCutsToTwoDecimalsOfItsPowerOfAThousand) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.5, "0"},
      {0, "0"},
      {-3, "0"},
      {-1e9, "0"},
      {1, "1"},
      {7, "7"},
      {999, "999"},
      {999.99, "999"},
      {1000, "1K"},
      {1001, "1K"},
      {1234, "1.23K"},
      {1500, "1.5K"},
      {12345, "12.34K"},
      {999999, "999.99K"},
      {1234567, "1.23M"},
      {1e9, "1B"},
      {1.5e9, "1.5B"},
      {1e12, "1T"},
      {1e15, "1aa"},
      {1e18, "1ab"},
      {1e21, "1ac"},
      {static_cast<double>(std::numeric_limits<int64_t>::max()), "9.22ab"},
      // The divide, multiply, floor, divide order lands some values one hundredth lower.
      {1150, "1.14K"},
      {1130, "1.12K"},
      {2300, "2.29K"},
      {8200, "8.19K"},
      {1100, "1.1K"},
      {1170, "1.17K"},
      // Past "ab" the second letter runs on, then the first: n = 30 is "az", 31 "ba".
      {std::pow(1000.0, 30) * 2, "2az"},
      {std::pow(1000.0, 31) * 3, "3ba"},
      // Just below a power of 1000 the logarithm rounds up; the number shown stays at least 1.
      {999.9999999999998, "999"},
      {999999999999999.0, "999.99T"},
      {std::nextafter(1e15, 0), "999.99T"},
  };
  for (const Case& c : cases) EXPECT_EQ(CurrencyFormat::FormatNumber(c.value), c.text) << c.value;
}

TEST(CurrencyFormatTest, NonFiniteValuesGiveTextInsteadOfGarbage) {
  EXPECT_EQ(CurrencyFormat::FormatNumber(std::nan("")), "0");
  EXPECT_EQ(CurrencyFormat::FormatNumber(-std::numeric_limits<double>::infinity()), "0");
  // Infinity reads as the largest double: 1.79 x 1000^102, unit "dt".
  EXPECT_EQ(CurrencyFormat::FormatNumber(std::numeric_limits<double>::infinity()), "179.76dt");
}

TEST(CurrencyFormatTest, CommaCultureWritesCommas) {
  SeparatorScope comma(',');
  EXPECT_EQ(CurrencyFormat::FormatNumber(1500), "1,5K");
  EXPECT_EQ(CurrencyFormat::FormatNumber(12345), "12,34K");
  EXPECT_EQ(CurrencyFormat::FormatNumber(1000), "1K");
  EXPECT_EQ(NumberText(1.5f), "1,5");
  EXPECT_EQ(NumberText(2.25), "2,25");
}

TEST(CurrencyFormatTest, NumberTextIsTheGeneralFormat) {
  struct Case {
    double value;
    const char* asFloat;
    const char* asDouble;
  } cases[] = {
      {275, "275", "275"},       {-28, "-28", "-28"},
      {1.5, "1.5", "1.5"},       {0, "0", "0"},
      {200.5, "200.5", "200.5"}, {1234567, "1234567", "1234567"},
      {0.1, "0.1", "0.1"},       {12345678, "1.234568E+07", "12345678"},
      {1e20, "1E+20", "1E+20"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText(static_cast<float>(c.value)), c.asFloat) << c.value;
    EXPECT_EQ(NumberText(c.value), c.asDouble) << c.value;
  }
}

}  // namespace
