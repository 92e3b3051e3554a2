// Text widths from the built-in Arial metric table, word wrapping, and the
// caption rectangles of an individual.

#include "tressolind/text_metrics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "tressolind/document.h"
#include "tressolind/jsformat.h"

namespace tressolind {

namespace {

// One tabulated pixel size: line height, ascent and the advance widths.
struct FontMetricRecord {
  int size;
  int h;
  int asc;
  const char* w;  // Base64 of kEntries one-byte advance widths
};

// One record per tabulated size, in ascending order.
const FontMetricRecord FontMetricTable[] = {
#include "render/font_metric_table.inc"
};
constexpr int kSizeCount = sizeof(FontMetricTable) / sizeof(FontMetricTable[0]);
constexpr size_t kEntries = 1760;

// The table covers three code-point ranges, concatenated: U+0020..U+052F,
// U+1E00..U+1EFF (from entry 1296) and U+2000..U+20CF (from entry 1552).
constexpr size_t kLatinAdditional = 1296;
constexpr size_t kPunctuation = 1552;

int rowIndex(int size) {
  for (int i = 0; i < kSizeCount; ++i)
    if (FontMetricTable[i].size == size) return i;
  return -1;
}

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::vector<uint8_t> decodeBase64(const char* text) {
  std::vector<uint8_t> out;
  out.reserve(kEntries);
  unsigned acc = 0;
  int bits = 0;
  for (const char* p = text; *p; ++p) {
    int v = base64Value(*p);
    if (v < 0) continue;  // padding
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  out.resize(kEntries, 0);
  return out;
}

// Widths of one tabulated size, decoded on first use and kept.
const uint8_t* widthsOf(int row) {
  static std::once_flag once[kSizeCount];
  static std::vector<uint8_t> cache[kSizeCount];
  std::call_once(once[row], [row] { cache[row] = decodeBase64(FontMetricTable[row].w); });
  return cache[row].data();
}

// The tabulated size nearest to `size`; a tie goes to the smaller one.
int nearestRow(double size) {
  int best = 0;
  for (int i = 1; i < kSizeCount; ++i) {
    if (std::fabs(FontMetricTable[i].size - size) < std::fabs(FontMetricTable[best].size - size))
      best = i;
  }
  return best;
}

int roundInt(double v) { return static_cast<int>(jsRound(v)); }

// Width of one code unit from a decoded width vector; `other` is the width of
// characters outside the table.
inline int widthIn(const uint8_t* widths, char16_t unit, int other) {
  if (unit < 0x20) return 0;
  if (unit <= 0x052F) return widths[unit - 0x20];
  if (unit >= 0x1E00 && unit <= 0x1EFF) return widths[kLatinAdditional + (unit - 0x1E00)];
  if (unit >= 0x2000 && unit <= 0x20CF) return widths[kPunctuation + (unit - 0x2000)];
  return other;
}

int otherWidth(int row) { return roundInt(FontMetricTable[row].size * 0.556); }

int tableCharWidth(char16_t unit, int row) { return widthIn(widthsOf(row), unit, otherWidth(row)); }

// Calls `add` with the width of each code unit of the text.
template <typename Add>
void eachWidth(std::u16string_view text, int size, Add add) {
  int row = rowIndex(size);
  if (row >= 0) {
    const uint8_t* widths = widthsOf(row);
    const int other = otherWidth(row);
    for (char16_t unit : text) add(widthIn(widths, unit, other));
  } else {
    for (char16_t unit : text) add(charWidth(unit, size));
  }
}

bool isHyphen(char16_t c) { return c == u'-'; }
bool isSlashClass(char16_t c) { return c == u'/' || c == u'\\' || c == u'_'; }
bool isPunctClass(char16_t c) {
  switch (c) {
    case u'#': case u'%': case u'&': case u')': case u'*': case u'+': case u'.':
    case u':': case u'=': case u'>': case u'@': case u']': case u'}': case u'~':
      return true;
    default:
      return false;
  }
}

struct Line {
  size_t start;
  size_t length;
};

struct Pass {
  std::vector<Line>* lines = nullptr;  // the lines themselves, when wanted
  size_t count = 0;
  long long sum = 0;
  int widest = 0;
  // The narrowest trial width that would end some line elsewhere: below it
  // every wider trial breaks exactly as this one did.
  int next = INT_MAX;
};

// One break pass at trial width u over text with prefix widths pw.
void breakPass(std::u16string_view text, const std::vector<int>& pw, double u, Pass& pass) {
  const size_t n = text.size();
  if (pass.lines) pass.lines->clear();
  pass.count = 0;
  pass.sum = 0;
  pass.widest = 0;
  pass.next = INT_MAX;
  size_t s = 0;
  int d = 0;
  while (s < n) {
    size_t c = s;
    bool overflow = false;
    for (; c < n && text[c] != u'\n'; ++c) {
      if (pw[c] > d + u) {
        overflow = true;
        break;
      }
    }
    size_t h = c;
    if (overflow) {
      pass.next = std::min(pass.next, pw[c] - d);
      // Look back for a place to break: a space ends the search, otherwise the
      // rightmost hyphen, then slash, then punctuation character.
      size_t afterHyphen = 0, afterSlash = 0, afterPunct = 0;
      bool space = false;
      for (size_t m = c; m >= s + 1; --m) {
        char16_t ch = text[m];
        if (ch == u' ' || ch == u'\r') {
          h = m;
          space = true;
          break;
        }
        if (!afterHyphen && isHyphen(ch)) afterHyphen = m + 1;
        if (!afterSlash && isSlashClass(ch)) afterSlash = m + 1;
        if (!afterPunct && isPunctClass(ch)) afterPunct = m + 1;
      }
      if (!space) {
        if (afterHyphen) {
          h = afterHyphen;
        } else if (afterSlash) {
          h = afterSlash;
        } else if (afterPunct) {
          h = afterPunct;
        } else {
          // One word longer than the line: keep it whole and let it run long.
          h = c;
          while (h < n) {
            char16_t ch = text[h];
            if (ch == u'\n' || ch == u'\r' || ch == u' ') break;
            ++h;
            if (isHyphen(ch) || isSlashClass(ch) || isPunctClass(ch)) break;
          }
        }
      }
    }
    if (h == s) h = s + 1;
    int width = pw[h - 1] - d;
    if (pass.lines) pass.lines->push_back({s, h - s});
    ++pass.count;
    pass.sum += width;
    pass.widest = std::max(pass.widest, width);
    if (h >= n) break;
    s = h;
    while (s < n && text[s] == u'\r') ++s;
    if (s < n && text[s] == u'\n') {
      ++s;
    } else {
      while (s < n && text[s] == u' ') ++s;
    }
    d = s > 0 ? pw[s - 1] : 0;
  }
}

// Breaks non-empty text as wrapText does. Returns the widest line, and the
// line count through `count`; the lines themselves go to `lines` when given,
// except when the text stays one line as it is (`lines` is then left empty).
int wrapLines(std::u16string_view text, int size, double width, int maxLines, std::vector<Line>* lines,
              size_t& count) {
  if (!(width >= 8)) width = 8;
  const std::vector<int> pw = prefixWidths(text, size);
  const int total = pw.back();
  if (maxLines == 1 || total <= width) {
    count = 1;
    return total;
  }

  const int hardBreaks = static_cast<int>(std::count(text.begin(), text.end(), u'\n'));
  const int limit = maxLines > 0 ? std::max(maxLines, hardBreaks) : 0;
  double u = width;
  Pass pass;
  pass.lines = lines;
  for (;;) {
    breakPass(text, pw, u, pass);
    if (limit == 0 || static_cast<int>(pass.count) <= limit) break;
    // Widen by the average overflow per allowed line, at least one pixel.
    double step = std::trunc((pass.sum - limit * u) / limit);
    if (step < 1) {
      u += 1;
      // The hard line breaks alone already use the limit up.
      if (limit == hardBreaks) break;
      // One pixel at a time changes nothing until the trial width reaches
      // the narrowest overflow: those passes would all come out as this one.
      while (u < pass.next && !(u > 5000)) u += 1;
    } else {
      u += step;
    }
    if (u > 5000) break;
  }
  count = pass.count;
  return pass.widest;
}

template <typename Str>
BasicWrapResult<Str> makeResult(int w, int size, bool padWidth) {
  BasicWrapResult<Str> r;
  r.w = w + (padWidth ? 2 : 0);
  r.lineH = lineHeight(size);
  return r;
}

}  // namespace

int fontSizeFor(int sizeCode) {
  if (sizeCode >= 0 && sizeCode <= 3) return 6;
  if (sizeCode == 4 || sizeCode == 5) return 8;
  if (sizeCode >= 6 && sizeCode <= 8) return 11;
  if (sizeCode == 9 || sizeCode == 10) return 16;
  if (sizeCode == 11) return 22;
  if (sizeCode == 12) return 32;
  if (sizeCode == 13) return 48;
  if (sizeCode == 14 || sizeCode == 15) return 96;
  return 11;
}

int lineHeight(double size) {
  for (const FontMetricRecord& row : FontMetricTable)
    if (row.size == size) return row.h;
  return roundInt(size * 1.15);
}

int ascent(double size) {
  for (const FontMetricRecord& row : FontMetricTable)
    if (row.size == size) return row.asc;
  return roundInt(size * 0.9);
}

bool isTabulatedSize(int size) { return rowIndex(size) >= 0; }

int charWidth(char16_t unit, int size) {
  int row = rowIndex(size);
  if (row >= 0) return tableCharWidth(unit, row);
  // Not a table size: nobody should ask, but give a sensible figure.
  int near = nearestRow(size);
  return roundInt(tableCharWidth(unit, near) * static_cast<double>(size) /
                  FontMetricTable[near].size);
}

std::vector<int> prefixWidths(std::u16string_view text, int size) {
  std::vector<int> out;
  out.reserve(text.size());
  int sum = 0;
  eachWidth(text, size, [&](int w) { out.push_back(sum += w); });
  return out;
}

std::vector<int> prefixWidths(std::string_view utf8, int size) {
  return prefixWidths(std::u16string_view(toUtf16(utf8)), size);
}

int textWidth(std::u16string_view text, int size) {
  int sum = 0;
  eachWidth(text, size, [&](int w) { sum += w; });
  return sum;
}

int textWidth(std::string_view utf8, int size) {
  return textWidth(std::u16string_view(toUtf16(utf8)), size);
}

double scaledTextWidth(std::u16string_view text, double size) {
  if (!(size > 0) || text.empty()) return 0;
  int row = nearestRow(size);
  int tab = FontMetricTable[row].size;
  return textWidth(text, tab) * size / tab;
}

double scaledTextWidth(std::string_view utf8, double size) {
  return scaledTextWidth(std::u16string_view(toUtf16(utf8)), size);
}

std::optional<WrapResult16> wrapText(std::u16string_view text, int size, double width,
                                     int maxLines, bool padWidth) {
  if (text.empty()) return std::nullopt;
  std::vector<Line> lines;
  size_t count = 0;
  const int widest = wrapLines(text, size, width, maxLines, &lines, count);
  // Lines are cut at the positions the pass measured, so that an empty line or
  // leading spaces after a hard break cannot shift text onto the wrong line.
  // The breaks that end a line are not part of its text.
  WrapResult16 r = makeResult<std::u16string>(widest, size, padWidth);
  if (lines.empty()) {
    r.lines.emplace_back(text);
    return r;
  }
  r.lines.reserve(lines.size());
  for (const Line& line : lines) {
    std::u16string_view part = text.substr(line.start, line.length);
    while (!part.empty() && (part.back() == u'\n' || part.back() == u'\r')) part.remove_suffix(1);
    r.lines.emplace_back(part);
  }
  return r;
}

std::optional<WrapResult> wrapText(std::string_view utf8, int size, double width, int maxLines,
                                   bool padWidth) {
  std::u16string text = toUtf16(utf8);
  std::optional<WrapResult16> r16 = wrapText(std::u16string_view(text), size, width, maxLines, padWidth);
  if (!r16) return std::nullopt;
  WrapResult r;
  r.w = r16->w;
  r.lineH = r16->lineH;
  r.lines.reserve(r16->lines.size());
  for (const std::u16string& line : r16->lines) r.lines.push_back(fromUtf16(line));
  return r;
}

std::vector<Rect> labelExtents(const LabelInfo& label) {
  std::vector<Rect> rects;
  const int f = fontSizeFor(label.size);
  const int n = label.half;

  // Year tag above the symbol, always measured with years so that the room a
  // person takes does not depend on the date display mode.
  const std::string birthYear = yearOf(label.birth);
  const std::string deathYear = yearOf(label.death);
  if (!birthYear.empty() || !deathYear.empty()) {
    int tw = 0;
    if (!birthYear.empty()) tw = std::max(tw, textWidth(birthYear, f));
    if (!deathYear.empty()) tw = std::max(tw, textWidth(deathYear, f));
    const int lh = lineHeight(f);
    const int b = n / 4 - n / 2 - n - 1;
    const int q = lh / 4;
    rects.push_back({static_cast<double>(-q - tw), static_cast<double>(b - lh),
                     static_cast<double>(q + tw), static_cast<double>(b)});
  }

  // Name block below the symbol: only its size is needed, not its lines.
  const std::u16string name = toUtf16(label.name);
  if (!name.empty()) {
    size_t count = 0;
    const int w = wrapLines(name, f, 4.0 * n, label.lines & 7, nullptr, count) + 2;
    const int top = n / 2 + n;
    const int left = -((w + 1) / 2);
    rects.push_back({static_cast<double>(left), static_cast<double>(top), static_cast<double>(left + w),
                     static_cast<double>(top + lineHeight(f) * static_cast<int>(count))});
  }
  return rects;
}

}  // namespace tressolind
