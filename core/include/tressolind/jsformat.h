// Text and numbers exactly as the browser would produce them, so that the
// drawing and every export are the same natively, in WebAssembly and in the
// page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tressolind {

// Number.prototype.toString: shortest round-trip form, no "-0", exponent
// form only outside 1e-6 .. 1e21; NaN and Infinity as JavaScript writes them.
std::string jsNumber(double v);
// Number.prototype.toFixed(digits), rounding ties away from zero on the exact
// binary value, as JavaScript does.
std::string jsFixed(double v, int digits);
// The same texts appended to `out` (no temporary string).
void appendJsNumber(std::string& out, double v);
void appendJsFixed1(std::string& out, double v);  // toFixed(1)
// Math.round: halves towards positive infinity.
double jsRound(double v);

// Lengths and slices counted in UTF-16 code units, as the browser counts
// "characters". Invalid UTF-8 counts as U+FFFD.
size_t utf16Length(std::string_view utf8);
// The first `units` UTF-16 code units of the text, as UTF-8 (a surrogate pair
// cut in half is dropped).
std::string utf16Prefix(std::string_view utf8, size_t units);
std::u16string toUtf16(std::string_view utf8);
std::string fromUtf16(std::u16string_view utf16);

// A JSON string literal of UTF-8 text as JSON.stringify writes it: quotes,
// backslashes and control characters escaped (short forms where JSON has
// them), everything else as it is.
void appendJsonString(std::string& out, std::string_view text);

// Decodes bytes as UTF-8 the way TextDecoder does: a leading byte-order mark is
// dropped and each invalid sequence becomes U+FFFD.
std::string decodeUtf8(std::string_view bytes);
// The same text as decodeUtf8, as a view of `bytes` when nothing but a leading
// byte-order mark needs to go (no copy), else of `repaired`, which it fills.
std::string_view utf8Text(std::string_view bytes, std::string& repaired);

// JavaScript's toLowerCase/toUpperCase for the letters documents use (full
// Unicode simple case mapping for Latin, Greek and Cyrillic).
std::string jsLower(std::string_view utf8);
std::string jsUpper(std::string_view utf8);

// Byte length of the whitespace character (JavaScript's \s: ASCII
// whitespace, NBSP, BOM and the Unicode spaces and separators) that starts at
// utf8[i], or 0 when there is none.
size_t jsSpaceAt(std::string_view utf8, size_t i);

}  // namespace tressolind
