// Catalogues of the symbol drawing, each defined once: the notations with their
// titles, the stroke widths and the age font by size code. The renderer, the
// legends, the menus and the panels all read them from here.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tressolind {

struct NotationInfo {
  std::string_view key;    // mcgoldrick, nsgc, genopro
  std::string_view title;  // shown in the View menu and in exports
};
// The three symbol notations in menu order.
std::span<const NotationInfo> notations();
// The notation key for a stored or requested value; anything unknown or empty
// is McGoldrick.
std::string_view resolveNotation(std::string_view value);
// Title of a notation key (the McGoldrick title for an unknown key).
std::string_view notationTitle(std::string_view key);

// Symbol outline width in the GenoPro notation, by size code (0..15; codes
// outside that range use the nearest end of the table).
double genoproStrokeWidth(int sizeCode);
// Symbol outline width for a size code in a notation: the GenoPro table, or in
// the other notations an eighth of the half-size but at least 1.
double strokeWidthFor(int sizeCode, std::string_view notation);

// The size code whose font writes the age inside a symbol of this size code.
int ageFontCode(int sizeCode);
// Font size of the age written inside a symbol of this size code.
int ageFontSize(int sizeCode);

}  // namespace tressolind
