// Date texts are stored exactly as typed or imported; these helpers read a
// sortable year-month-day key and a display year out of them.
#include <cstdio>
#include <ctime>
#include <string>

#include "tressolind/document.h"
#include "tressolind/jsformat.h"

namespace tressolind {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Word characters as regular expressions see them (ASCII letters, digits, _).
bool isWordChar(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The last run of word characters that is exactly three or four digits: a
// stand-alone year such as "1950" in "ABT 1950", but not in "19501" or "x1950".
std::string_view lastStandaloneYear(std::string_view text) {
  std::string_view found;
  size_t i = 0;
  while (i < text.size()) {
    if (!isWordChar(text[i])) {
      ++i;
      continue;
    }
    size_t start = i;
    bool allDigits = true;
    while (i < text.size() && isWordChar(text[i])) {
      allDigits = allDigits && isDigit(text[i]);
      ++i;
    }
    size_t len = i - start;
    if (allDigits && (len == 3 || len == 4)) found = text.substr(start, len);
  }
  return found;
}

void appendPadded(std::string& out, std::string_view digits, size_t width) {
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out.append(digits);
}

std::string makeKey(std::string_view year, std::string_view month, std::string_view day) {
  std::string key;
  key.reserve(8);
  appendPadded(key, year, 4);
  appendPadded(key, month, 2);
  appendPadded(key, day, 2);
  return key;
}

// Length of a run of digits starting at i.
size_t digitRun(std::string_view s, size_t i) {
  size_t n = 0;
  while (i + n < s.size() && isDigit(s[i + n])) ++n;
  return n;
}

// "yyyy-m-d" with a 3- or 4-digit year and 1- or 2-digit month and day.
bool isoParts(std::string_view s, std::string_view& y, std::string_view& m, std::string_view& d) {
  size_t yn = digitRun(s, 0);
  if (yn < 3 || yn > 4 || yn >= s.size() || s[yn] != '-') return false;
  size_t ms = yn + 1;
  size_t mn = digitRun(s, ms);
  if (mn < 1 || mn > 2 || ms + mn >= s.size() || s[ms + mn] != '-') return false;
  size_t ds = ms + mn + 1;
  size_t dn = digitRun(s, ds);
  if (dn < 1 || dn > 2 || ds + dn != s.size()) return false;
  y = s.substr(0, yn);
  m = s.substr(ms, mn);
  d = s.substr(ds, dn);
  return true;
}

int monthOf(std::string_view text) {
  // Only ASCII letters can spell a month abbreviation, so ASCII lowering is
  // exact here.
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  static constexpr const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};
  for (int m = 0; m < 12; ++m) {
    if (lower.find(kMonths[m]) != std::string::npos) return m + 1;
  }
  return 0;
}

int toInt(std::string_view digits) {
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

std::string dateSortKey(std::string_view date) {
  const std::string text = trim(date);
  if (text.empty()) return {};
  std::string_view y, m, d;
  if (isoParts(text, y, m, d)) return makeKey(y, m, d);
  std::string_view year = lastStandaloneYear(text);
  if (year.empty()) return {};
  int month = monthOf(text);
  std::string_view day;
  size_t dn = digitRun(text, 0);
  if ((dn == 1 || dn == 2) && jsSpaceAt(text, dn) > 0) day = std::string_view(text).substr(0, dn);
  std::string monthText = month ? std::to_string(month) : std::string();
  return makeKey(year, monthText, day);
}

std::string yearOf(std::string_view date) { return std::string(lastStandaloneYear(date)); }

std::string ageBetween(std::string_view birth, std::string_view death, bool deceased,
                       std::string_view today) {
  const std::string birthKey = dateSortKey(birth);
  if (birthKey.size() != 8) return {};
  std::string endKey;
  if (!death.empty()) {
    endKey = dateSortKey(death);
  } else if (!deceased) {
    endKey = std::string(today);
  }
  if (endKey.size() != 8 || digitRun(endKey, 0) != 8) return {};
  int age = toInt(std::string_view(endKey).substr(0, 4)) - toInt(std::string_view(birthKey).substr(0, 4));
  std::string_view birthDay = std::string_view(birthKey).substr(4);
  std::string_view endDay = std::string_view(endKey).substr(4);
  if (birthDay != "0000" && endDay != "0000" && endDay < birthDay) --age;
  if (age < 0 || age >= 150) return {};
  return std::to_string(age);
}

std::string todayKey() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
  return buf;
}

}  // namespace tressolind
