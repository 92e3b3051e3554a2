// Generates core/src/render/font_metric_table.inc: the advance widths of the
// document font at each tabulated pixel size, as Base64 text, for the text
// metrics in core/src/render/text_metrics.cpp.
//
// The printable ASCII widths are fixed (they are Arial's hinted widths that
// every layout in existing documents was made with) and are written as given
// below. Every other entry is measured from Liberation Sans, which is
// metric-compatible with Arial, with FreeType's TrueType bytecode hinting in
// the classic (v35) mode so that advances snap to whole pixels the way Windows
// renders Arial. Code points the font lacks, and those Arial lacks, get the
// missing-glyph width.
//
// Build and run through tools/gen-font-metrics, or by hand:
//   g++ -std=c++20 -O2 tools/font_metrics_gen.cpp $(pkg-config --cflags --libs freetype2)
//       -o /tmp/font_metrics_gen
//   /tmp/font_metrics_gen /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
//       > core/src/render/font_metric_table.inc
// Statistics (how many entries hinting changes) go to standard error.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_ADVANCES_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct AsciiRow {
  int size;
  const char* widths;  // U+0020 .. U+007E, space separated
};

// Widths of U+0020 space to U+007E tilde, in code-point order.
const AsciiRow kAsciiRows[] = {
    {6, "2 2 2 3 3 5 4 1 2 2 2 4 2 2 2 2 3 3 3 3 3 3 3 3 3 3 2 2 4 4 4 3 6 4 4 4 4 4 4 5 4 2 3 4 3 5 4 5 4 5 4 4 4 4 4 6 4 4 4 2 2 2 3 3 2 3 3 3 3 3 2 3 3 1 1 3 1 5 3 3 3 3 2 3 2 3 3 4 3 3 3 2 2 2 4"},
    {8, "2 2 3 4 4 7 5 2 3 3 3 5 2 3 2 2 4 4 4 4 4 4 4 4 4 4 2 2 5 5 5 4 8 5 5 6 6 5 5 6 6 2 4 5 4 7 6 6 5 6 6 5 5 6 5 8 5 5 5 2 2 2 4 4 3 4 4 4 4 4 2 4 4 2 2 4 2 7 4 4 4 4 3 4 2 4 4 6 4 4 4 3 2 3 5"},
    {11, "3 2 4 6 6 10 7 2 4 4 4 6 3 4 3 3 6 6 6 6 6 6 6 6 6 6 3 3 6 6 6 6 11 8 7 7 7 6 6 8 7 2 5 7 6 8 7 8 6 8 7 7 6 7 8 10 7 8 7 3 3 3 5 6 4 6 6 6 6 6 4 6 6 2 2 5 2 8 6 6 6 6 4 6 3 6 6 10 6 6 6 4 2 4 6"},
    {16, "4 5 6 9 9 14 11 3 5 5 6 9 4 5 4 4 9 9 9 9 9 9 9 9 9 9 4 4 9 9 9 9 16 11 11 12 12 11 10 12 11 3 8 11 9 13 11 12 11 12 11 11 9 11 11 15 11 9 9 4 4 4 7 9 5 9 9 8 9 9 4 9 8 4 3 8 3 13 8 9 9 9 5 8 4 8 7 11 7 7 7 5 3 5 9"},
    {22, "6 6 8 12 12 20 15 4 7 7 9 13 6 7 6 6 12 12 12 12 12 12 12 12 12 12 6 6 13 13 13 12 22 15 15 16 16 15 13 17 16 6 11 15 12 19 16 17 15 17 16 15 14 16 15 21 15 14 13 6 6 6 11 12 7 12 12 11 12 12 7 12 11 5 4 10 4 18 11 13 12 12 7 11 6 11 11 15 10 11 11 7 6 7 13"},
    {32, "9 11 11 18 18 28 21 6 11 11 12 19 9 11 9 9 18 18 18 18 18 18 18 18 18 18 9 9 19 19 19 18 32 21 21 23 23 21 20 25 23 9 16 21 18 27 23 25 21 25 23 21 19 23 21 32 21 21 20 9 9 9 14 18 11 17 17 16 17 17 10 17 18 7 7 16 7 27 18 17 17 17 11 16 9 18 15 23 14 15 15 11 8 11 19"},
    {48, "13 14 17 27 27 43 32 9 16 16 19 28 13 16 13 13 27 27 27 27 27 27 27 27 27 27 13 13 28 28 28 27 49 32 32 35 35 32 29 37 35 12 24 32 27 39 35 37 32 37 35 32 28 35 32 48 31 30 29 13 13 13 22 27 16 27 27 24 27 27 13 27 27 10 10 24 10 40 27 27 27 27 16 24 13 27 25 33 24 23 24 16 12 16 28"},
    {96, "27 28 34 53 53 85 64 18 32 32 37 56 27 32 27 27 53 53 53 53 53 53 53 53 53 53 27 27 56 56 56 53 97 64 64 69 69 64 59 75 69 27 48 64 53 79 69 75 64 75 69 64 59 69 64 95 64 63 59 27 27 27 43 53 32 53 53 48 53 53 28 53 53 21 22 48 21 82 53 53 53 53 32 48 27 53 47 67 47 47 47 32 25 32 56"},
};

struct Metric {
  int size, h, asc;
};
const Metric kSizes[] = {{6, 6, 5},     {8, 10, 8},    {11, 14, 11}, {16, 18, 15},
                         {22, 25, 20},  {32, 36, 29},  {48, 55, 45}, {96, 107, 86}};

struct Range {
  unsigned first, last;
};
// Basic Latin .. Cyrillic Supplement, Latin Extended Additional, General
// Punctuation .. Currency Symbols: 1760 entries per size.
const Range kRanges[] = {{0x20, 0x52F}, {0x1E00, 0x1EFF}, {0x2000, 0x20CF}};

// Code points in the ranges that Arial has no glyph for even where Liberation
// Sans has one: the C1 controls and the two non-ASCII hyphens.
bool arialLacks(unsigned cp) {
  return (cp >= 0x7F && cp <= 0x9F) || cp == 0x2010 || cp == 0x2011;
}

int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

std::string base64(const std::vector<uint8_t>& bytes) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = bytes[i] << 16;
    if (i + 1 < bytes.size()) v |= bytes[i + 1] << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

void fail(const char* what) {
  std::fprintf(stderr, "font_metrics_gen: %s\n", what);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s LiberationSans-Regular.ttf > font_metric_table.inc\n", argv[0]);
    return 2;
  }
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) fail("cannot initialise FreeType");
  FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
  if (const char* v = std::getenv("FONT_METRICS_INTERPRETER")) interpreter = std::atoi(v);
  if (FT_Property_Set(lib, "truetype", "interpreter-version", &interpreter))
    fail("this FreeType cannot select the TrueType interpreter");
  FT_Face face;
  if (FT_New_Face(lib, argv[1], 0, &face)) fail("cannot open the font");
  const double upem = face->units_per_EM;

  std::printf(
      "// Generated by tools/gen-font-metrics from Liberation Sans (fonts-liberation2)\n"
      "// with tools/font_metrics_gen.cpp. Do not edit; run tools/gen-font-metrics to\n"
      "// regenerate.\n"
      "//\n"
      "// One row per tabulated pixel size: size, line height, ascent, and the advance\n"
      "// widths of U+0020..U+052F, U+1E00..U+1EFF and U+2000..U+20CF (1760 bytes)\n"
      "// as Base64.\n");

  long nonAsciiTotal = 0, nonAsciiHinted = 0, asciiMismatch = 0;
  for (const Metric& m : kSizes) {
    if (FT_Set_Pixel_Sizes(face, 0, m.size)) fail("cannot set the pixel size");
    const int missing = roundHalfUp(0.75 * m.size);
    std::vector<int> ascii;
    for (const AsciiRow& row : kAsciiRows) {
      if (row.size != m.size) continue;
      std::istringstream in(row.widths);
      int v;
      while (in >> v) ascii.push_back(v);
    }
    if (ascii.size() != 95) fail("an ASCII row does not have 95 widths");

    std::vector<uint8_t> widths;
    for (const Range& r : kRanges) {
      for (unsigned cp = r.first; cp <= r.last; ++cp) {
        FT_UInt glyph = arialLacks(cp) ? 0 : FT_Get_Char_Index(face, cp);
        int hinted = missing;
        int plain = missing;
        if (glyph != 0) {
          if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT)) fail("cannot load a glyph");
          hinted = static_cast<int>((face->glyph->advance.x + 32) >> 6);
          FT_Fixed units = 0;
          if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &units)) fail("cannot read an advance");
          plain = roundHalfUp(units * m.size / upem);
        }
        int value = hinted;
        if (cp >= 0x20 && cp <= 0x7E) {
          value = ascii[cp - 0x20];
          if (value != hinted) {
            ++asciiMismatch;
            std::fprintf(stderr, "U+%04X at %d px: fixed width %d, measured %d\n", cp, m.size, value,
                         hinted);
          }
        } else {
          ++nonAsciiTotal;
          if (hinted != plain) ++nonAsciiHinted;
        }
        if (value < 0 || value > 255) fail("a width does not fit in a byte");
        widths.push_back(static_cast<uint8_t>(value));
      }
    }
    if (widths.size() != 1760) fail("wrong number of entries");
    std::string text = base64(widths);
    std::printf("{%d, %d, %d,\n", m.size, m.h, m.asc);
    for (size_t i = 0; i < text.size(); i += 96)
      std::printf(" \"%s\"\n", text.substr(i, 96).c_str());
    std::printf("},\n");
  }
  std::fprintf(stderr,
               "non-ASCII entries: %ld, of which %ld differ from the unhinted advance rounded\n"
               "printable ASCII entries where the measured hinted width differs from the fixed "
               "row: %ld of %d\n",
               nonAsciiTotal, nonAsciiHinted, asciiMismatch, 95 * 8);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return 0;
}
