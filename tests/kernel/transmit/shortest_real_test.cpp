// shortest_real_test.cpp: reals are written as std::to_chars writes them, less the characters
// that the transmit text leaves out.
#include "kernel/transmit/shortest_real.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quilmora::kernel::transmit {
namespace {

// std::to_chars's shortest form without the zero before a point, an exponent's plus or its
// leading zero.
std::string Expected(double value) {
  char text[64];
  // With no format given, to_chars picks the shorter of fixed and exponent form. It writes no
  // terminator, so the string ends at the returned pointer.
  const std::string full(text, std::to_chars(text, text + sizeof text, value).ptr);
  std::string out;
  std::size_t i = 0;
  if (full[i] == '-') out += full[i++];
  if (full.compare(i, 2, "0.") == 0) ++i;
  // find gives npos when there is no exponent, and the minimum turns that into the end of the
  // text.
  const std::size_t exponent = std::min(full.find('e'), full.size());
  out += full.substr(i, exponent - i);
  if (exponent == full.size()) return out;
  out += 'e';
  i = exponent + 1;
  // to_chars always writes the exponent's sign and at least two digits, so dropping one zero is
  // enough: 1.5e-05 becomes 1.5e-5, and 1e+300 becomes 1e300.
  if (full[i++] == '-') out += '-';
  if (full[i] == '0') ++i;
  return out + full.substr(i);
}

constexpr std::string_view kLeft = "(left to std::to_chars)";

// A null end means that WriteShortest declined the value. The marker returned then can't be
// mistaken for a number.
std::string Written(double value) {
  std::array<char, kShortestRoom> text;
  char* const end = WriteShortest(value, text.data());
  return end == nullptr ? std::string(kLeft) : std::string(text.data(), end);
}

TEST(ShortestReal, WritesTheEdgesOfEachForm) {
  const double least = std::numeric_limits<double>::min();
  const struct {
    const char* name;
    double value;
    const char* text;
  } cases[] = {
      {"fixed below one", 0.5, ".5"},
      {"a tie goes to the fixed form", -1.5e-4, "-.00015"},
      {"where the exponent is shorter", 1.5e-5, "1.5e-5"},
      {"a point inside", 123.456, "123.456"},
      {"seventeen digits", 0.1 + 0.2, ".30000000000000004"},
      {"a power of two, whose interval is narrower below", std::ldexp(1.0, -20),
       "9.5367431640625e-7"},
      {"one digit and an exponent", 1e300, "1e300"},
      {"the largest", std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {"the least normal", least, "2.2250738585072014e-308"},
      {"just above the least normal", std::nextafter(least, 1.0), "2.225073858507202e-308"},
      {"a whole number ending in zeros", 1200000, kLeft.data()},
      {"zero", 0.0, kLeft.data()},
      {"a subnormal", least / 4, kLeft.data()},
      {"infinity", -std::numeric_limits<double>::infinity(), kLeft.data()},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Written(row.value), row.text);
    // The second comparison holds Expected itself to the literal texts, since the next test relies
    // on it alone. Declined values are skipped because Expected would still give digits for them,
    // such as 1200000.
    if (Written(row.value) != kLeft) {
      EXPECT_EQ(Written(row.value), Expected(row.value));
    }
  }
}

// Any bits, reals of the size of coordinates, and each power of two and ten with its neighbours.
TEST(ShortestReal, AgreesWithToChars) {
  std::vector<double> values;
  for (int e = -1022; e < 1024; ++e) {
    const double power = std::ldexp(1.0, e);
    // At the top exponent 2 * power overflows to infinity, which still serves as a direction:
    // nextafter steps to the next finite value.
    values.insert(values.end(),
                  {power, std::nextafter(power, 0.0), std::nextafter(power, 2 * power)});
  }
  for (int e = -307; e <= 308; ++e) {
    const double power = std::pow(10.0, e);
    values.insert(values.end(),
                  {power, std::nextafter(power, 0.0), std::nextafter(power, 2 * power)});
  }
  // The fixed seed makes a failure repeatable.
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> coordinate(-1000, 1000);
  for (int i = 0; i < 100000; ++i) {
    // Random bits can also form subnormals, infinities and NaNs.
    values.push_back(std::bit_cast<double>(random()));
    values.push_back(coordinate(random));
  }
  int compared = 0;
  for (const double value : values) {
    const std::string written = Written(value);
    if (written == kLeft) continue;
    ++compared;
    ASSERT_EQ(written, Expected(value)) << std::hexfloat << value;
  }
  // Declined values are passed over in silence, so this floor keeps the test from passing on few
  // comparisons. The list holds 3 * 2046 + 3 * 616 + 200000 = 207986 values.
  EXPECT_GT(compared, 150000);
}

}  // namespace
}  // namespace quilmora::kernel::transmit
