// Number and text formatting that reproduces the browser's results byte for
// byte. Everything here is written without floating-point to_chars (missing
// from the WebAssembly toolchain's library) and without locale dependence.
#include "tressolind/jsformat.h"
#include "xml/jsformat_general.h"
#include "tressolind/xml.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tressolind {

namespace {

// The shortest decimal digits that read back as `v` (v finite, > 0), and the
// exponent n such that v = 0.d1d2... x 10^n.
void shortestDigits(double v, std::string& digits, int& n) {
  char buf[64];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
    if (precision == 17 || std::strtod(buf, nullptr) == v) break;
  }
  // buf is "d.ddde[+-]xx" (or "de[+-]xx" for one digit).
  digits.clear();
  const char* p = buf;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  n = exponent + 1;
}

}  // namespace

std::string generalJsNumber(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";  // both zeros
  std::string out;
  if (v < 0) {
    out.push_back('-');
    v = -v;
  }
  // Whole numbers below 2^53 print directly.
  if (v < 9007199254740992.0 && v == std::floor(v)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return out + buf;
  }
  std::string digits;
  int n = 0;
  shortestDigits(v, digits, n);
  const int k = static_cast<int>(digits.size());
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out.append(digits, 0, static_cast<size_t>(n));
    out.push_back('.');
    out.append(digits, static_cast<size_t>(n), std::string::npos);
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out += digits;
  } else {
    out.push_back(digits[0]);
    if (k > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    out.push_back('e');
    int e = n - 1;
    out.push_back(e < 0 ? '-' : '+');
    out += std::to_string(e < 0 ? -e : e);
  }
  return out;
}

std::string generalJsFixed(double v, int digits) {
  if (digits < 0) digits = 0;
  if (digits > 100) digits = 100;
  if (std::isnan(v)) return "NaN";
  if (std::fabs(v) >= 1e21 || std::isinf(v)) return jsNumber(v);
  std::string out;
  if (v < 0) out.push_back('-');  // -0 is not below zero, so it prints without a sign
  v = std::fabs(v);
  // The exact decimal expansion of a double below 1e21 fits in 1100 fraction
  // digits; rounding it by hand gives ties away from zero as JavaScript does.
  static thread_local char buf[1200];
  int len = std::snprintf(buf, sizeof buf, "%.1100f", v);
  if (len <= 0 || len >= static_cast<int>(sizeof buf)) return out + "0";
  std::string s(buf, static_cast<size_t>(len));
  size_t dot = s.find('.');
  std::string intPart = s.substr(0, dot);
  std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
  frac.resize(static_cast<size_t>(digits) + 1, '0');
  bool up = frac[static_cast<size_t>(digits)] >= '5';
  frac.resize(static_cast<size_t>(digits));
  std::string all = intPart + frac;
  if (up) {
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
      if (all[static_cast<size_t>(i)] == '9') {
        all[static_cast<size_t>(i)] = '0';
      } else {
        ++all[static_cast<size_t>(i)];
        break;
      }
    }
    if (i < 0) all.insert(all.begin(), '1');
  }
  size_t intLen = all.size() - static_cast<size_t>(digits);
  out.append(all, 0, intLen);
  if (digits > 0) {
    out.push_back('.');
    out.append(all, intLen, std::string::npos);
  }
  return out;
}

double jsRound(double v) {
  if (!std::isfinite(v) || v == 0) return v;
  double r = std::floor(v);
  // v - r is exact here, unlike v + 0.5 (0.49999999999999994 + 0.5 == 1).
  if (v - r >= 0.5) r += 1;
  if (r == 0 && v < 0) return -0.0;
  return r;
}

// ---- UTF-8 / UTF-16 -------------------------------------------------------

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i`, advancing past it. Invalid input yields
// U+FFFD for each maximal subpart, as the WHATWG decoder does.
char32_t nextCodePoint(std::string_view s, size_t& i, bool* valid = nullptr) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  if (valid) *valid = true;
  if (b < 0x80) {
    ++i;
    return b;
  }
  int need = 0;
  char32_t cp = 0;
  unsigned char lower = 0x80, upper = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    cp = b & 0x0F;
    if (b == 0xE0) lower = 0xA0;
    if (b == 0xED) upper = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    cp = b & 0x07;
    if (b == 0xF0) lower = 0x90;
    if (b == 0xF4) upper = 0x8F;
  } else {
    ++i;
    if (valid) *valid = false;
    return kReplacement;
  }
  ++i;
  for (int k = 0; k < need; ++k) {
    if (i >= s.size()) {
      if (valid) *valid = false;
      return kReplacement;
    }
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < lower || c > upper) {
      if (valid) *valid = false;
      return kReplacement;  // the offending byte is read again
    }
    lower = 0x80;
    upper = 0xBF;
    cp = (cp << 6) | (c & 0x3F);
    ++i;
  }
  return cp;
}

}  // namespace

size_t utf16Length(std::string_view utf8) {
  size_t units = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++units;
      ++i;
      continue;
    }
    char32_t cp = nextCodePoint(utf8, i);
    units += cp >= 0x10000 ? 2 : 1;
  }
  return units;
}

std::string utf16Prefix(std::string_view utf8, size_t units) {
  std::string out;
  size_t count = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    size_t start = i;
    bool valid = true;
    char32_t cp = nextCodePoint(utf8, i, &valid);
    size_t width = cp >= 0x10000 ? 2 : 1;
    if (count + width > units) break;
    count += width;
    if (valid) {
      out.append(utf8.substr(start, i - start));
    } else {
      appendUtf8(out, kReplacement);
    }
  }
  return out;
}

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = nextCodePoint(utf8, i);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string fromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      char32_t cp = 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      appendUtf8(out, cp);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      appendUtf8(out, kReplacement);  // a lone surrogate has no UTF-8 form
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

std::string_view utf8Text(std::string_view bytes, std::string& repaired) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // Valid runs are copied whole, and only once something needs replacing:
  // most documents are valid (and mostly ASCII) throughout.
  bool changed = false;
  size_t run = 0;  // start of the valid run not yet copied
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    // Eight ASCII bytes at a time.
    if (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t start = i;
    bool valid = true;
    const char32_t cp = nextCodePoint(bytes, i, &valid);
    if (valid) continue;
    if (!changed) {
      repaired.clear();
      repaired.reserve(n + 16);
      changed = true;
    }
    repaired.append(bytes.substr(run, start - run));
    appendUtf8(repaired, cp);
    run = i;
  }
  if (!changed) return bytes;
  repaired.append(bytes.substr(run));
  return repaired;
}

std::string decodeUtf8(std::string_view bytes) {
  std::string repaired;
  const std::string_view text = utf8Text(bytes, repaired);
  return text.data() == repaired.data() ? std::move(repaired) : std::string(text);
}

size_t jsSpaceAt(std::string_view utf8, size_t i) {
  if (i >= utf8.size()) return 0;
  unsigned char c = static_cast<unsigned char>(utf8[i]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c < 0x80) return 0;
  size_t j = i;
  char32_t cp = nextCodePoint(utf8, j);
  bool space = cp == 0x00A0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
               cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
  return space ? j - i : 0;
}

// ---- Case mapping -----------------------------------------------------------

namespace {

// Upper/lower pairs that follow no regular pattern and map both ways.
struct CasePair {
  char32_t upper;
  char32_t lower;
};
constexpr CasePair kIrregular[] = {
    {0x0178, 0x00FF}, {0x0243, 0x0180}, {0x0181, 0x0253}, {0x0186, 0x0254}, {0x0189, 0x0256},
    {0x018A, 0x0257}, {0x018E, 0x01DD}, {0x018F, 0x0259}, {0x0190, 0x025B}, {0x0193, 0x0260},
    {0x0194, 0x0263}, {0x01F6, 0x0195}, {0x0196, 0x0269}, {0x0197, 0x0268}, {0x023D, 0x019A},
    {0x019C, 0x026F}, {0x019D, 0x0272}, {0x0220, 0x019E}, {0x019F, 0x0275}, {0x01A6, 0x0280},
    {0x01A9, 0x0283}, {0x01AE, 0x0288}, {0x01B1, 0x028A}, {0x01B2, 0x028B}, {0x01B7, 0x0292},
    {0x01F7, 0x01BF}, {0x01C4, 0x01C6}, {0x01C7, 0x01C9}, {0x01CA, 0x01CC}, {0x01F1, 0x01F3},
    {0x023A, 0x2C65}, {0x023E, 0x2C66}, {0x2C7E, 0x023F}, {0x2C7F, 0x0240}, {0x0244, 0x0289},
    {0x0245, 0x028C}, {0x0386, 0x03AC}, {0x0388, 0x03AD}, {0x0389, 0x03AE}, {0x038A, 0x03AF},
    {0x038C, 0x03CC}, {0x038E, 0x03CD}, {0x038F, 0x03CE}, {0x03CF, 0x03D7}, {0x037F, 0x03F3},
    {0x03F9, 0x03F2}, {0x03FD, 0x037B}, {0x03FE, 0x037C}, {0x03FF, 0x037D}, {0x04C0, 0x04CF},
    // IPA letters whose capitals live in Latin Extended-C/D
    {0xA7DC, 0x019B}, {0x2C6F, 0x0250}, {0x2C6D, 0x0251}, {0x2C70, 0x0252}, {0xA7AB, 0x025C},
    {0xA7AC, 0x0261}, {0xA7CB, 0x0264}, {0xA78D, 0x0265}, {0xA7AA, 0x0266}, {0xA7AE, 0x026A},
    {0x2C62, 0x026B}, {0xA7AD, 0x026C}, {0x2C6E, 0x0271}, {0x2C64, 0x027D}, {0xA7C5, 0x0282},
    {0xA7B1, 0x0287}, {0xA7B2, 0x029D}, {0xA7B0, 0x029E},
};
// Letters whose capital lowers to a different letter: they map one way only.
constexpr CasePair kUpperOnly[] = {
    {0x0049, 0x0131}, {0x0053, 0x017F}, {0x039C, 0x00B5}, {0x03A3, 0x03C2}, {0x0392, 0x03D0},
    {0x0398, 0x03D1}, {0x03A6, 0x03D5}, {0x03A0, 0x03D6}, {0x039A, 0x03F0}, {0x03A1, 0x03F1},
    {0x0395, 0x03F5}, {0x0399, 0x0345}, {0x1E60, 0x1E9B},
};

// Letters that capitalise to more than one character.
struct FullUpper {
  char32_t lower;
  const char* upper;  // UTF-8
};
constexpr FullUpper kFullUpper[] = {
    {0x00DF, "SS"},
    {0x0149, "\xCA\xBCN"},
    {0x01F0, "J\xCC\x8C"},
    {0x0390, "\xCE\x99\xCC\x88\xCC\x81"},
    {0x03B0, "\xCE\xA5\xCC\x88\xCC\x81"},
    {0x0587, "\xD4\xB5\xD5\x92"},
    {0x1E96, "H\xCC\xB1"},
    {0x1E97, "T\xCC\x88"},
    {0x1E98, "W\xCC\x8A"},
    {0x1E99, "Y\xCC\x8A"},
    {0x1E9A, "A\xCA\xBE"},
};
constexpr CasePair kLowerOnly[] = {{0x03F4, 0x03B8}, {0x1E9E, 0x00DF}};

// Ranges of alternating pairs: [first, last] with upper case at `first`'s parity.
struct AlternatingRange {
  char32_t first;
  char32_t last;
};
constexpr AlternatingRange kAlternating[] = {
    {0x0100, 0x012F}, {0x0132, 0x0137}, {0x0139, 0x0148}, {0x014A, 0x0177}, {0x0179, 0x017E},
    {0x0182, 0x0185}, {0x0187, 0x0188}, {0x018B, 0x018C}, {0x0191, 0x0192}, {0x0198, 0x0199},
    {0x01A0, 0x01A5}, {0x01A7, 0x01A8}, {0x01AC, 0x01AD}, {0x01AF, 0x01B0}, {0x01B3, 0x01B6},
    {0x01B8, 0x01B9}, {0x01BC, 0x01BD}, {0x01CD, 0x01DC}, {0x01DE, 0x01EF}, {0x01F4, 0x01F5},
    {0x01F8, 0x021F}, {0x0222, 0x0233}, {0x023B, 0x023C}, {0x0241, 0x0242}, {0x0246, 0x024F},
    {0x0370, 0x0373}, {0x0376, 0x0377}, {0x03D8, 0x03EF}, {0x03F7, 0x03F8}, {0x03FA, 0x03FB},
    {0x0460, 0x0481}, {0x048A, 0x04BF}, {0x04C1, 0x04CE}, {0x04D0, 0x052F}, {0x1E00, 0x1E95},
    {0x1EA0, 0x1EFF},
};

// Block shifts: upper [first, last] maps to lower first + delta.
struct ShiftRange {
  char32_t first;
  char32_t last;
  char32_t delta;
};
constexpr ShiftRange kShifted[] = {
    {0x0041, 0x005A, 0x20}, {0x00C0, 0x00D6, 0x20}, {0x00D8, 0x00DE, 0x20},
    {0x0391, 0x03A1, 0x20}, {0x03A3, 0x03AB, 0x20}, {0x0400, 0x040F, 0x50},
    {0x0410, 0x042F, 0x20}, {0x0531, 0x0556, 0x30},
};

char32_t toLowerCp(char32_t cp) {
  for (const auto& r : kShifted) {
    if (cp >= r.first && cp <= r.last) return cp + r.delta;
  }
  for (const auto& r : kAlternating) {
    if (cp >= r.first && cp <= r.last) return ((cp - r.first) % 2 == 0) ? cp + 1 : cp;
  }
  if (cp == 0x01C5 || cp == 0x01C8 || cp == 0x01CB || cp == 0x01F2) return cp + 1;  // title case
  for (const auto& p : kIrregular) {
    if (p.upper == cp) return p.lower;
  }
  for (const auto& p : kLowerOnly) {
    if (p.upper == cp) return p.lower;
  }
  return cp;
}

char32_t toUpperCp(char32_t cp) {
  for (const auto& r : kShifted) {
    if (cp >= r.first + r.delta && cp <= r.last + r.delta) return cp - r.delta;
  }
  for (const auto& r : kAlternating) {
    if (cp >= r.first && cp <= r.last) return ((cp - r.first) % 2 == 1) ? cp - 1 : cp;
  }
  if (cp == 0x01C5 || cp == 0x01C8 || cp == 0x01CB || cp == 0x01F2) return cp - 1;
  for (const auto& p : kIrregular) {
    if (p.lower == cp) return p.upper;
  }
  for (const auto& p : kUpperOnly) {
    if (p.lower == cp) return p.upper;
  }
  return cp;
}

}  // namespace

std::string jsLower(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char c = utf8[i];
    if (static_cast<unsigned char>(c) < 0x80) {  // ASCII needs no table
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c);
      ++i;
      continue;
    }
    char32_t cp = nextCodePoint(utf8, i);
    if (cp == 0x0130) {  // capital I with dot lowers to i and a combining dot
      out += "i\xCC\x87";
      continue;
    }
    appendUtf8(out, toLowerCp(cp));
  }
  return out;
}

std::string jsUpper(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char c = utf8[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c);
      ++i;
      continue;
    }
    char32_t cp = nextCodePoint(utf8, i);
    const FullUpper* full = nullptr;
    for (const auto& f : kFullUpper) {
      if (f.lower == cp) full = &f;
    }
    if (full) {
      out += full->upper;
    } else {
      appendUtf8(out, toUpperCp(cp));
    }
  }
  return out;
}

// ---- fast paths -------------------------------------------------------------
// Drawings write hundreds of thousands of numbers, nearly all whole or with a
// few decimals; these paths give the same text as the general routines above
// without their formatting loops.

namespace {

// Magnitudes below this are whole numbers a 64-bit integer holds exactly and
// that JavaScript writes without an exponent.
constexpr double kQuickLimit = 1e15;

void appendInteger(std::string& out, int64_t n) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, r.ptr);
}

}  // namespace

void appendJsNumber(std::string& out, double v) {
  const double a = std::fabs(v);
  if (v == std::floor(v) && a < kQuickLimit) {
    appendInteger(out, static_cast<int64_t>(v));  // -0 becomes 0, as in JavaScript
    return;
  }
  // Up to four decimals: the first scale at which the decimal reads back as v
  // gives the shortest digits. Below 1e9 two candidates 10^-4 apart can never
  // both read back as the same double, so the nearest one is the only one.
  if (a < 1e9 && a >= 1e-4) {
    int64_t scale = 1;
    for (int d = 1; d <= 4; ++d) {
      scale *= 10;
      const double s = std::round(a * static_cast<double>(scale));
      if (s / static_cast<double>(scale) != a) continue;
      const auto n = static_cast<int64_t>(s);
      if (v < 0) out += '-';
      appendInteger(out, n / scale);
      out += '.';
      char frac[4];
      int64_t rest = n % scale;
      for (int i = d - 1; i >= 0; --i) {
        frac[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
      }
      out.append(frac, static_cast<size_t>(d));
      return;
    }
  }
  out += generalJsNumber(v);
}

void appendJsFixed1(std::string& out, double v) {
  const double a = std::fabs(v);
  if (!(a < kQuickLimit)) {  // also NaN
    out += generalJsFixed(v, 1);
    return;
  }
  // a = whole + f exactly; round 10 f half up on its exact binary value:
  // f = m × 2^-shift with m < 2^53, so 10 f rounds to (10 m + 2^(shift-1)) >> shift.
  int64_t whole = static_cast<int64_t>(std::floor(a));
  const double f = a - std::floor(a);
  int64_t tenth = 0;
  if (f > 0) {
    int ex = 0;
    const double fr = std::frexp(f, &ex);  // f = fr × 2^ex, 0.5 <= fr < 1, ex <= 0
    const auto m = static_cast<unsigned __int128>(std::ldexp(fr, 53));
    const int shift = 53 - ex;
    if (shift <= 120) {
      const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
      tenth = static_cast<int64_t>((m * 10 + half) >> shift);
    }
  }
  if (tenth == 10) {
    ++whole;
    tenth = 0;
  }
  if (v < 0) out += '-';
  appendInteger(out, whole);
  out += '.';
  out += static_cast<char>('0' + tenth);
}

std::string jsNumber(double v) {
  std::string out;
  appendJsNumber(out, v);
  return out;
}

std::string jsFixed(double v, int digits) {
  if (digits != 1) return generalJsFixed(v, digits);
  std::string out;
  appendJsFixed1(out, v);
  return out;
}

void appendJsonString(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace tressolind
