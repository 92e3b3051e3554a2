// Shared by the GEDCOM files: gedcom_charset.cpp (which set a file is in and
// the single-byte and UTF decoders), gedcom_ansel.cpp (ANSEL with its
// diacritics), gedcom_parse.cpp (lines and records), gedcom_import.cpp and
// gedcom_export.cpp.
#pragma once

#include <string>
#include <string_view>

#include "tressolind/xml.h"  // appendUtf8

namespace tressolind::gedcom {


// The Windows-1252 reading of a byte (bytes the code page leaves undefined
// read as the control character of the same number, as browsers do).
char32_t cp1252(unsigned char byte);

// ANSEL text as UTF-8: each run of diacritics, which ANSEL writes before its
// letter, follows the letter, composed with it where Unicode has the accented
// letter.
std::string decodeAnsel(std::string_view bytes);

}  // namespace tressolind::gedcom
