// The Details panel's forms: what the form of one object shows, read in one
// visit of the document (showing a form costs one lookup whatever the size of
// the document), the value lists its choices offer, and the few writes of a
// form that are more than storing one field.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tressolind/custom_tags.h"
#include "tressolind/details.h"
#include "tressolind/document.h"

namespace tressolind {

// ---- Choices ---------------------------------------------------------------

// One entry of a choice list: the value stored and the text shown.
struct FormChoice {
  std::string value;
  std::string label;
  bool operator==(const FormChoice&) const = default;
};

// The value lists of the forms, in the order the forms offer them. An empty
// value stands for "not recorded"; the forms add their own text for it.
struct FormChoices {
  std::vector<FormChoice> sizes;              // T .. XXXX with the form's names
  std::vector<FormChoice> sexAtBirth;         // Male Female Unassigned
  std::vector<FormChoice> orientations;       // Heterosexual ... Pansexual
  std::vector<FormChoice> pregnancy;          // Pregnancy, then the four outcomes
  std::vector<FormChoice> medicalSymbols;     // Carrier ... PossiblyAffected
  std::vector<FormChoice> relations;          // "" (not specified), then the 26 family relations in menu order
  std::vector<FormChoice> familyLines;        // NoMoreChildren ... ToBeCompleted
  std::vector<FormChoice> childLinks;         // Biological Adopted Foster
  std::vector<FormChoice> socialConnections;  // the 30 connections, menu order
};
const FormChoices& formChoices();

// "LivesWith" -> "Lives With": a space before every capital that follows a
// lower-case letter; "" -> "None".
std::string camelCaseWords(std::string_view value);

// ---- The record of one form -------------------------------------------------

// One parents' family of a person: a pedigree link other than Parent.
struct ParentFamily {
  std::string link;     // the link's identifier ("PedigreeLinks#n")
  std::string family;   // the family's ID
  std::string kind;     // the link's PedigreeLink, "Biological" when absent
  std::string caption;  // the family's parents joined by " & ", or its ID
};

// A custom field with the object's value.
struct CustomFieldEntry {
  CustomField field;
  std::string value;
};

// What the form of one object shows. `values` holds the fields of its kind
// under the keys listed below (absent fields as ""):
//   Individual: first last middle nick gender sexAtBirth orientation born died
//     deceased pregnancy size nameLines medical annotations comment photo
//     photoName
//   Family: relation relationName caption familyLine childrenLine comment
//   PedigreeLink: kind color
//   EmotionalRelationship: kind kindName comment
//   Label, SocialEntity: text width height
//   SocialRelationship: connection connectionName color comment
//   SpecialSymbol, Secret: symbol color comment
//   Household: color pattern
//   Shape: ink
// Yes/no values are "Y" or "".
struct DetailsForm {
  std::string id;
  std::string tag;
  std::string title;
  std::string line;
  std::vector<std::pair<std::string, std::string>> values;
  std::vector<ParentFamily> parentFamilies;           // Individual only
  std::vector<CustomFieldEntry> customFields;         // the kind's custom fields
  std::optional<RelationshipExplanation> meaning;     // Family, PedigreeLink, EmotionalRelationship

  // The value under a key, "" when there is none.
  std::string value(std::string_view key) const;
};

// The form of an object in a notation (mcgoldrick, nsgc, genopro; empty: the
// document's own), or nothing when the identifier does not resolve.
std::optional<DetailsForm> detailsForm(const GenoDocument& doc, std::string_view id, std::string_view notation = {});

// ---- Writes --------------------------------------------------------------------

// The message of marking an ongoing pregnancy while a death date is recorded.
inline constexpr std::string_view kPregnancyWithDeathDate =
    "Clear the recorded death date before marking an ongoing pregnancy.";

// The pregnancy status a person's form shows: Death/Cause when it is one of
// the pregnancy outcomes, else "Pregnancy" when the display flags hold "p",
// else "".
std::string pregnancyStatus(const XmlElement& individual);

// Why the status cannot be set now (kPregnancyWithDeathDate), or "" when it can.
std::string pregnancyStatusProblem(const GenoDocument& doc, std::string_view individual, std::string_view status);

// Sets the pregnancy status: "" (not marked), "Pregnancy" or an outcome.
// Marking an ongoing pregnancy with a death date recorded throws Error with
// kPregnancyWithDeathDate and changes nothing; an unknown status throws too.
void setPregnancyStatus(GenoDocument& doc, std::string_view individual, std::string_view status);

// Writes Death/Date: a date also marks the person deceased (IsDead "Y");
// clearing it leaves IsDead as it was and removes a Death element left empty,
// which would otherwise still count the person as deceased.
void setDeathDate(GenoDocument& doc, std::string_view individual, std::string_view date);

// Sets an attribute of the element a path reaches below an object (the object
// itself for an empty path), creating the path for a non-empty value; an empty
// value removes the attribute and keeps the element. Throws "No object ${id}"
// when the identifier does not resolve.
void setPathAttribute(GenoDocument& doc, std::string_view id, std::string_view path, std::string_view name,
                      std::string_view value);

}  // namespace tressolind
