// Which character set a GEDCOM file is written in, and its text as UTF-8.
// Files come from decades of programs: UTF-8 with or without a byte-order
// mark, UTF-16, ANSEL, Windows and DOS code pages and Mac Roman, not always
// as their header says. The rules here read each as its writer meant.
#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/gedcom_internal.h"
#include "tressolind/gedcom.h"

namespace tressolind {

namespace {

// The upper halves (bytes 0x80..0xFF) of the single-byte sets.
constexpr char16_t kCp1252High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
constexpr char16_t kCp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

namespace gedcom {

char32_t cp1252(unsigned char byte) { return byte < 0x80 ? byte : kCp1252High[byte - 0x80]; }

}  // namespace gedcom

namespace {


enum class Charset { Utf8, Utf16Le, Utf16Be, Ansel, Cp1252, MacRoman, Cp437, Cp850 };

// Length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no
// surrogates, nothing beyond U+10FFFF), or 0.
size_t utf8SequenceAt(std::string_view s, size_t i, char32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t length;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, min = 0x80, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, min = 0x800, cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// Whether the bytes are well-formed UTF-8 holding at least one character
// beyond ASCII: then they are UTF-8, whatever the header claims, because
// text in a legacy set practically never forms such sequences.
bool isEvidentlyUtf8(std::string_view s) {
  bool multibyte = false;
  char32_t cp;
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t n = utf8SequenceAt(s, i, cp);
    if (n == 0) return false;
    multibyte = true;
    i += n;
  }
  return multibyte;
}

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The set named by a CHAR value; spaces, hyphens and underscores and the
// letter case do not matter ("IBM PC", "IBMPC", "ibm-pc").
bool charsetNamed(std::string_view value, Charset& out) {
  std::string name;
  for (char c : value) {
    if (c != ' ' && c != '-' && c != '_' && c != '\t') name.push_back(asciiUpper(c));
  }
  struct Entry {
    std::string_view name;
    Charset charset;
  };
  static constexpr Entry kNames[] = {
      {"UTF8", Charset::Utf8},          {"ASCII", Charset::Utf8},         {"USASCII", Charset::Utf8},
      {"UNICODE", Charset::Utf16Le},    {"UTF16", Charset::Utf16Le},      {"UTF16LE", Charset::Utf16Le},
      {"UTF16BE", Charset::Utf16Be},    {"ANSEL", Charset::Ansel},        {"ANSI", Charset::Cp1252},
      {"WINDOWS", Charset::Cp1252},     {"WINDOWS1252", Charset::Cp1252}, {"CP1252", Charset::Cp1252},
      {"IBMWINDOWS", Charset::Cp1252},  {"ISO88591", Charset::Cp1252},    {"LATIN1", Charset::Cp1252},
      {"MACINTOSH", Charset::MacRoman}, {"MACROMAN", Charset::MacRoman},  {"MAC", Charset::MacRoman},
      {"IBMPC", Charset::Cp437},        {"CP437", Charset::Cp437},        {"IBM437", Charset::Cp437},
      {"DOS", Charset::Cp437},          {"MSDOS", Charset::Cp437},        {"CP850", Charset::Cp850},
      {"IBM850", Charset::Cp850},
  };
  for (const Entry& e : kNames) {
    if (e.name == name) {
      out = e.charset;
      return true;
    }
  }
  return false;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The value of the header's CHAR line ("1 CHAR ANSEL"), looked for in the
// lines before the first record after HEAD; "" when there is none.
std::string_view declaredCharset(std::string_view s) {
  size_t i = 0;
  int lines = 0;
  bool sawRecord = false;
  // The header is short; a file without one is not searched to the end.
  while (i < s.size() && lines < 1000) {
    size_t end = i;
    while (end < s.size() && s[end] != '\r' && s[end] != '\n') ++end;
    std::string_view line = s.substr(i, end - i);
    i = end;
    while (i < s.size() && (s[i] == '\r' || s[i] == '\n')) ++i;
    ++lines;
    size_t k = 0;
    while (k < line.size() && isBlank(line[k])) ++k;
    line.remove_prefix(k);
    if (line.size() >= 2 && line[0] == '0' && isBlank(line[1])) {
      if (sawRecord) break;  // the record after HEAD: the header is over
      sawRecord = true;
      continue;
    }
    if (line.size() < 7 || line[0] != '1' || !isBlank(line[1])) continue;
    line.remove_prefix(2);
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    if (line.substr(0, 4) != "CHAR" || line.size() < 5 || !isBlank(line[4])) continue;
    line.remove_prefix(5);
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
    return line;
  }
  return {};
}

Charset detect(std::string_view bytes, size_t& skip) {
  skip = 0;
  const auto at = [&](size_t k) { return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0x100; };
  if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    skip = 3;
    return Charset::Utf8;
  }
  if (at(0) == 0xFF && at(1) == 0xFE) {
    skip = 2;
    return Charset::Utf16Le;
  }
  if (at(0) == 0xFE && at(1) == 0xFF) {
    skip = 2;
    return Charset::Utf16Be;
  }
  // UTF-16 without a mark: the first character ("0" of "0 HEAD") has a zero
  // byte beside it.
  if (bytes.size() >= 2 && at(0) != 0 && at(1) == 0) return Charset::Utf16Le;
  if (bytes.size() >= 2 && at(0) == 0 && at(1) != 0) return Charset::Utf16Be;
  Charset declared = Charset::Utf8;
  if (!charsetNamed(declaredCharset(bytes), declared)) declared = Charset::Utf8;
  // A header that says UNICODE over bytes without zeros is a single-byte
  // file; one that names a legacy set over UTF-8 text is UTF-8.
  if (declared == Charset::Utf16Le || declared == Charset::Utf16Be) return Charset::Utf8;
  if (declared != Charset::Utf8 && isEvidentlyUtf8(bytes)) return Charset::Utf8;
  return declared;
}

// The length of the run of ASCII bytes at s[i].
size_t asciiRun(std::string_view s, size_t i) {
  size_t j = i;
  while (j < s.size() && static_cast<unsigned char>(s[j]) < 0x80) ++j;
  return j - i;
}

// UTF-8, with each byte that does not belong to a well-formed sequence read
// as Windows-1252 (the usual mistake: a legacy file that says nothing).
std::string decodeUtf8Lenient(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  char32_t cp;
  for (size_t i = 0; i < s.size();) {
    if (const size_t n = asciiRun(s, i)) {
      out.append(s.substr(i, n));
      i += n;
      continue;
    }
    const unsigned char b = static_cast<unsigned char>(s[i]);
    const size_t n = utf8SequenceAt(s, i, cp);
    if (n) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      appendUtf8(out, gedcom::cp1252(b));
      ++i;
    }
  }
  return out;
}

std::string decodeUtf16(std::string_view s, bool bigEndian) {
  std::string out;
  out.reserve(s.size());
  const auto unit = [&](size_t k) -> char16_t {
    const auto lo = static_cast<unsigned char>(s[k + (bigEndian ? 1 : 0)]);
    const auto hi = static_cast<unsigned char>(s[k + (bigEndian ? 0 : 1)]);
    return static_cast<char16_t>(hi << 8 | lo);
  };
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    const char16_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
      const char16_t v = unit(i + 2);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (v - 0xDC00));
        i += 2;
        continue;
      }
    }
    appendUtf8(out, u);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

std::string decodeSingleByte(std::string_view s, const char16_t* high) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (size_t i = 0; i < s.size();) {
    if (const size_t n = asciiRun(s, i)) {
      out.append(s.substr(i, n));
      i += n;
      continue;
    }
    appendUtf8(out, high[static_cast<unsigned char>(s[i]) - 0x80]);
    ++i;
  }
  return out;
}

// ---- Mac Roman mixed with Latin-1 ------------------------------------------------
//
// Files exported by Mac programs that say MACINTOSH sometimes carry letters
// typed or imported in Latin-1 among the Mac Roman ones (Hélène written as
// H, Latin-1 é, l, Mac Roman è). Bytes below 0xA0 are control characters in
// Latin-1, so they are always Mac Roman; for the others, where one reading is
// a letter and the other is not, the letter is meant, and where both are
// letters of different case, the case that fits between its neighbours is.

bool isLetter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7 &&
                                                            c != 0x192 && c != 0x131);
}
bool isUpper(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x152 || c == 0x178;
}
bool isLower(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) || c == 0x153;
}

// Whether the file shows Latin-1 letters: a byte whose Latin-1 reading is a
// small letter right after a small ASCII letter, where the Mac Roman reading
// is no small letter (Mülheim, Görres, Straße).
bool mixesLatin1(std::string_view s) {
  for (size_t i = 1; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0xA0) continue;
    const char prev = s[i - 1];
    if (prev < 'a' || prev > 'z') continue;
    if (isLower(b) && !isLower(kMacRomanHigh[b - 0x80])) return true;
  }
  return false;
}

std::string decodeMacRoman(std::string_view s) {
  if (!mixesLatin1(s)) return decodeSingleByte(s, kMacRomanHigh);
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  char32_t previous = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (const size_t n = asciiRun(s, i); n > 1) {
      out.append(s.substr(i, n - 1));
      i += n - 2;  // the last byte of the run is read below, as `previous`
      continue;
    }
    const auto b = static_cast<unsigned char>(s[i]);
    char32_t c = b;
    if (b >= 0xA0) {
      const char32_t mac = kMacRomanHigh[b - 0x80];
      const char32_t latin = b;
      c = mac;
      if (isLetter(latin) && !isLetter(mac)) {
        c = latin;
      } else if (isLetter(latin) && isLetter(mac) && isUpper(latin) != isUpper(mac)) {
        char32_t next = 0;
        if (i + 1 < s.size()) {
          const auto nb = static_cast<unsigned char>(s[i + 1]);
          next = nb < 0x80 ? nb : kMacRomanHigh[nb - 0x80];
        }
        const bool upper = !isLetter(previous) || (isUpper(previous) && !isLower(next));
        c = upper == isUpper(latin) ? latin : mac;
      }
    } else if (b >= 0x80) {
      c = kMacRomanHigh[b - 0x80];
    }
    appendUtf8(out, c);
    previous = c;
  }
  return out;
}

std::string_view charsetName(Charset c) {
  switch (c) {
    case Charset::Utf8: return "UTF-8";
    case Charset::Utf16Le: return "UTF-16LE";
    case Charset::Utf16Be: return "UTF-16BE";
    case Charset::Ansel: return "ANSEL";
    case Charset::Cp1252: return "CP1252";
    case Charset::MacRoman: return "MACINTOSH";
    case Charset::Cp437: return "CP437";
    case Charset::Cp850: return "CP850";
  }
  return "UTF-8";
}

}  // namespace

std::string gedcomCharset(std::string_view bytes) {
  size_t skip;
  return std::string(charsetName(detect(bytes, skip)));
}

std::string decodeGedcom(std::string_view bytes) {
  size_t skip;
  const Charset charset = detect(bytes, skip);
  const std::string_view body = bytes.substr(skip);
  switch (charset) {
    case Charset::Utf8: return decodeUtf8Lenient(body);
    case Charset::Utf16Le: return decodeUtf16(body, false);
    case Charset::Utf16Be: return decodeUtf16(body, true);
    case Charset::Ansel: return gedcom::decodeAnsel(body);
    case Charset::Cp1252: return decodeSingleByte(body, kCp1252High);
    case Charset::MacRoman: return decodeMacRoman(body);
    case Charset::Cp437: return decodeSingleByte(body, kCp437High);
    case Charset::Cp850: return decodeSingleByte(body, kCp850High);
  }
  return decodeUtf8Lenient(body);
}

}  // namespace tressolind
