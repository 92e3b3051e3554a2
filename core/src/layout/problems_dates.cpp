// Dates, ages and positions as the Problem Spotter counts them: the day a
// date text stands for, the years of an age, the height of a position.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "layout/problems_internal.h"
#include "tressolind/document.h"
#include "tressolind/jsformat.h"
#include "tressolind/problems.h"

namespace tressolind {

namespace problems {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian calendar).
long long daysFromCivil(long long y, long long m, long long d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

long long digitsValue(std::string_view digits) {
  long long v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool allDigits(std::string_view s) {
  for (char c : s) {
    if (!isDigit(c)) return false;
  }
  return true;
}

int monthNumber(std::string_view word) {
  static constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
  if (word.size() != 3) return 0;
  char lower[3];
  for (size_t k = 0; k < 3; ++k) {
    const char c = word[k];
    lower[k] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  for (int m = 0; m < 12; ++m) {
    if (kMonths[m] == std::string_view(lower, 3)) return m + 1;
  }
  return 0;
}

}  // namespace

// The day of an eight-digit key; months and days beyond their range roll
// over into the next, as the calendar arithmetic of a browser does.
std::optional<long long> keyDay(std::string_view key, bool* exact) {
  if (key.size() != 8) return std::nullopt;
  long long y = digitsValue(key.substr(0, 4));
  long long m = digitsValue(key.substr(4, 2));
  long long d = digitsValue(key.substr(6, 2));
  if (exact) *exact = m != 0 && d != 0;
  if (d == 0) d = m != 0 ? 15 : 1;
  if (m == 0) m = 7;
  y += (m - 1) / 12;
  m = (m - 1) % 12 + 1;
  return daysFromCivil(y, m, 1) + d - 1;
}

// Whether a month abbreviation (jan .. dec, any case) starts a word of the text.
bool namesMonth(std::string_view text) {
  for (size_t i = 0; i + 3 <= text.size(); ++i) {
    if ((i == 0 || !isWordChar(text[i - 1])) && monthNumber(text.substr(i, 3))) return true;
  }
  return false;
}

std::string_view trimView(std::string_view s) {
  size_t begin = 0;
  while (size_t n = jsSpaceAt(s, begin)) begin += n;
  size_t end = s.size();
  while (end > begin) {
    size_t n = 0;
    for (size_t k = 1; k <= 3 && k <= end - begin; ++k) {
      if (jsSpaceAt(s, end - k) == k) {
        n = k;
        break;
      }
    }
    if (!n) break;
    end -= n;
  }
  return s.substr(begin, end - begin);
}

// dayNumber of a trimmed date text. The forms dates are nearly always
// written in (1950, 1950-03-07, 7 MAR 1950, MAR 1950) are read here
// directly, as dateSortKey reads them; anything else goes through it.
std::optional<long long> quickDayNumber(std::string_view text, bool* exact) {
  if (exact) *exact = false;
  if (text.empty()) return std::nullopt;
  char key[8];
  const auto put = [&](size_t at, std::string_view digits, size_t width) {
    for (size_t k = 0; k < width; ++k) {
      key[at + k] = k + digits.size() < width ? '0' : digits[k + digits.size() - width];
    }
  };
  const auto keyOf = [&](std::string_view year, std::string_view month, std::string_view day) {
    put(0, year, 4);
    put(4, month, 2);
    put(6, day, 2);
    return keyDay(std::string_view(key, 8), exact);
  };
  if (text.size() == 4 && allDigits(text)) return keyOf(text, "", "");
  if (text.size() == 10 && text[4] == '-' && text[7] == '-' && allDigits(text.substr(0, 4)) &&
      allDigits(text.substr(5, 2)) && allDigits(text.substr(8, 2))) {
    return keyOf(text.substr(0, 4), text.substr(5, 2), text.substr(8, 2));
  }
  // [D or DD, space] MON, space, YYYY
  size_t i = 0;
  std::string_view day;
  if (text.size() > 2 && isDigit(text[0]) && (text[1] == ' ' || (isDigit(text[1]) && text[2] == ' '))) {
    day = text.substr(0, text[1] == ' ' ? 1 : 2);
    i = day.size() + 1;
  }
  if (text.size() == i + 8 && text[i + 3] == ' ' && allDigits(text.substr(i + 4))) {
    const int month = monthNumber(text.substr(i, 3));
    if (month) {
      const char digits[2] = {static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10)};
      return keyOf(text.substr(i + 4), std::string_view(digits, 2), day);
    }
    // Another word of three letters (ABT, BEF, AFT, EST, CAL ...) names no
    // month, and the year is the last word.
    if (isLetter(text[i]) && isLetter(text[i + 1]) && isLetter(text[i + 2])) return keyOf(text.substr(i + 4), "", day);
  }
  return keyDay(dateSortKey(text), exact);
}

// The y of an "x,y" position text, as parsePoint reads it; short numbers,
// which all real positions are, without its detour through strtod.
double positionY(std::string_view text) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return 0;
  std::string_view y = text.substr(comma + 1);
  y = y.substr(0, y.find(','));
  size_t i = 0;
  while (size_t n = jsSpaceAt(y, i)) i += n;
  bool negative = false;
  if (i < y.size() && (y[i] == '-' || y[i] == '+')) negative = y[i++] == '-';
  const size_t start = i;
  double v = 0;
  while (i < y.size() && isDigit(y[i])) v = v * 10 + (y[i++] - '0');
  if (i - start > 15) return parsePoint(text).y;
  return (negative ? -v : v) + 0.0;
}

// Whole years in n days, as the messages count them.
std::string ageText(long long days) {
  return std::to_string(static_cast<long long>(std::floor((static_cast<double>(days) + 1) / 365.25))) + " years";
}

}  // namespace problems

std::optional<long long> dayNumber(std::string_view date, bool* exact) {
  return problems::quickDayNumber(problems::trimView(date), exact);
}

}  // namespace tressolind
