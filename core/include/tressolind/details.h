// What the editor's side panels show about the document: the People list
// (search, order, rows) and the "What this means" explanation of family,
// child and emotional relationship lines. The page and the command-line tool
// both read them from here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"

namespace tressolind {

// ---- People list -----------------------------------------------------------

// How many entries the People list shows at most.
inline constexpr size_t kPeopleListLimit = 500;

// One entry of the People list.
struct PeopleRow {
  std::string id;      // object identifier
  std::string name;    // display name, or "Unnamed"
  bool named = false;  // whether the person has a display name
  std::string years;   // years text: 1950–2010, 1950, –2010 or ""
  std::string gender;  // M, F, P, N, "" (or whatever the file holds)
  std::string map;     // the GenoMap the person lies on
};

struct PeopleListing {
  size_t total = 0;    // people in the document, every GenoMap
  size_t matches = 0;  // people matching the search
  std::vector<PeopleRow> rows;  // the first `limit` matches, in list order
};

// The birth year and the death year of an individual joined by an en dash,
// either alone, or "" when there is neither.
std::string yearsText(const XmlElement& individual);

// Whether a person matches a People search: an empty search matches all;
// otherwise the lower-cased display name, identifier, birth and death dates
// and places, occupation, comment and nickname, joined by " | ", contain the
// lower-cased search text.
bool matchesPeopleSearch(const GenoDocument& doc, const XmlElement& person, std::string_view search);

// The People list: people (not legend symbols, not hyperlink copies) matching
// the search, named ones first, then by display name in the name order, equal
// names in document order; at most `limit` rows (0: no limit).
PeopleListing peopleList(const GenoDocument& doc, std::string_view search, size_t limit = kPeopleListLimit);

// Every person of the People list in list order, with the text a search
// looks through lower-cased the first time a search needs it. Building it
// reads names once; each search is then one scan over plain strings, so a
// list that is searched keystroke by keystroke is built once per version of
// the document. It refers to the document, which must stay unchanged while
// the index is used.
class PeopleIndex {
 public:
  explicit PeopleIndex(const GenoDocument& doc);
  PeopleListing list(std::string_view search, size_t limit = kPeopleListLimit) const;

 private:
  struct Entry {
    const XmlElement* person;
    std::string id;
    std::string name;  // display name, "" when none
  };
  const GenoDocument* doc_;
  std::vector<Entry> entries_;
  // Display name, identifier and the searched fields joined by " | ",
  // lower-cased; made on the first search.
  mutable std::vector<std::string> haystacks_;
};

// The listing as JSON text:
// {"total":N,"matches":N,"rows":[{"id":..,"name":..,"named":true,"years":..,"gender":..,"map":..}]}
std::string peopleListJson(const PeopleListing& listing);

// ---- "What this means" -----------------------------------------------------

// What a relationship line means: a name and a sentence, an optional note,
// and which small drawing illustrates it (kind "emo", "family" or "child" and
// the value drawn).
struct RelationshipExplanation {
  std::string name;
  std::string text;
  std::string note;  // empty when there is none
  std::string glyphKind;
  std::string glyphValue;
};

// The name of one end of a relationship: a person's display name ("Unnamed"
// when empty), another object's first line of text ("Unnamed" when empty),
// the identifier itself when nothing has it, "Unknown person" for an empty
// identifier.
std::string relationshipEndName(const GenoDocument& doc, std::string_view id);

// The explanation of an emotional relationship, a family or a pedigree link,
// in a notation (mcgoldrick, nsgc, genopro; empty: the document's own).
// Nothing for any other object or an identifier that does not resolve.
std::optional<RelationshipExplanation> explainRelationship(const GenoDocument& doc, std::string_view id,
                                                           std::string_view notation = {});

}  // namespace tressolind
