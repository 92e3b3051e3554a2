// Custom tags: user-defined fields of people (a client number, a school ...),
// defined once per document under `Global` the way GenoPro stores its custom
// tags, and filled in per person as child elements named after the field.
//
// GenoPro's own files name nested values with dots (`RESI.Place` is the text
// of the person's RESI/Place element) and keep more under `Global/Tags` than
// this editor edits (several dialog layouts, tags of other object kinds).
// Editing the definitions changes only the field definitions and the field
// lists of the dialog layouts; everything else in the file stays as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"

namespace tressolind {

struct CustomField {
  std::string name;         // element name on each person; dots separate nested elements
  std::string display;      // label shown; the name when the file gives none
  std::string description;  // may be empty
  bool operator==(const CustomField&) const = default;
};

inline constexpr std::string_view kIndividualTags = "Individual";

// A letter or underscore, then ASCII letters, digits and underscores; dots
// may join several such parts (`RESI.Place.MAP.LATI`, `OBJE._PRIM`).
bool isCustomFieldName(std::string_view name);

// The definitions for one object kind, in order; empty when there are none.
std::vector<CustomField> customFields(const GenoDocument& doc, std::string_view kind = kIndividualTags);

// The Tag Editor's refusal for a list of fields: "Field names may only contain
// letters, digits and _ : " and the offending (trimmed, non-empty) names
// joined by ", "; empty when every name is acceptable or empty.
std::string customFieldsProblem(const std::vector<CustomField>& fields);

// Replaces the definitions of one kind. Names, labels and descriptions are
// trimmed and rows without a name dropped; an unacceptable name throws Error
// with the message of customFieldsProblem and changes nothing. An empty list
// removes the definitions. Values stored on people are never touched.
void setCustomFields(GenoDocument& doc, const std::vector<CustomField>& fields,
                     std::string_view kind = kIndividualTags);

// The slash path of a field name: `RESI.Place` -> `RESI/Place`.
std::string customFieldPath(std::string_view name);

// A person's value of a field: the text of the element the name designates.
std::string customFieldValue(const XmlElement& object, std::string_view name);

// Writes a person's value of a field, trimmed. An empty value removes the
// element, unless it holds elements of its own (GenoPro nests values, e.g.
// RESI/Place/MAP), in which case only its text goes. Throws Error for an
// unacceptable name.
void setCustomFieldValue(XmlElement& object, std::string_view name, std::string_view value);

}  // namespace tressolind
