// GEDCOM, the exchange format of genealogy programs: reading a file of any
// common character set into lines and records, importing its people, couples
// and children as a new laid-out document, and writing a document's people,
// couples and children as lineage-linked GEDCOM 5.5.1.
//
// Only the genealogical core crosses the border: names, sex, birth and death
// with date and place, notes, couples, children with their adoption or
// foster status, and divorce. Positions, GenoMaps, relationships, twins and
// symbols stay behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"

namespace tressolind {

// ---- Character sets -----------------------------------------------------------

// The character set a GEDCOM file is read in: a byte-order mark decides
// first (UTF-8, UTF-16 little or big endian), then the layout of the first
// bytes (UTF-16 without a mark), then the header's CHAR line. A file that
// declares a legacy set but is valid UTF-8 with non-ASCII letters is read as
// UTF-8, since that is what it is. Returns one of "UTF-8", "UTF-16LE",
// "UTF-16BE", "ANSEL", "CP1252", "MACINTOSH", "CP437", "CP850".
std::string gedcomCharset(std::string_view bytes);

// The file's text as UTF-8, decoded in gedcomCharset's set, without a
// byte-order mark. Never fails: bytes that are invalid in the set are read
// as Windows-1252, ANSEL diacritics are moved after their letter (and joined
// with it where Unicode has the accented letter), and a file declared
// MACINTOSH that mixes in Latin-1 letters has each of them read as meant.
std::string decodeGedcom(std::string_view bytes);

// ---- Lines and records ------------------------------------------------------------

// A GEDCOM file read into its lines, nested by level. Nodes are numbered in
// file order and refer to each other by number, so any depth of nesting is
// held without recursion. Texts are views into the tree's own copy of the
// file text and live as long as the tree.
class GedcomTree {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  // The level-0 records (and lines of other levels that had no parent), in
  // file order.
  const std::vector<size_t>& records() const { return records_; }
  size_t size() const { return nodes_.size(); }

  std::string_view tag(size_t node) const;
  // The cross-reference with its at-signs when the line has one, else the
  // line's text: trimmed, except after CONC and CONT, whose text is kept as
  // written (their spaces join the pieces of a note). Doubled at-signs are
  // left as written; gedcomText reads them.
  std::string_view value(size_t node) const;
  // The line's own text: the same as value, except on a line with a
  // cross-reference, where it is the text after the tag (the inline text of
  // a note record).
  std::string_view text(size_t node) const;
  size_t firstChild(size_t node) const { return index(nodes_[node].firstChild); }
  size_t nextSibling(size_t node) const { return index(nodes_[node].nextSibling); }
  // The first child with the tag, or npos.
  size_t child(size_t node, std::string_view tag) const;

 private:
  friend GedcomTree parseGedcom(std::string text);
  // Offsets into the text and node numbers fit 32 bits, as the text is
  // below 4 GB; a node is 32 bytes.
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  struct Node {
    uint32_t tagBegin = 0, tagLength = 0;
    uint32_t valueBegin = 0, valueLength = 0;
    uint32_t textBegin = 0, textLength = 0;
    uint32_t firstChild = kNone;
    uint32_t nextSibling = kNone;
  };
  static size_t index(uint32_t n) { return n == kNone ? npos : n; }
  std::string source_;
  std::vector<Node> nodes_;
  std::vector<size_t> records_;
};

// Reads GEDCOM text (UTF-8; a leading byte-order mark is dropped). Lines end
// in CR LF, LF or CR; lines that are not GEDCOM lines are skipped; a line
// whose level jumps by more than one belongs to the nearest shallower line.
// Linear in the length of the text. Throws "The file is too large" beyond
// 4 GB.
GedcomTree parseGedcom(std::string text);

// A line value as text: each doubled at-sign read as one.
std::string gedcomText(std::string_view value);

// The text of a note: the node's text (its inline text for a note record),
// then each CONT child as a line feed and its value, and each CONC child's
// value appended directly.
std::string noteText(const GedcomTree& tree, size_t note);

// The records as JSON: an array of {"tag", "value", "children"} objects,
// written without recursion.
std::string gedcomRecordsJson(const GedcomTree& tree);

// ---- Import and export ----------------------------------------------------------

// A new document holding the people (INDI records) and families (FAM
// records) of a GEDCOM file given as bytes in any supported character set,
// arranged with AutoArrange. Notes kept in note records are followed.
// Throws "Not a GEDCOM file" when no line of the file is a GEDCOM line.
GenoDocument importGedcom(std::string_view bytes);

// The cross-reference a person (prefix 'I') or family (prefix 'F') is written
// under: the prefix and the ID's decimal digits in order (ind00012 gives
// @I00012@), or the whole ID when it has no digit, between at-signs.
// Characters that cannot stand in a cross-reference (at-signs, spaces,
// controls) become underscores.
std::string gedcomXref(char prefix, std::string_view id);

// The document's people, families and their links as GEDCOM 5.5.1 in UTF-8,
// every line ending in CR LF. Hyperlink copies are written as the person they
// stand for; legend symbols and legend families are left out, and so are
// links to objects that are not written.
std::string exportGedcom(const GenoDocument& doc);

}  // namespace tressolind
