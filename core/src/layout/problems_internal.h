// Shared by the Problem Spotter's files: problems.cpp (the checks) and
// problems_dates.cpp (reading dates, ages and positions the way the checks
// count them), and the table of IDs the checks look things up in.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/id_index.h"

namespace tressolind::problems {

// The day of an eight-digit date key (YYYYMMDD) counted from 1970-01-01,
// with 1 July for a key of only a year and the 15th for a key without a day;
// months and days beyond their range roll over into the next. Nothing for a
// key that is not eight characters. `exact` (when given) tells whether both
// month and day were known.
std::optional<long long> keyDay(std::string_view key, bool* exact);
// dayNumber of a trimmed date text.
std::optional<long long> quickDayNumber(std::string_view text, bool* exact);
// Whether a month abbreviation (jan .. dec, any case) starts a word of the text.
bool namesMonth(std::string_view text);
// The text without leading and trailing whitespace (JavaScript's trim).
std::string_view trimView(std::string_view s);
// The y of an "x,y" position text, as parsePoint reads it.
double positionY(std::string_view text);
// Whole years in n days, as the messages count them ("42 years").
std::string ageText(long long days);

constexpr int kNone = -1;

// Whether a name read from the tree is the given literal. The length is
// known when compiling, so the comparison is a few instructions instead of a
// call to memcmp for every tag and attribute name the checks look at.
template <size_t N>
inline bool named(std::string_view s, const char (&literal)[N]) {
  return s.size() == N - 1 && std::memcmp(s.data(), literal, N - 1) == 0;
}

}  // namespace tressolind::problems
