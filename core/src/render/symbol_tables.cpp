/*
 * Resolves notation keys to their table entries and maps a size code to a stroke width and an
 * age-label font size. Unknown notation keys fall back to the first entry, and size codes are
 * clamped before indexing the 16-entry tables.
 */
#include "tressolind/symbol_tables.h"

#include <algorithm>
#include <array>

#include "tressolind/document.h"
#include "tressolind/text_metrics.h"

namespace tressolind {

namespace {

constexpr std::array<NotationInfo, 3> kNotations{{
    {"mcgoldrick", "McGoldrick / MFI 2023 genogram"},
    {"nsgc", "NSGC medical pedigree (2022, corrected 2025)"},
    {"genopro", "GenoPro compatibility"},
}};

constexpr std::array<double, 16> kGenoproStroke{1, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 6, 7, 8, 8};
constexpr std::array<int, 16> kAgeFontCode{0, 3, 3, 3, 3, 3, 5, 5, 7, 7, 9, 9, 11, 12, 13, 13};

// Keeps any size code a valid table index: 20 becomes 15 and -3 becomes 0.
int clampCode(int code) { return std::clamp(code, 0, 15); }

}  // namespace

std::span<const NotationInfo> notations() { return kNotations; }

// The returned view points into the static table, so it stays valid after the argument's storage
// is gone.
std::string_view resolveNotation(std::string_view value) {
  for (const auto& n : kNotations)
    if (n.key == value) return n.key;
  return kNotations[0].key;
}

std::string_view notationTitle(std::string_view key) {
  for (const auto& n : kNotations)
    if (n.key == key) return n.title;
  return kNotations[0].title;
}

double genoproStrokeWidth(int sizeCode) { return kGenoproStroke[static_cast<size_t>(clampCode(sizeCode))]; }

double strokeWidthFor(int sizeCode, std::string_view notation) {
  if (notation == "genopro") return genoproStrokeWidth(sizeCode);
  // If halfSize gives 24, the width is 3; below 8 it floors at 1.
  return std::max(1.0, halfSize(sizeCode) / 8.0);
}

int ageFontCode(int sizeCode) { return kAgeFontCode[static_cast<size_t>(clampCode(sizeCode))]; }

// Size code 6 picks age code 5, which fontSizeFor turns into 8.
int ageFontSize(int sizeCode) { return fontSizeFor(ageFontCode(sizeCode)); }

}  // namespace tressolind
