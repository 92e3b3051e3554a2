/*
 * Tests the text measurement that layout relies on. Font size codes map onto eight tabulated
 * sizes, and line height and ascent come from the size. Each UTF-16 code unit has a width per
 * tabulated size. A string's width is the sum of its units, and other sizes scale from the nearest
 * tabulated one. Word wrapping builds on these widths. Label extents place a year tag above a
 * symbol and a name block below it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tressolind/text_metrics.h"

namespace tressolind {
namespace {

// The eight tabulated sizes in ascending order; the widths arrays in OutsidePrintableAscii are
// indexed in this same order.
const int kSizes[] = {6, 8, 11, 16, 22, 32, 48, 96};

TEST(FontSize, BySizeCode) {
  struct Case {
    int code, size;
  } cases[] = {{-1, 11}, {0, 6},   {3, 6},   {4, 8},   {5, 8},   {6, 11},  {7, 11},  {8, 11},
               {9, 16},  {10, 16}, {11, 22}, {12, 32}, {13, 48}, {14, 96}, {15, 96}, {16, 11}};
  for (const Case& c : cases) EXPECT_EQ(fontSizeFor(c.code), c.size) << c.code;
}

TEST(FontSize, LineHeightAndAscent) {
  // The first eight rows are the tabulated sizes, whose values do not follow the formula: 8 gives
  // 10, not 8 × 1.15 = 9.2. In the others the formula applies: 10 gives 11.5, rounded up to 12,
  // and 9; 7 gives 8.05 → 8 and 6.3 → 6; 14 gives 16.1 → 16 and 12.6 → 13.
  struct Case {
    double size;
    int h, asc;
  } cases[] = {
      {6, 6, 5},    {8, 10, 8},   {11, 14, 11}, {16, 18, 15}, {22, 25, 20}, {32, 36, 29},
      {48, 55, 45}, {96, 107, 86},
      // Other sizes: 1.15 and 0.9 of the size, rounded, halves up.
      {10, 12, 9},  {12, 14, 11}, {7, 8, 6},    {14, 16, 13},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lineHeight(c.size), c.h) << c.size;
    EXPECT_EQ(ascent(c.size), c.asc) << c.size;
  }
}

// Arial's widths of U+0020..U+007E per size, as every existing layout was made
// with them; the generated table must reproduce them exactly.
TEST(CharWidth, PrintableAsciiRows) {
  struct Row {
    int size;
    const char* widths;
  } rows[] = {
      {6, "2 2 2 3 3 5 4 1 2 2 2 4 2 2 2 2 3 3 3 3 3 3 3 3 3 3 2 2 4 4 4 3 6 4 4 4 4 4 4 5 4 2 3 4 3 5 4 5 4 5 4 4 4 4 4 6 4 4 4 2 2 2 3 3 2 3 3 3 3 3 2 3 3 1 1 3 1 5 3 3 3 3 2 3 2 3 3 4 3 3 3 2 2 2 4"},
      {8, "2 2 3 4 4 7 5 2 3 3 3 5 2 3 2 2 4 4 4 4 4 4 4 4 4 4 2 2 5 5 5 4 8 5 5 6 6 5 5 6 6 2 4 5 4 7 6 6 5 6 6 5 5 6 5 8 5 5 5 2 2 2 4 4 3 4 4 4 4 4 2 4 4 2 2 4 2 7 4 4 4 4 3 4 2 4 4 6 4 4 4 3 2 3 5"},
      {11, "3 2 4 6 6 10 7 2 4 4 4 6 3 4 3 3 6 6 6 6 6 6 6 6 6 6 3 3 6 6 6 6 11 8 7 7 7 6 6 8 7 2 5 7 6 8 7 8 6 8 7 7 6 7 8 10 7 8 7 3 3 3 5 6 4 6 6 6 6 6 4 6 6 2 2 5 2 8 6 6 6 6 4 6 3 6 6 10 6 6 6 4 2 4 6"},
      {16, "4 5 6 9 9 14 11 3 5 5 6 9 4 5 4 4 9 9 9 9 9 9 9 9 9 9 4 4 9 9 9 9 16 11 11 12 12 11 10 12 11 3 8 11 9 13 11 12 11 12 11 11 9 11 11 15 11 9 9 4 4 4 7 9 5 9 9 8 9 9 4 9 8 4 3 8 3 13 8 9 9 9 5 8 4 8 7 11 7 7 7 5 3 5 9"},
      {22, "6 6 8 12 12 20 15 4 7 7 9 13 6 7 6 6 12 12 12 12 12 12 12 12 12 12 6 6 13 13 13 12 22 15 15 16 16 15 13 17 16 6 11 15 12 19 16 17 15 17 16 15 14 16 15 21 15 14 13 6 6 6 11 12 7 12 12 11 12 12 7 12 11 5 4 10 4 18 11 13 12 12 7 11 6 11 11 15 10 11 11 7 6 7 13"},
      {32, "9 11 11 18 18 28 21 6 11 11 12 19 9 11 9 9 18 18 18 18 18 18 18 18 18 18 9 9 19 19 19 18 32 21 21 23 23 21 20 25 23 9 16 21 18 27 23 25 21 25 23 21 19 23 21 32 21 21 20 9 9 9 14 18 11 17 17 16 17 17 10 17 18 7 7 16 7 27 18 17 17 17 11 16 9 18 15 23 14 15 15 11 8 11 19"},
      {48, "13 14 17 27 27 43 32 9 16 16 19 28 13 16 13 13 27 27 27 27 27 27 27 27 27 27 13 13 28 28 28 27 49 32 32 35 35 32 29 37 35 12 24 32 27 39 35 37 32 37 35 32 28 35 32 48 31 30 29 13 13 13 22 27 16 27 27 24 27 27 13 27 27 10 10 24 10 40 27 27 27 27 16 24 13 27 25 33 24 23 24 16 12 16 28"},
      {96, "27 28 34 53 53 85 64 18 32 32 37 56 27 32 27 27 53 53 53 53 53 53 53 53 53 53 27 27 56 56 56 53 97 64 64 69 69 64 59 75 69 27 48 64 53 79 69 75 64 75 69 64 59 69 64 95 64 63 59 27 27 27 43 53 32 53 53 48 53 53 28 53 53 21 22 48 21 82 53 53 53 53 32 48 27 53 47 67 47 47 47 32 25 32 56"},
  };
  // Each row lists one width per code unit from the space up to the tilde; the stream yields them
  // in order, and the code unit advances once per number read.
  for (const Row& row : rows) {
    std::istringstream in(row.widths);
    int expected = 0;
    char16_t unit = 0x20;
    for (; in >> expected; ++unit) {
      EXPECT_EQ(charWidth(unit, row.size), expected)
          << "U+" << std::hex << int(unit) << " at " << std::dec << row.size;
    }
    // Reading stops when the stream runs out, so ending exactly at 0x7F proves the row held one
    // width for each of the 95 printable characters, no more and no fewer.
    EXPECT_EQ(unit, 0x7F) << row.size;
  }
}

TEST(CharWidth, OutsidePrintableAscii) {
  struct Case {
    char16_t unit;
    int widths[8];  // at 6, 8, 11, 16, 22, 32, 48, 96
  } cases[] = {
      {0x00E9, {3, 4, 6, 9, 12, 17, 27, 53}},      // é, like e
      {0x0416, {6, 7, 12, 14, 20, 30, 44, 89}},    // Cyrillic Zhe
      {0x044F, {3, 4, 6, 9, 12, 17, 26, 52}},      // Cyrillic ya
      {0x1EA0, {4, 5, 8, 11, 15, 21, 32, 64}},     // Latin Extended Additional
      {0x20AC, {3, 4, 6, 9, 12, 18, 27, 53}},      // euro sign
      {0x2014, {6, 8, 11, 16, 22, 32, 48, 96}},    // em dash
      {0x0301, {0, 0, 0, 0, 0, 0, 0, 0}},          // combining accent takes no room
      // Code points Arial lacks have the missing-glyph width.
      {0x0080, {5, 6, 8, 12, 17, 24, 36, 72}},
      {0x009F, {5, 6, 8, 12, 17, 24, 36, 72}},
      {0x2010, {5, 6, 8, 12, 17, 24, 36, 72}},
      {0x2011, {5, 6, 8, 12, 17, 24, 36, 72}},
      // Beyond the table: controls take nothing, the rest 0.556 of the size.
      {u'\t', {0, 0, 0, 0, 0, 0, 0, 0}},
      {u'\n', {0, 0, 0, 0, 0, 0, 0, 0}},
      {u'\r', {0, 0, 0, 0, 0, 0, 0, 0}},
      {0x4E2D, {3, 4, 6, 9, 12, 18, 27, 53}},      // CJK
      {0xD83D, {3, 4, 6, 9, 12, 18, 27, 53}},      // half of a surrogate pair
      {0x20D0, {3, 4, 6, 9, 12, 18, 27, 53}},      // just past the last range
      {0x1DFF, {3, 4, 6, 9, 12, 18, 27, 53}},      // just before the second range
      {0x0530, {3, 4, 6, 9, 12, 18, 27, 53}},      // just past the first range
  };
  // Every code unit is checked at all eight sizes. The 0.556 rule for units beyond the table
  // gives, for example, 6.116 → 6 at 11, 17.792 → 18 at 32 and 53.376 → 53 at 96.
  for (const Case& c : cases) {
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(charWidth(c.unit, kSizes[i]), c.widths[i])
          << "U+" << std::hex << int(c.unit) << " at " << std::dec << kSizes[i];
    }
  }
}

TEST(TextWidth, StringsAtSeveralSizes) {
  struct Case {
    const char* text;  // UTF-8
    int size, width;
  } cases[] = {
      {"", 11, 0},
      {"Anna-Maria Smith", 11, 85},
      {"Anna-Maria Smith", 6, 46},
      {"Anna-Maria Smith", 96, 767},
      {"1950", 11, 24},
      {"1950", 16, 36},
      {"Ann\tLee", 11, 38},                               // tab measures 0
      {"Ren\xC3\xA9", 11, 25},                            // René: R 7 e 6 n 6 é 6
      {"\xD0\x96\xD0\xB0", 16, 14 + 9},                   // Жа
      {"\xE4\xB8\xAD", 11, 6},                            // one CJK character
      {"\xF0\x9F\x98\x80", 11, 12},                       // emoji: two code units
  };
  // The UTF-8 input is measured by code units. The emoji becomes two surrogate units, each
  // measured like 0xD83D above at 6, giving 12.
  for (const Case& c : cases) {
    EXPECT_EQ(textWidth(std::string_view(c.text), c.size), c.width) << c.text << " at " << c.size;
  }
  // The UTF-16 overload agrees with the UTF-8 one on the same text.
  EXPECT_EQ(textWidth(std::u16string_view(u"Anna-Maria Smith"), 11), 85);
  // Each entry is a running total, so the differences 8, 6, 6, 6 are the widths of the four
  // characters. The two-byte é adds one entry, not two, and empty text gives no entries.
  EXPECT_EQ(prefixWidths(std::string_view("Ann\xC3\xA9"), 11), (std::vector<int>{8, 14, 20, 26}));
  EXPECT_TRUE(prefixWidths(std::string_view(""), 11).empty());
}

TEST(TextWidth, ScaledToTheNearestTabulatedSize) {
  // The reference widths are taken at tabulated sizes, so each expected scaled value is one of
  // them times size over that tabulated size.
  const int at6 = textWidth(std::string_view("Anna"), 6);
  const int at8 = textWidth(std::string_view("Anna"), 8);
  const int at11 = textWidth(std::string_view("Anna"), 11);
  const int at16 = textWidth(std::string_view("Anna"), 16);
  const int at96 = textWidth(std::string_view("Anna"), 96);
  struct Case {
    double size, expected;
  } cases[] = {
      {14, at16 * 14.0 / 16},
      {7, at6 * 7.0 / 6},       // tie between 6 and 8 goes to 6
      {9.5, at8 * 9.5 / 8},     // tie between 8 and 11 goes to 8
      {13.5, at11 * 13.5 / 11},  // tie between 11 and 16 goes to 11
      {11, double(at11)},
      {200, at96 * 200.0 / 96},
      {0.5, at6 * 0.5 / 6},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(scaledTextWidth(std::string_view("Anna"), c.size), c.expected) << c.size;
  }
  // A size of zero and an empty string both give zero.
  EXPECT_EQ(scaledTextWidth(std::string_view("Anna"), 0), 0);
  EXPECT_EQ(scaledTextWidth(std::string_view(""), 14), 0);
}

// One wrap case. width is the trial width, and a maxLines of 0 means no line limit. w and lines
// are the expected widest-line result and the lines produced.
struct WrapCase {
  const char* name;
  const char* text;
  int size;
  double width;
  int maxLines;
  bool pad;
  int w;
  std::vector<std::string> lines;
};

TEST(WrapText, Lines) {
  // With pad, w is 2 more than without: 30 becomes 32, the 85-wide full name on one line becomes
  // 87, and "Maria Smith" at 55 becomes 57.
  const WrapCase cases[] = {
      {"breaks after the hyphen and at the space", "Anna-Maria Smith", 11, 32, 3, true, 32,
       {"Anna-", "Maria", "Smith"}},
      {"no limit wraps at the width", "Anna-Maria Smith", 11, 32, 0, false, 30,
       {"Anna-", "Maria", "Smith"}},
      {"a limit of two widens the trial width", "Anna-Maria Smith", 11, 32, 2, true, 57,
       {"Anna-", "Maria Smith"}},
      {"a limit of one never wraps", "Anna-Maria Smith", 11, 32, 1, true, 87, {"Anna-Maria Smith"}},
      {"fitting text keeps its line feed", "Ann\nLee", 11, 100, 3, false, 38, {"Ann\nLee"}},
      {"a long word stays whole", "Jean Supercalifragilistic Doe", 11, 32, 0, false, 88,
       {"Jean", "Supercalifragilistic", "Doe"}},
      {"a long word alone overflows", "Supercalifragilistic", 11, 32, 3, false, 88,
       {"Supercalifragilistic"}},
      {"hard breaks raise the limit", "a\nb\nc\nd", 11, 8, 2, false, 6, {"a", "b", "c", "d"}},
      {"a width below 8 counts as 8", "ab cd", 11, 2, 0, false, 12, {"ab", "cd"}},
      {"hyphen before slash", "aaa-bbb/ccc", 11, 50, 0, false, 39, {"aaa-", "bbb/ccc"}},
      {"slash before punctuation", "aaa.bbb/ccc", 11, 50, 0, false, 42, {"aaa.bbb/", "ccc"}},
      {"a space wins at once", "aaa.bbb ccc", 11, 50, 0, false, 39, {"aaa.bbb", "ccc"}},
      {"a long word ends after punctuation", "abcdefghij.kl", 11, 20, 0, false, 53,
       {"abcdefghij.", "kl"}},
      // The line keeps the one space it ended before; the others are skipped.
      {"hard breaks and spaces between lines", "Ann Lee\nBo  Ray", 11, 30, 0, false, 20,
       {"Ann", "Lee", "Bo ", "Ray"}},
      {"carriage return and line feed", "Ann\r\nLee Smith", 11, 30, 0, false, 26,
       {"Ann", "Lee", "Smith"}},
      {"an empty line stays in place", "Ann\n\nLee Smith", 11, 40, 0, false, 26,
       {"Ann", "", "Lee", "Smith"}},
      {"leading spaces after a hard break", "Ann\n  Lee Smith", 11, 40, 0, false, 26,
       {"Ann", "  Lee", "Smith"}},
      {"non-ASCII measured from the table", "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0 \xD0\x9B\xD0\xB8", 16, 40, 0,
       true, 38, {"\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0", "\xD0\x9B\xD0\xB8"}},
  };
  for (const WrapCase& c : cases) {
    // wrapText returns an empty optional for empty text, so every case here holds some text.
    std::optional<WrapResult> r = wrapText(std::string_view(c.text), c.size, c.width, c.maxLines, c.pad);
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->lines, c.lines) << c.name;
    EXPECT_EQ(r->w, c.w) << c.name;
    // The reported line height always equals lineHeight at the wrap size, whatever the width or
    // limit.
    EXPECT_EQ(r->lineH, lineHeight(c.size)) << c.name;
  }
}

TEST(WrapText, EmptyTextGivesNothing) {
  EXPECT_FALSE(wrapText(std::string_view(""), 11, 32, 3, true));
  EXPECT_FALSE(wrapText(std::u16string_view(u""), 11, 32, 0, false));
}

TEST(WrapText, Utf16LinesKeepSurrogatePairs) {
  // The two emoji stay together on one line and are never split between their surrogate halves; w
  // is 24, each emoji measuring 12 at size 11.
  std::optional<WrapResult16> r = wrapText(std::u16string_view(u"\U0001F600\U0001F600 Ann"), 11, 25, 0, false);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->lines, (std::vector<std::u16string>{u"\U0001F600\U0001F600", u"Ann"}));
  EXPECT_EQ(r->w, 24);
}

TEST(WrapText, WidensUntilTheLimitIsMet) {
  std::string text;
  // Forty short words at a trial width of 8 would give one word per line, far more than any limit
  // tested.
  for (int i = 0; i < 40; ++i) text += "Wm ";
  for (int limit = 2; limit <= 7; ++limit) {
    // For each limit from 2 to 7, the result has exactly that many lines, so the trial width grew
    // until the count fitted and no further.
    std::optional<WrapResult> r = wrapText(std::string_view(text), 11, 8, limit, true);
    ASSERT_TRUE(r);
    EXPECT_EQ(static_cast<int>(r->lines.size()), limit) << limit;
  }
}

TEST(WrapText, GivesUpWideningPast5000) {
  // Fifty long words and a limit of two lines would need a trial width far
  // beyond 5000: the wrapper stops widening and returns what it has.
  std::string words;
  // The hyphens offer break points, yet at size 96 each word is so wide that two lines would need
  // a trial width past 5000.
  for (int i = 0; i < 50; ++i) words += "Supercalifragilistic-";
  std::optional<WrapResult> r = wrapText(std::string_view(words), 96, 8, 2, false);
  ASSERT_TRUE(r);
  // More than two lines shows the limit was not met and the wrapper still returned a result
  // instead of nothing.
  EXPECT_GT(r->lines.size(), 2u);
}

TEST(LabelExtents, YearTagAndNameBlock) {
  using Rects = std::vector<Rect>;
  struct Case {
    const char* what;
    LabelInfo label;
    Rects rects;
  } cases[] = {
      {"nothing to show", {7, 8, "", 3, "", ""}, {}},
      {"name on two lines", {7, 8, "Ann Lee", 3, "", ""}, {{-11, 12, 11, 40}}},
      {"automatic line count", {7, 8, "Ann Lee", 0, "", ""}, {{-11, 12, 11, 40}}},
      {"line count keeps its low three bits", {7, 8, "Ann Lee", 9, "", ""}, {{-22, 12, 21, 26}}},
      {"birth year only", {7, 8, "", 3, "12 Mar 1950", ""}, {{-27, -25, 27, -11}}},
      {"death year only", {7, 8, "", 3, "", "ABT 2001"}, {{-27, -25, 27, -11}}},
      {"both years, tag first", {7, 8, "Ann Lee", 3, "1950", "2001"},
       {{-27, -25, 27, -11}, {-11, 12, 11, 40}}},
      {"wider of the two years", {7, 8, "", 3, "950", "2001"}, {{-27, -25, 27, -11}}},
      {"no year in the date", {7, 8, "", 3, "Mar", "12345"}, {}},
      {"large symbol", {9, 12, "Ann Lee", 3, "1950", ""}, {{-40, -34, 40, -16}, {-15, 18, 14, 54}}},
      {"tiny symbol", {3, 4, "Ann", 3, "1950", ""}, {{-13, -12, 13, -6}, {-6, 6, 6, 12}}},
  };
  // When both are shown, the tag rectangle comes before the name block; with no name and no year,
  // the list is empty.
  for (const Case& c : cases) EXPECT_EQ(labelExtents(c.label), c.rects) << c.what;
}

}  // namespace
}  // namespace tressolind
