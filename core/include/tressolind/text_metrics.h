// Text measurement and word wrapping from the built-in Arial metric table, so
// that every caption is laid out identically on every machine and in every
// export, without asking a browser to lay out text.
//
// Text is measured in UTF-16 code units, as the browser counts characters.
// Every function taking text has a UTF-8 overload (how core strings are held)
// and a UTF-16 one.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tressolind {

// [left, top, right, bottom] in canvas orientation (y down), relative to a
// symbol's centre unless said otherwise.
using Rect = std::array<double, 4>;

// Font size in pixels for a symbol size code (0..15; anything else draws at 11).
int fontSizeFor(int sizeCode);

// Line pitch and ascent in whole pixels. Tabulated sizes (6, 8, 11, 16, 22,
// 32, 48, 96) use the table; other sizes are derived from the size.
int lineHeight(double size);
int ascent(double size);

// Whether the metric table has widths for this pixel size.
bool isTabulatedSize(int size);

// Advance width of one UTF-16 code unit. Intended for tabulated sizes; another
// size measures at the nearest tabulated size and scales, rounded.
int charWidth(char16_t unit, int size);

// Running sums of charWidth: entry k is the width of the first k + 1 units.
std::vector<int> prefixWidths(std::u16string_view text, int size);
std::vector<int> prefixWidths(std::string_view utf8, int size);

int textWidth(std::u16string_view text, int size);
int textWidth(std::string_view utf8, int size);

// Width at any positive size: measured at the nearest tabulated size (ties go
// to the smaller one) and scaled. Fractional.
double scaledTextWidth(std::u16string_view text, double size);
double scaledTextWidth(std::string_view utf8, double size);

// A wrapped block of text.
template <typename Str>
struct BasicWrapResult {
  int w = 0;               // widest line, +2 when padWidth was asked for
  int lineH = 0;           // line pitch
  std::vector<Str> lines;  // line texts in order
};
using WrapResult = BasicWrapResult<std::string>;
using WrapResult16 = BasicWrapResult<std::u16string>;

// Breaks text into lines no wider than `width` (raised to at least 8) where the
// words allow it. maxLines 0 means no limit; with a limit the trial width grows
// until the text fits in that many lines. A single unbreakable word overflows
// its line rather than being split. Empty text gives no result.
std::optional<WrapResult> wrapText(std::string_view utf8, int size, double width, int maxLines,
                                   bool padWidth);
std::optional<WrapResult16> wrapText(std::u16string_view text, int size, double width,
                                     int maxLines, bool padWidth);

// What the captions of one individual say and how big its symbol is.
struct LabelInfo {
  int size = 7;            // size code
  int half = 8;            // symbol half-size
  std::string name;        // display name (UTF-8)
  int lines = 3;           // name line count, 0 = automatic
  std::string birth;       // birth date text
  std::string death;       // death date text
};

// Rectangles relative to the symbol centre: the year tag (when there is a
// year) and the name block (when there is a name), in that order.
std::vector<Rect> labelExtents(const LabelInfo& label);

}  // namespace tressolind
