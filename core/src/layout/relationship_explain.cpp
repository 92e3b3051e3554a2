// "What this means": the plain-language reading of a couple line, a child line
// or an emotional relationship line, shown in the Details panel and in the
// canvas's tap explanation. Names and descriptions come from the line
// catalogues; this file adds what depends on the notation and on the ends.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "tressolind/details.h"
#include "tressolind/jsformat.h"
#include "tressolind/line_styles.h"
#include "tressolind/symbol_tables.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

// Suffixes that McGoldrick notation reads as a couple relation followed by a separation, for
// example "CohabitationAndSeparation".
constexpr std::array kSeparationEndings = {"AndSeparation"sv, "AndLegalSeparation"sv};

// "LivesWith" -> "Lives With": a space before every capital that follows a
// lower-case letter.
std::string camelWords(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // Only a capital that follows a lower-case ASCII letter gets a space, so "ABCdef" stays as it
    // is and "LivesWith" becomes "Lives With"; characters outside A–Z and a–z never trigger a
    // space.
    if (i > 0 && value[i] >= 'A' && value[i] <= 'Z' && value[i - 1] >= 'a' && value[i - 1] <= 'z') out += ' ';
    out += value[i];
  }
  return out;
}

// An empty request falls back to the document's own Global/Display/SymbolNotation, lower-cased.
// The caller owns `storage`, so the text that `requested` then points to stays alive while the key
// is in use.
std::string_view notationFor(const GenoDocument& doc, std::string_view requested, std::string& storage) {
  if (requested.empty()) {
    storage = jsLower(pathText(&doc.root(), "Global/Display/SymbolNotation"));
    requested = storage;
  }
  return resolveNotation(requested);
}

// Whether the relation catalogue has an entry of its own for this exact relation. explainFamily
// uses it to leave catalogued relations alone before it tries to split off a separation suffix.
bool hasOwnRelationName(std::string_view relation) {
  const auto names = relationNames();
  return std::any_of(names.begin(), names.end(), [&](const RelationNameEntry& e) { return e.relation == relation; });
}

// McGoldrick's own reading of the informal couple relations it draws with
// plain dashes.
std::string_view mcGoldrickCoupleText(std::string_view relation) {
  // An empty result means McGoldrick has no reading of its own for the relation, and the catalogue
  // description stays.
  if (relation == "Cohabitation") return "The couple shares a home without being married; a dashed line joins them.";
  if (relation == "CommittedRelationship") {
    return "A committed couple relationship; an outer line encloses the dashed couple line.";
  }
  if (relation == "LoveAffair") return "A secret affair; a triangle marks the dashed couple line.";
  return {};
}

// The catalogue name and description come first, and each notation then overrides only the text.
// The note always names the notation, and the glyph fields let the panel draw a sample of the
// couple line.
RelationshipExplanation explainFamily(const XmlElement& family, std::string_view notation) {
  const std::string relation = pathText(&family, "Relation");
  RelationText named = relationText(relation);
  RelationshipExplanation out;
  out.name = std::move(named.name);
  out.text = std::move(named.description);
  if (notation == "mcgoldrick") {
    if (std::string_view own = mcGoldrickCoupleText(relation); !own.empty()) {
      out.text = own;
    } else if (!hasOwnRelationName(relation)) {
      for (std::string_view ending : kSeparationEndings) {
        // The relation has to be strictly longer than the ending, so a bare "AndSeparation" leaves
        // no empty base to look up.
        if (relation.size() <= ending.size() || !std::string_view(relation).ends_with(ending)) continue;
        std::string_view base = std::string_view(relation).substr(0, relation.size() - ending.size());
        if (std::string_view text = mcGoldrickCoupleText(base); !text.empty()) {
          out.text = std::string(text) + " A slash records the separation.";
        }
        // Only the first ending that matches is tried, even when its base has no McGoldrick text.
        break;
      }
    }
  } else if (notation == "nsgc") {
    // NSGC replaces the description with the relation's name plus one fixed sentence, whatever the
    // relation is.
    out.text = out.name +
               ". A solid partner line is used in medical pedigrees; slashes record separation or divorce where "
               "applicable.";
  }
  out.note = notationTitle(notation);
  out.glyphKind = "family";
  out.glyphValue = relation;
  return out;
}

// A kind missing from the child-link catalogue is still shown, with its raw value as the name and
// no description.
RelationshipExplanation explainChildLink(const XmlElement& link, std::string_view notation) {
  std::string kind = link.attrOr("PedigreeLink");
  // A link without a kind is drawn and laid out as a biological child.
  if (kind.empty()) kind = "Biological";
  RelationshipExplanation out;
  if (const NamedValue* row = childLinkName(kind)) {
    out.name = row->name;
    out.text = row->description;
  } else {
    out.name = kind;
  }
  // Foster links get the dashed-line sentence in every notation except GenoPro, which keeps the
  // catalogue text.
  if (kind == "Foster" && notation != "genopro") {
    out.text = "A dashed line connects the foster child to the caregiving family.";
  }
  out.glyphKind = "child";
  out.glyphValue = kind;
  return out;
}

// An unknown emotional kind is named by splitting its camel-case value into words and gets no
// description. The note tells whether the line comes from GenoPro, from the McGoldrick/MFI set or
// is a GenoPro extension, and a sentence naming both ends is added only when the style for this
// notation draws an arrow.
RelationshipExplanation explainEmotional(const GenoDocument& doc, const XmlElement& relationship,
                                         std::string_view notation) {
  std::string kind = relationship.attrOr("EmotionalLink");
  if (kind.empty()) kind = "Plain";
  const EmotionalType* type = emotionalType(kind);
  RelationshipExplanation out;
  out.name = type ? std::string(type->name) : camelWords(kind);
  out.text = type ? type->description : std::string_view();
  if (notation == "genopro") {
    out.note = "GenoPro notation";
  } else {
    out.note = type && type->mfi ? "McGoldrick / MFI 2023" : "GenoPro extension";
  }
  out.note += '.';
  if (!emotionalStyle(kind, notation).arrow.empty()) {
    out.note += " The arrow points from " + relationshipEndName(doc, relationship.attrOr("Entity1")) + " to " +
                relationshipEndName(doc, relationship.attrOr("Entity2")) + ".";
  }
  out.glyphKind = "emo";
  out.glyphValue = kind;
  return out;
}

}  // namespace

// Name of one end of a relationship line. An empty id gives "Unknown person", and an id that
// resolves to nothing gives the id itself. An individual gets its display name, and any other end
// gets the trimmed first line of its Text. A name that is still empty becomes "Unnamed".
std::string relationshipEndName(const GenoDocument& doc, std::string_view id) {
  if (id.empty()) return "Unknown person";
  const XmlElement* end = doc.byId(id);
  if (!end) return std::string(id);
  std::string name;
  if (end->tag == "Individual") {
    name = doc.displayName(*end);
  } else {
    // Organisations and labels are named by the first line of their text.
    const std::string text = pathText(end, "Text");
    // For an end whose text has no newline, find returns npos and substr keeps the whole text.
    name = trim(std::string_view(text).substr(0, text.find('\n')));
  }
  return name.empty() ? std::string("Unnamed") : name;
}

// The id is resolved, the notation key is worked out once, and the element's tag picks the
// explainer. A missing object, or any tag other than an emotional relationship, a family or a
// pedigree link, gives nothing.
std::optional<RelationshipExplanation> explainRelationship(const GenoDocument& doc, std::string_view id,
                                                           std::string_view notation) {
  const XmlElement* object = resolveObject(doc, id).element;
  if (!object) return std::nullopt;
  std::string storage;
  const std::string_view key = notationFor(doc, notation, storage);
  if (object->tag == "EmotionalRelationship") return explainEmotional(doc, *object, key);
  if (object->tag == "Family") return explainFamily(*object, key);
  if (object->tag == "PedigreeLink") return explainChildLink(*object, key);
  return std::nullopt;
}

}  // namespace tressolind
