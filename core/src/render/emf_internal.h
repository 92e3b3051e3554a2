// Pieces of the metafile export shared between its files.
#pragma once

#include <cstddef>
#include <string_view>

namespace tressolind {

// The SVG number that starts at `i` (an optional minus sign, digits with an
// optional decimal point or a leading point, an optional exponent). Returns
// the index after it, or `i` when no number starts there.
size_t scanSvgNumber(std::string_view s, size_t i, double& value);

}  // namespace tressolind
