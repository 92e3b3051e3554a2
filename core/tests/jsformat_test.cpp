/*
 * Checks that the formatting helpers reproduce the text a JavaScript engine would give:
 * number-to-string, toFixed-style rounding, Math.round-style halves, UTF-16 code-unit counting and
 * slicing, UTF-8 repair and case mapping. Most tests are tables of input and exact expected
 * output, run in a loop that streams the case into the failure message. The last test cross-checks
 * the fast appending routines against the general ones over fixed edge values plus 20000
 * reproducible generated values, so either path can be changed and still be held to the other.
 */
#include <gtest/gtest.h>

#include <vector>

#include <cstdint>

#include <cmath>
#include <limits>

#include "tressolind/jsformat.h"
#include "xml/jsformat_general.h"

namespace tressolind {
namespace {

// The expected strings follow the JavaScript Number-to-string rules: plain digits from 1e-6 up to
// below 1e21, exponent form outside that range, the shortest digits that read back to the same
// double, and no sign on negative zero.
TEST(JsNumber, MatchesNumberToString) {
  struct Case {
    double in;
    const char* out;
  } cases[] = {
      {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {1e-6, "0.000001"},
      {1.2345e-6, "0.0000012345"},
      {-0.0, "0"},
      {0.0, "0"},
      {123.456, "123.456"},
      {-123.456, "-123.456"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {0.5, "0.5"},
      {-2.5, "-2.5"},
      {100, "100"},
      {-42, "-42"},
      {9007199254740993.0, "9007199254740992"},
      {2.5e25, "2.5e+25"},
      {1.0 / 3.0, "0.3333333333333333"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  // The expected text goes into the failure message because an input such as 0.1 + 0.2 would not
  // print in a form that identifies the case.
  for (const auto& c : cases) EXPECT_EQ(jsNumber(c.in), c.out) << c.out;
}

// Rounding works on the exact binary value of the double, not on its written decimal, so inputs
// that look like ties may fall either way, as the comments beside them note.
TEST(JsFixed, RoundsTheExactValueWithTiesAwayFromZero) {
  struct Case {
    double in;
    int digits;
    const char* out;
  } cases[] = {
      {0.05, 1, "0.1"},     // 0.05 is slightly above the tie
      {0.25, 1, "0.3"},     // an exact tie goes away from zero (printf would give 0.2)
      {-1.25, 1, "-1.3"},   // ... also for negatives
      {1.005, 2, "1.00"},   // 1.005 is really 1.00499999...
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.35, 1, "0.3"},     // 0.35 is really 0.34999...
      {9.95, 1, "9.9"},
      {9.96, 1, "10.0"},
      {99.95, 1, "100.0"},  // 99.950000000000003 carries into a new digit
      {-0.0, 1, "0.0"},
      {-0.04, 1, "-0.0"},
      {12, 1, "12.0"},
      {1e21, 1, "1e+21"},
      {123.456, 0, "123"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsFixed(c.in, c.digits), c.out) << c.out;
}

// Halves round towards positive infinity, so -2.5 gives -2 while 2.5 gives 3. Values already past
// 2^52, such as 4503599627370497, have no fraction and must come back unchanged.
TEST(JsRound, HalvesGoUp) {
  struct Case {
    double in;
    double out;
  } cases[] = {
      {0.5, 1}, {1.5, 2}, {2.5, 3}, {-0.5, 0}, {-2.5, -2}, {-2.6, -3},
      {0.49999999999999994, 0}, {4503599627370497.0, 4503599627370497.0}, {-7.4, -7}, {3, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(jsRound(c.in), c.out) << c.in;
  // jsRound(-0.2) gives negative zero, and the formatter must print it without a sign.
  EXPECT_EQ(jsNumber(jsRound(-0.2)), "0");
}

TEST(Utf16, CountsAndSlicesCodeUnits) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  // Each character counts as one UTF-16 unit except the four-byte one, which needs a surrogate
  // pair: 1 + 1 + 1 + 2 + 1 = 6.
  EXPECT_EQ(utf16Length(text), 6u);
  EXPECT_EQ(utf16Prefix(text, 3), "a\xC3\xA9\xE2\x82\xAC");
  // A prefix of 4 units would end between the two halves of the pair that takes units 4 and 5, so
  // it stops after unit 3 and gives the same text as a prefix of 3.
  EXPECT_EQ(utf16Prefix(text, 4), "a\xC3\xA9\xE2\x82\xAC");  // half a pair is dropped
  EXPECT_EQ(utf16Prefix(text, 5), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(utf16Prefix(text, 99), text);
  EXPECT_EQ(fromUtf16(toUtf16(text)), text);
  EXPECT_EQ(toUtf16(text).size(), 6u);
  EXPECT_EQ(utf16Length("\xFF\xFE"), 2u);                 // each invalid byte one U+FFFD
  EXPECT_EQ(fromUtf16(u"\xD800x"), "\xEF\xBF\xBDx");      // a lone surrogate
}

// Each malformed sequence becomes replacement characters. A truncated but well-started sequence
// gives one replacement, while bytes that can never start or continue a valid sequence give one
// replacement each.
TEST(DecodeUtf8, ReplacesMaximalSubparts) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"\xEF\xBB\xBFhi", "hi"},                                   // BOM dropped
      {"hi\xEF\xBB\xBF", "hi\xEF\xBB\xBF"},                       // only a leading one
      {"a\x80" "b", "a\xEF\xBF\xBD" "b"},                          // stray continuation
      {"\xE2\x82", "\xEF\xBF\xBD"},                               // truncated: one replacement
      {"\xE2\x82x", "\xEF\xBF\xBDx"},
      {"\xF0\x9F\x98", "\xEF\xBF\xBD"},
      {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},   // overlong: each byte
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},   // encoded surrogate
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC3\xA9", "\xC3\xA9"},
      // Long runs, read eight bytes at a time, around what breaks or ends them.
      {"abcdefghij\x80klmnopqrstuvwxyz", "abcdefghij\xEF\xBF\xBDklmnopqrstuvwxyz"},
      {"abcdefg\xC3\xA9hijklmnopq\xE2\x82\xAC", "abcdefg\xC3\xA9hijklmnopq\xE2\x82\xAC"},
      {"\xEF\xBB\xBF" "0123456789abcdef\xFF", "0123456789abcdef\xEF\xBF\xBD"},
      {"0123456789abcdef\xF0\x9F\x98", "0123456789abcdef\xEF\xBF\xBD"},
  };
  // The input is streamed as the failure label, so raw bytes may show in test output.
  for (const auto& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.out) << c.in;
}

// utf8Text returns a view into the caller's string when the text is already valid, and points into
// the repaired buffer only when bytes had to be replaced.
TEST(DecodeUtf8, ValidTextIsReadWhereItLies) {
  std::string repaired;
  const std::string valid = "\xEF\xBB\xBF<GenoPro>caf\xC3\xA9 0123456789</GenoPro>";
  const std::string_view text = utf8Text(valid, repaired);
  // Pointer equality shows that no copy was made: the view starts right after the three-byte byte
  // order mark.
  EXPECT_EQ(text.data(), valid.data() + 3);
  EXPECT_EQ(text, valid.substr(3));
  const std::string broken = "<GenoPro>caf\xE9</GenoPro>";
  EXPECT_EQ(utf8Text(broken, repaired), "<GenoPro>caf\xEF\xBF\xBD</GenoPro>");
}

TEST(JsCase, MapsLatinGreekAndCyrillic) {
  struct Case {
    const char* in;
    const char* lower;
    const char* upper;
  } cases[] = {
      {"Hello World", "hello world", "HELLO WORLD"},
      {"\xC3\x89milie \xC3\xB7\xC3\x97", "\xC3\xA9milie \xC3\xB7\xC3\x97", "\xC3\x89MILIE \xC3\xB7\xC3\x97"},
      {"\xC3\x9F", "\xC3\x9F", "SS"},                                 // ß
      {"\xC3\xBF", "\xC3\xBF", "\xC5\xB8"},                           // ÿ Ÿ
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xC5\x82\xC3\xB3" "d\xC5\xBA", "\xC5\x81\xC3\x93" "D\xC5\xB9"},  // Łódź
      {"\xC7\x85", "\xC7\x86", "\xC7\x84"},                           // title-case Dž
      {"\xCE\x9F\xCE\xB4\xCF\x85\xCF\x83\xCF\x83\xCE\xAD\xCE\xB1\xCF\x82",                    // Οδυσσέας
       "\xCE\xBF\xCE\xB4\xCF\x85\xCF\x83\xCF\x83\xCE\xAD\xCE\xB1\xCF\x82",
       "\xCE\x9F\xCE\x94\xCE\xA5\xCE\xA3\xCE\xA3\xCE\x88\xCE\x91\xCE\xA3"},
      {"\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0", "\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0",               // Ёлка
       "\xD0\x81\xD0\x9B\xD0\x9A\xD0\x90"},
      {"\xD1\xA2", "\xD1\xA3", "\xD1\xA2"},                           // Ѣ ѣ
      {"\xC8\xBA", "\xE2\xB1\xA5", "\xC8\xBA"},                       // Ⱥ lowers outside its block
      {"\xC5\x89", "\xC5\x89", "\xCA\xBCN"},                          // ŉ capitalises to two letters
  };
  // Upper and lower are checked separately because the mapping is not symmetric: some letters grow
  // to two characters, and some have no counterpart in the other case.
  for (const auto& c : cases) {
    EXPECT_EQ(jsLower(c.in), c.lower) << c.in;
    EXPECT_EQ(jsUpper(c.in), c.upper) << c.in;
  }
}

TEST(JsNumberQuickPaths, MatchTheGeneralRoutines) {
  std::vector<double> values = {0.0, -0.0, 1, -1, 0.05, -0.05, 0.25, 0.15, 1.45, 2.5, -2.5, 0.95, -0.95, 9.95,
                                99.96, 1e-7, -1e-7, 2.8, 0.20000000000000018, 1.0 / 3, 8.881784197001252e-16,
                                999999999999999.9, 1e15, -1e15, 1e21, 123456789.05, 4503599627370495.5,
                                0.0001, 0.00015, -0.00009999, 999999999.5, 1e9 + 0.5, 0.1 + 0.2, 1.005,
                                std::nan(""), INFINITY, -INFINITY};
  // A fixed seed keeps the generated values the same on every run, so any failure can be
  // reproduced.
  uint64_t seed = 88172645463325252ull;
  for (int i = 0; i < 20000; ++i) {
    // Three shift-xor steps advance the 64-bit state, and every bit of the new seed feeds the next
    // value.
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    // The top 53 bits, divided by 2^53, give a value in [0, 1) with every step representable
    // exactly in a double.
    double unit = static_cast<double>(seed >> 11) / 9007199254740992.0;  // [0, 1)
    // The exponent runs from -2 to 6, so v spans [-0.005, 0.005) up to [-500000, 500000). For
    // example, seed % 9 == 4 gives a scale of 100 and v in [-50, 50).
    double scale = std::pow(10.0, static_cast<int>(seed % 9) - 2);
    double v = (unit - 0.5) * scale;
    // Values with i % 4 == 0 keep full precision. The other three quarters are rounded to
    // twentieths, whole numbers or thousandths.
    if (i % 4 == 1) v = std::round(v * 20) / 20;  // many exact and near ties at the first decimal
    if (i % 4 == 2) v = std::round(v);
    if (i % 4 == 3) v = std::round(v * 1000) / 1000;  // short decimals
    values.push_back(v);
  }
  // Both outputs for each value must match the general routines character for character.
  for (double v : values) {
    std::string n, f;
    appendJsNumber(n, v);
    appendJsFixed1(f, v);
    EXPECT_EQ(n, generalJsNumber(v)) << v;
    EXPECT_EQ(f, generalJsFixed(v, 1)) << v;
  }
}

}  // namespace
}  // namespace tressolind
