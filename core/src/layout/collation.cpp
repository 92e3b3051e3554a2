// The name order used to sort people: an English collation of our own, in
// three strengths. Base letters decide first (accented letters sort with their
// base letter, ß with ss, æ with ae), then accents, then case with lower case
// first. Spaces and punctuation are ignored, so "O'Neill" sorts with "ONeill"
// and "Smith-Jones" with "SmithJones". Latin, Greek and Cyrillic letters are
// known; anything else sorts after them by code point.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tressolind/layout.h"

namespace tressolind {

namespace {

// Accent weights in the usual English order: unaccented first, then acute,
// grave, breve, circumflex, caron, ring, diaeresis, double acute, tilde, dot,
// stroke, cedilla, ogonek, macron.
enum Accent : uint8_t {
  kNone = 0,
  kAcute,
  kGrave,
  kBreve,
  kCircumflex,
  kCaron,
  kRing,
  kDiaeresis,
  kDoubleAcute,
  kTilde,
  kDot,
  kStroke,
  kCedilla,
  kOgonek,
  kMacron,
  kCommaBelow,
  kHook,
  kDiaeresisAcute,
};

// Case weights: lower case first; variant forms (final sigma, ß against ss)
// between lower and upper.
constexpr uint8_t kLower = 0;
constexpr uint8_t kVariant = 1;
constexpr uint8_t kUpper = 2;

// Base letters of each script, in alphabetical order. A letter's primary
// weight is its script's offset plus its place here.
constexpr std::u32string_view kLatin = U"abcdðefghiıjkĸlmnŋopqrstuvwxyzþ";
constexpr std::u32string_view kGreek = U"αβγδεζηθικλμνξοπρστυφχψω";
constexpr std::u32string_view kCyrillic = U"абвгґдђеєжзѕиіјклљмнњопрстћуфхцчџшщъыьэюя";
constexpr uint32_t kDigitBase = 0x100;
constexpr uint32_t kLatinBase = 0x200;
constexpr uint32_t kGreekBase = 0x300;
constexpr uint32_t kCyrillicBase = 0x400;
constexpr uint32_t kOtherBase = 0x1000;

// Accented and special letters: lower case form, upper case form (0 when
// there is none), the base letters it sorts as, and its accent.
struct Special {
  char32_t lower;
  char32_t upper;
  std::u32string_view base;
  Accent accent;
};

constexpr Special kSpecials[] = {
    // Latin-1
    {U'à', U'À', U"a", kGrave}, {U'á', U'Á', U"a", kAcute}, {U'â', U'Â', U"a", kCircumflex},
    {U'ã', U'Ã', U"a", kTilde}, {U'ä', U'Ä', U"a", kDiaeresis}, {U'å', U'Å', U"a", kRing},
    {U'æ', U'Æ', U"ae", kNone}, {U'ç', U'Ç', U"c", kCedilla}, {U'è', U'È', U"e", kGrave},
    {U'é', U'É', U"e", kAcute}, {U'ê', U'Ê', U"e", kCircumflex}, {U'ë', U'Ë', U"e", kDiaeresis},
    {U'ì', U'Ì', U"i", kGrave}, {U'í', U'Í', U"i", kAcute}, {U'î', U'Î', U"i", kCircumflex},
    {U'ï', U'Ï', U"i", kDiaeresis}, {U'ð', U'Ð', U"ð", kNone}, {U'ñ', U'Ñ', U"n", kTilde},
    {U'ò', U'Ò', U"o", kGrave}, {U'ó', U'Ó', U"o", kAcute}, {U'ô', U'Ô', U"o", kCircumflex},
    {U'õ', U'Õ', U"o", kTilde}, {U'ö', U'Ö', U"o", kDiaeresis}, {U'ø', U'Ø', U"o", kStroke},
    {U'ù', U'Ù', U"u", kGrave}, {U'ú', U'Ú', U"u", kAcute}, {U'û', U'Û', U"u", kCircumflex},
    {U'ü', U'Ü', U"u", kDiaeresis}, {U'ý', U'Ý', U"y", kAcute}, {U'þ', U'Þ', U"þ", kNone},
    {U'ÿ', U'Ÿ', U"y", kDiaeresis}, {U'ß', U'ẞ', U"ss", kNone}, {U'ª', 0, U"a", kNone}, {U'º', 0, U"o", kNone},
    // Latin Extended-A
    {U'ā', U'Ā', U"a", kMacron}, {U'ă', U'Ă', U"a", kBreve}, {U'ą', U'Ą', U"a", kOgonek},
    {U'ć', U'Ć', U"c", kAcute}, {U'ĉ', U'Ĉ', U"c", kCircumflex}, {U'ċ', U'Ċ', U"c", kDot},
    {U'č', U'Č', U"c", kCaron}, {U'ď', U'Ď', U"d", kCaron}, {U'đ', U'Đ', U"d", kStroke},
    {U'ē', U'Ē', U"e", kMacron}, {U'ĕ', U'Ĕ', U"e", kBreve}, {U'ė', U'Ė', U"e", kDot},
    {U'ę', U'Ę', U"e", kOgonek}, {U'ě', U'Ě', U"e", kCaron}, {U'ĝ', U'Ĝ', U"g", kCircumflex},
    {U'ğ', U'Ğ', U"g", kBreve}, {U'ġ', U'Ġ', U"g", kDot}, {U'ģ', U'Ģ', U"g", kCedilla},
    {U'ĥ', U'Ĥ', U"h", kCircumflex}, {U'ħ', U'Ħ', U"h", kStroke}, {U'ĩ', U'Ĩ', U"i", kTilde},
    {U'ī', U'Ī', U"i", kMacron}, {U'ĭ', U'Ĭ', U"i", kBreve}, {U'į', U'Į', U"i", kOgonek},
    {0, U'İ', U"i", kDot}, {U'ı', 0, U"ı", kNone}, {U'ĳ', U'Ĳ', U"ij", kNone},
    {U'ĵ', U'Ĵ', U"j", kCircumflex}, {U'ķ', U'Ķ', U"k", kCedilla}, {U'ĸ', 0, U"ĸ", kNone},
    {U'ĺ', U'Ĺ', U"l", kAcute}, {U'ļ', U'Ļ', U"l", kCedilla}, {U'ľ', U'Ľ', U"l", kCaron},
    {U'ŀ', U'Ŀ', U"l", kDot}, {U'ł', U'Ł', U"l", kStroke}, {U'ń', U'Ń', U"n", kAcute},
    {U'ņ', U'Ņ', U"n", kCedilla}, {U'ň', U'Ň', U"n", kCaron}, {U'ŉ', 0, U"n", kNone},
    {U'ŋ', U'Ŋ', U"ŋ", kNone}, {U'ō', U'Ō', U"o", kMacron}, {U'ŏ', U'Ŏ', U"o", kBreve},
    {U'ő', U'Ő', U"o", kDoubleAcute}, {U'œ', U'Œ', U"oe", kNone}, {U'ŕ', U'Ŕ', U"r", kAcute},
    {U'ŗ', U'Ŗ', U"r", kCedilla}, {U'ř', U'Ř', U"r", kCaron}, {U'ś', U'Ś', U"s", kAcute},
    {U'ŝ', U'Ŝ', U"s", kCircumflex}, {U'ş', U'Ş', U"s", kCedilla}, {U'š', U'Š', U"s", kCaron},
    {U'ţ', U'Ţ', U"t", kCedilla}, {U'ť', U'Ť', U"t", kCaron}, {U'ŧ', U'Ŧ', U"t", kStroke},
    {U'ũ', U'Ũ', U"u", kTilde}, {U'ū', U'Ū', U"u", kMacron}, {U'ŭ', U'Ŭ', U"u", kBreve},
    {U'ů', U'Ů', U"u", kRing}, {U'ű', U'Ű', U"u", kDoubleAcute}, {U'ų', U'Ų', U"u", kOgonek},
    {U'ŵ', U'Ŵ', U"w", kCircumflex}, {U'ŷ', U'Ŷ', U"y", kCircumflex}, {U'ź', U'Ź', U"z", kAcute},
    {U'ż', U'Ż', U"z", kDot}, {U'ž', U'Ž', U"z", kCaron}, {U'ſ', 0, U"s", kNone},
    // Latin Extended-B and Additional letters common in names
    {U'ș', U'Ș', U"s", kCommaBelow}, {U'ț', U'Ț', U"t", kCommaBelow}, {U'ơ', U'Ơ', U"o", kHook},
    {U'ư', U'Ư', U"u", kHook}, {U'ǎ', U'Ǎ', U"a", kCaron}, {U'ǐ', U'Ǐ', U"i", kCaron},
    {U'ǒ', U'Ǒ', U"o", kCaron}, {U'ǔ', U'Ǔ', U"u", kCaron}, {U'ǧ', U'Ǧ', U"g", kCaron},
    {U'ǩ', U'Ǩ', U"k", kCaron}, {U'ǫ', U'Ǫ', U"o", kOgonek}, {U'ǵ', U'Ǵ', U"g", kAcute},
    {U'ǹ', U'Ǹ', U"n", kGrave}, {U'ǽ', U'Ǽ', U"ae", kAcute}, {U'ǿ', U'Ǿ', U"o", kStroke},
    {U'ạ', U'Ạ', U"a", kDot}, {U'ẹ', U'Ẹ', U"e", kDot}, {U'ẽ', U'Ẽ', U"e", kTilde},
    {U'ị', U'Ị', U"i", kDot}, {U'ọ', U'Ọ', U"o", kDot}, {U'ụ', U'Ụ', U"u", kDot},
    {U'ỳ', U'Ỳ', U"y", kGrave}, {U'ỹ', U'Ỹ', U"y", kTilde}, {U'ẁ', U'Ẁ', U"w", kGrave},
    {U'ẃ', U'Ẃ', U"w", kAcute}, {U'ẅ', U'Ẅ', U"w", kDiaeresis},
    // Greek
    {U'ά', U'Ά', U"α", kAcute}, {U'έ', U'Έ', U"ε", kAcute}, {U'ή', U'Ή', U"η", kAcute},
    {U'ί', U'Ί', U"ι", kAcute}, {U'ό', U'Ό', U"ο", kAcute}, {U'ύ', U'Ύ', U"υ", kAcute},
    {U'ώ', U'Ώ', U"ω", kAcute}, {U'ϊ', U'Ϊ', U"ι", kDiaeresis}, {U'ϋ', U'Ϋ', U"υ", kDiaeresis},
    {U'ΐ', 0, U"ι", kDiaeresisAcute}, {U'ΰ', 0, U"υ", kDiaeresisAcute},
    // Cyrillic
    {U'й', U'Й', U"и", kBreve}, {U'ё', U'Ё', U"е", kDiaeresis}, {U'ѐ', U'Ѐ', U"е", kGrave},
    {U'ѓ', U'Ѓ', U"г", kAcute}, {U'ї', U'Ї', U"і", kDiaeresis}, {U'ќ', U'Ќ', U"к", kAcute},
    {U'ѝ', U'Ѝ', U"и", kGrave}, {U'ў', U'Ў', U"у", kBreve},
};

struct Element {
  uint32_t primary;
  uint8_t secondary;
  uint8_t tertiary;
};

struct Entry {
  std::u32string_view base;  // empty: a base letter itself
  uint32_t primary = 0;      // for base letters
  Accent accent = kNone;
  uint8_t tertiary = kLower;
};

using Table = std::unordered_map<char32_t, Entry>;

void addScript(Table& table, std::u32string_view letters, uint32_t base) {
  for (size_t k = 0; k < letters.size(); ++k) {
    Entry e;
    e.primary = base + static_cast<uint32_t>(k);
    table[letters[k]] = e;
  }
}

const Table& table() {
  static const Table built = [] {
    Table t;
    addScript(t, kLatin, kLatinBase);
    addScript(t, kGreek, kGreekBase);
    addScript(t, kCyrillic, kCyrillicBase);
    // Upper case of the plain letters of each script.
    for (char32_t c = U'A'; c <= U'Z'; ++c) {
      Entry e = t[c + 32];
      e.tertiary = kUpper;
      t[c] = e;
    }
    for (char32_t c = 0x391; c <= 0x3A9; ++c) {
      if (c == 0x3A2) continue;  // unassigned
      Entry e = t[c + 32];
      e.tertiary = kUpper;
      t[c] = e;
    }
    for (char32_t c = 0x410; c <= 0x42F; ++c) {
      Entry e = t[c + 32];
      e.tertiary = kUpper;
      t[c] = e;
    }
    const std::pair<char32_t, char32_t> cyrillicPairs[] = {{U'ґ', U'Ґ'}, {U'ђ', U'Ђ'}, {U'є', U'Є'}, {U'ѕ', U'Ѕ'},
                                                            {U'і', U'І'}, {U'ј', U'Ј'}, {U'љ', U'Љ'}, {U'њ', U'Њ'},
                                                            {U'ћ', U'Ћ'}, {U'џ', U'Џ'}};
    for (const auto& [lower, upper] : cyrillicPairs) {
      Entry e = t[lower];
      e.tertiary = kUpper;
      t[upper] = e;
    }
    // Final sigma is a variant of sigma.
    Entry sigma = t[U'σ'];
    sigma.tertiary = kVariant;
    t[U'ς'] = sigma;
    for (const Special& s : kSpecials) {
      // Letters that are also plain base letters (ð, þ, ı, ĸ, ŋ) keep their
      // own primary weight.
      const bool own = s.lower != 0 && s.base.size() == 1 && s.base[0] == s.lower;
      Entry e;
      if (own) {
        e = t[s.lower];
      } else {
        e.base = s.base;
        e.accent = s.accent;
        e.tertiary = kLower;
      }
      if (s.lower) t[s.lower] = e;
      if (s.upper) {
        e.tertiary = kUpper;
        t[s.upper] = e;
      }
    }
    return t;
  }();
  return built;
}

// Accent of a combining mark (decomposed input), or kNone.
Accent combiningAccent(char32_t c) {
  switch (c) {
    case 0x300: return kGrave;
    case 0x301: return kAcute;
    case 0x302: return kCircumflex;
    case 0x303: return kTilde;
    case 0x304: return kMacron;
    case 0x306: return kBreve;
    case 0x307: return kDot;
    case 0x308: return kDiaeresis;
    case 0x30A: return kRing;
    case 0x30B: return kDoubleAcute;
    case 0x30C: return kCaron;
    case 0x31B: return kHook;
    case 0x323: return kDot;
    case 0x326: return kCommaBelow;
    case 0x327: return kCedilla;
    case 0x328: return kOgonek;
    case 0x338: return kStroke;
    default: return kHook;
  }
}

bool isCombining(char32_t c) { return c >= 0x300 && c <= 0x36F; }

// Characters that carry no weight: spaces, punctuation and symbols.
bool isIgnorable(char32_t c) {
  if (c < 0x80) return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
  if (c >= 0x80 && c <= 0xBF) return c != 0xAA && c != 0xBA;  // controls, NBSP, Latin-1 punctuation
  if (c == 0xD7 || c == 0xF7) return true;                    // × ÷
  if (c >= 0x2000 && c <= 0x206F) return true;                // general punctuation
  if (c == 0x3000 || c == 0xFEFF) return true;
  if (c >= 0x2E00 && c <= 0x2E7F) return true;                // supplemental punctuation
  return c == 0x37E || c == 0x387 || c == 0x55A || c == 0x55F;
}

char32_t nextCodePoint(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t cp;
  if (c < 0x80) {
    cp = c;
  } else if ((c & 0xE0) == 0xC0) {
    cp = c & 0x1F;
    extra = 1;
  } else if ((c & 0xF0) == 0xE0) {
    cp = c & 0x0F;
    extra = 2;
  } else if ((c & 0xF8) == 0xF0) {
    cp = c & 0x07;
    extra = 3;
  } else {
    ++i;
    return 0xFFFD;
  }
  ++i;
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    ++i;
  }
  return cp;
}

std::vector<Element> collationKey(std::string_view text) {
  const Table& t = table();
  std::vector<Element> key;
  size_t i = 0;
  while (i < text.size()) {
    const char32_t c = nextCodePoint(text, i);
    if (isCombining(c)) {
      // A decomposed accent belongs to the letter before it.
      if (!key.empty() && key.back().secondary == kNone) key.back().secondary = combiningAccent(c);
      continue;
    }
    if (isIgnorable(c)) continue;
    if (c >= '0' && c <= '9') {
      key.push_back({kDigitBase + static_cast<uint32_t>(c - '0'), kNone, kLower});
      continue;
    }
    const auto found = t.find(c);
    if (found == t.end()) {
      key.push_back({kOtherBase + static_cast<uint32_t>(c), kNone, kLower});
      continue;
    }
    const Entry& e = found->second;
    if (e.base.empty()) {
      key.push_back({e.primary, kNone, e.tertiary});
      continue;
    }
    for (size_t k = 0; k < e.base.size(); ++k) {
      const Entry& b = t.at(e.base[k]);
      // ß against ss, æ against ae: equal letters, told apart like case.
      const uint8_t accent = k == 0 ? static_cast<uint8_t>(e.accent) : static_cast<uint8_t>(kNone);
      key.push_back({b.primary, accent, k == 0 ? e.tertiary : kVariant});
    }
  }
  return key;
}

template <typename Get>
int compareLevel(const std::vector<Element>& a, const std::vector<Element>& b, Get get) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t k = 0; k < n; ++k) {
    const uint32_t x = get(a[k]);
    const uint32_t y = get(b[k]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

}  // namespace

int compareNames(std::string_view first, std::string_view second) {
  if (first == second) return 0;
  if (first.empty()) return 1;
  if (second.empty()) return -1;
  const std::vector<Element> a = collationKey(first);
  const std::vector<Element> b = collationKey(second);
  if (int c = compareLevel(a, b, [](const Element& e) { return e.primary; })) return c;
  if (int c = compareLevel(a, b, [](const Element& e) { return static_cast<uint32_t>(e.secondary); })) return c;
  return compareLevel(a, b, [](const Element& e) { return static_cast<uint32_t>(e.tertiary); });
}

std::string nameSortKey(std::string_view text) {
  // An empty name sorts after every other: no other key starts with 0xFF.
  if (text.empty()) return std::string(1, '\xFF');
  const std::vector<Element> key = collationKey(text);
  std::string out;
  out.reserve(key.size() * 5 + 4);
  // Each level is its weights plus one, then a zero that ends the level, so a
  // shorter sequence sorts before any sequence it begins, as in compareLevel.
  for (const Element& e : key) {
    const uint32_t w = e.primary + 1;  // at most 0x111000: three bytes
    out.push_back(static_cast<char>(w >> 16));
    out.push_back(static_cast<char>((w >> 8) & 0xFF));
    out.push_back(static_cast<char>(w & 0xFF));
  }
  out.append(3, '\0');
  for (const Element& e : key) out.push_back(static_cast<char>(e.secondary + 1));
  out.push_back('\0');
  for (const Element& e : key) out.push_back(static_cast<char>(e.tertiary + 1));
  return out;
}

}  // namespace tressolind
