// The Problem Spotter: what is implausible in a document. Dates that cannot
// be read, deaths before births, people too old to be alive, parents too
// young or too old or already dead at a birth, siblings born too close
// together, twins born on different days, inconsistent pedigree links, and
// parents or children drawn on the wrong side of their family's line.
//
// A pure function of the document and of today's date: it changes nothing,
// and the caller passes today so that results do not depend on the clock.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"

namespace tressolind {

struct Problem {
  std::string id;        // the individual, family or twin concerned
  std::string category;  // "data", or "display" for a person on the wrong side of a family line
  std::string message;
  bool operator==(const Problem&) const = default;
};

// Every problem of the document: individuals first, then families, then
// twins, each in document order. `today` is a date key, YYYYMMDD (or
// YYYY-MM-DD); the editor passes the local date.
std::vector<Problem> findProblems(const GenoDocument& doc, std::string_view today);

// The problems as a JSON array of {"id", "category", "message"} objects.
std::string problemsJson(const std::vector<Problem>& problems);

// The day a date text stands for, counted from 1970-01-01: its year, month
// and day, with the 15th for a date of only a month and year and 1 July for
// a bare year. Nothing when the text holds no year. `exact` tells whether
// both month and day were given.
std::optional<long long> dayNumber(std::string_view date, bool* exact = nullptr);

}  // namespace tressolind
