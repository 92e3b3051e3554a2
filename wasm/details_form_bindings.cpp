// The Details panel's forms as the page asks for them: the record of one
// object's form, the choice lists, and the form writes that are more than one
// field. Only conversions live here.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "binding_support.h"
#include "tressolind/details_forms.h"

using emscripten::val;
using namespace tressolind;
using tressolind::wasm::guarded;

namespace {

// Each FormChoice becomes {value, label}, keeping the order of the core's list.
val choiceList(const std::vector<FormChoice>& choices) {
  val out = val::array();
  for (const FormChoice& choice : choices) {
    val entry = val::object();
    entry.set("value", choice.value);
    entry.set("label", choice.label);
    out.call<void>("push", entry);
  }
  return out;
}

// Builds one object holding the nine choice lists, each under the key of the form field it serves.
// A failure gives the page an Error, not a partial object.
val choicesOf() {
  return guarded([] {
    const FormChoices& c = formChoices();
    val out = val::object();
    out.set("sizes", choiceList(c.sizes));
    out.set("sexAtBirth", choiceList(c.sexAtBirth));
    out.set("orientations", choiceList(c.orientations));
    out.set("pregnancy", choiceList(c.pregnancy));
    out.set("medicalSymbols", choiceList(c.medicalSymbols));
    out.set("relations", choiceList(c.relations));
    out.set("familyLines", choiceList(c.familyLines));
    out.set("childLinks", choiceList(c.childLinks));
    out.set("socialConnections", choiceList(c.socialConnections));
    return out;
  });
}

// Produces the same shape explainRelationship returns in details_bindings.cpp: {name, text, note,
// glyph: {kind, value}}. It gives null when there is no explanation.
val meaningOf(const std::optional<RelationshipExplanation>& e) {
  if (!e) return val::null();
  val glyph = val::object();
  glyph.set("kind", e->glyphKind);
  glyph.set("value", e->glyphValue);
  val out = val::object();
  out.set("name", e->name);
  out.set("text", e->text);
  out.set("note", e->note);
  out.set("glyph", glyph);
  return out;
}

// Returns null when detailsForm gives no form for the id. Otherwise the core's DetailsForm is
// flattened into plain objects and arrays that the page reads directly.
val formWith(const GenoDocument& doc, std::string id, std::string notation) {
  return guarded([&] {
    const std::optional<DetailsForm> form = detailsForm(doc, id, notation);
    if (!form) return val::null();
    val values = val::object();
    // The values become properties of one plain object keyed by field name, for example key
    // "First" with value "Ann" gives values.First === "Ann". A key that comes twice keeps the
    // value set last.
    for (const auto& [key, value] : form->values) values.set(key, value);
    val parents = val::array();
    // Each parent family becomes {link, family, kind, caption}, in the order the form lists them.
    for (const ParentFamily& pf : form->parentFamilies) {
      val entry = val::object();
      entry.set("link", pf.link);
      entry.set("family", pf.family);
      entry.set("kind", pf.kind);
      entry.set("caption", pf.caption);
      parents.call<void>("push", entry);
    }
    val custom = val::array();
    // The nested CustomField is lifted, so each entry is {name, display, description, value}, the
    // same shape customFieldValues returns.
    for (const CustomFieldEntry& field : form->customFields) {
      val entry = val::object();
      entry.set("name", field.field.name);
      entry.set("display", field.field.display);
      entry.set("description", field.field.description);
      entry.set("value", field.value);
      custom.call<void>("push", entry);
    }
    val out = val::object();
    out.set("id", form->id);
    out.set("tag", form->tag);
    out.set("title", form->title);
    out.set("line", form->line);
    out.set("values", values);
    out.set("parentFamilies", parents);
    out.set("customFields", custom);
    // Stays null when the form carries no meaning.
    out.set("meaning", meaningOf(form->meaning));
    return out;
  });
}

// The empty notation ({} makes an empty std::string) is passed on to detailsForm, as
// explainInDocumentNotation does for explainRelationship.
val formInDocumentNotation(const GenoDocument& doc, std::string id) { return formWith(doc, std::move(id), {}); }

// These writes return nothing. A refusal from the core becomes the Error the page catches, with
// the core's message.
void setPregnancyStatusOf(GenoDocument& doc, std::string id, std::string status) {
  guarded([&] { setPregnancyStatus(doc, id, status); });
}

// Returns the core's text for the given status without writing anything.
std::string pregnancyProblemOf(const GenoDocument& doc, std::string id, std::string status) {
  return guarded([&] { return pregnancyStatusProblem(doc, id, status); });
}

void setDeathDateOf(GenoDocument& doc, std::string id, std::string date) {
  guarded([&] { setDeathDate(doc, id, date); });
}

// Sets one attribute, `name`, on the element reached by `path` under the object, rather than that
// element's text.
void setPathAttributeOf(GenoDocument& doc, std::string id, std::string path, std::string name, std::string value) {
  guarded([&] { setPathAttribute(doc, id, path, name, value); });
}

}  // namespace

EMSCRIPTEN_BINDINGS(tressolind_details_forms) {
  using namespace emscripten;
  // embind checks the argument count, so the optional notation is an overload.
  function("detailsForm", &formInDocumentNotation);
  function("detailsForm", &formWith);
  function("detailsChoices", &choicesOf);
  function("setPregnancyStatus", &setPregnancyStatusOf);
  function("pregnancyStatusProblem", &pregnancyProblemOf);
  function("setDeathDate", &setDeathDateOf);
  function("setPathAttribute", &setPathAttributeOf);
}
