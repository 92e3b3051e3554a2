// The editor's own clipboard: a piece of family structure (people, the
// couples among them, their parent-child links and their emotional
// relationships) held as text, and the JSON form of an element that text is
// written in.
//
// The clipboard text comes back from the page, so it is read as outside
// input: anything that is not exactly what copySelection writes is refused
// with an Error before the document is touched.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/xml.h"

namespace tressolind {

// ---- The JSON form of an element ---------------------------------------------
// {"tag": "...", "attrs": {"name": "value", ...}, "kids": ["text", {...}, ...]}

// Deepest element nesting the reader accepts; a clipboard of real people is
// a handful of levels deep.
inline constexpr size_t kMaxElementJsonDepth = 256;

// Writes the element as JSON (attributes in order, text children as strings,
// no whitespace). Walks without recursion.
std::string elementToJson(const XmlElement& element);
// Reads an element written in JSON form. Refuses (Error) anything else:
// malformed JSON, other keys or value types, a missing key, a tag or attribute
// name that is not an XML name, nesting deeper than kMaxElementJsonDepth, or a
// text longer than kMaxDocumentBytes. Linear in the text, without recursion.
std::unique_ptr<XmlElement> elementFromJson(std::string_view text);

// ---- Copy and paste --------------------------------------------------------------

// What the user reads when the clipboard text cannot be pasted.
inline constexpr const char* kClipboardUnusable = "The clipboard holds nothing that can be pasted.";

// The clipboard text for a selection: the selected individuals and families,
// every family with a selected parent and at least two selected members, and
// the pedigree links and emotional relationships with both ends among them.
std::string copySelection(const GenoDocument& doc, const std::vector<std::string>& ids);

// Pastes the clipboard into the document: fresh consecutive IDs, links and
// relationships rewired to them, positions shifted by (dx, dy) onto `map`
// (empty: the active map); twin groups are not carried over. Returns the IDs
// of the pasted individuals and families in paste order. The empty clipboard
// pastes nothing. Throws Error(kClipboardUnusable), with the document
// unchanged, for any other text that copySelection does not write.
std::vector<std::string> pasteClipboard(GenoDocument& doc, std::string_view clipboard, double dx = 40,
                                        double dy = -40, std::string_view map = {});

// The offset that centres the clipboard's people on a point: the snapped
// difference between the point and their mean position; (40, -40) when the
// clipboard holds no people. Throws as pasteClipboard does.
Point pasteOffsetAt(std::string_view clipboard, Point point);

// The offset the paste command uses on `map` (empty: the active map): (40, -40),
// or the next multiple of it while some pasted person would stand exactly where
// a person of the map already stands, so pasting the same clipboard again
// cascades the copies instead of stacking them out of sight. (40, -40) when the
// clipboard holds no people. Throws as pasteClipboard does.
Point pasteCascadeOffset(const GenoDocument& doc, std::string_view clipboard, std::string_view map = {});

}  // namespace tressolind
