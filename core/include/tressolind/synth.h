// Synthetic documents of any size for the command-line tool, benchmarks and
// tests: several generations of couples (with remarriages), children, twins,
// adoptions, hyperlink copies on a second GenoMap, emotional and social
// relationships and labels, laid out in rows by generation and written in
// GenoPro's own style (CRLF line ends, two-space indentation kept as
// whitespace text in the tree).
#pragma once

#include <cstdint>

#include "tressolind/document.h"

namespace tressolind {

// A document with exactly `people` people (individuals that are not hyperlink
// copies). The same count and seed always give the same document.
GenoDocument synthesizeDocument(int people, uint32_t seed = 1);

}  // namespace tressolind
