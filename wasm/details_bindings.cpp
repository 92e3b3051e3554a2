// The side panels' questions as the page asks them: the People list, the
// "What this means" explanation, and custom tags with their values. Only
// conversions live here.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binding_support.h"
#include "tressolind/custom_tags.h"
#include "tressolind/details.h"
#include "tressolind/document.h"

using emscripten::val;
using namespace tressolind;
using tressolind::wasm::guarded;

namespace {

// A text field of a plain object; "" when absent.
std::string textField(const val& object, const char* name) {
  val value = object[name];
  return value.isUndefined() || value.isNull() ? std::string() : value.as<std::string>();
}

// ---- People list ------------------------------------------------------------

// Built as one JSON text and parsed once, so hundreds of rows cross into
// JavaScript in a single step.
val peopleListOf(const GenoDocument& doc, std::string search) {
  return guarded([&] { return val::global("JSON").call<val>("parse", peopleListJson(peopleList(doc, search))); });
}

// The same for a document whose version the page counts: the index of every
// person is kept for that document and version, so typing a search scans it
// instead of reading the whole document again.
val peopleListOfVersion(const GenoDocument& doc, std::string search, double version) {
  struct Cached {
    const GenoDocument* document = nullptr;
    double version = -1;
    std::unique_ptr<PeopleIndex> index;
  };
  static Cached cached;
  return guarded([&] {
    if (!cached.index || cached.document != &doc || cached.version != version) {
      cached.index.reset();
      cached.index = std::make_unique<PeopleIndex>(doc);
      cached.document = &doc;
      cached.version = version;
    }
    return val::global("JSON").call<val>("parse", peopleListJson(cached.index->list(search)));
  });
}

std::string yearsTextOf(const GenoDocument& doc, std::string id) {
  return guarded([&] {
    const XmlElement* person = objectOfTag(doc, id, "Individual");
    return person ? yearsText(*person) : std::string();
  });
}

// ---- "What this means" --------------------------------------------------------

val explainWith(const GenoDocument& doc, std::string id, std::string notation) {
  return guarded([&] {
    const std::optional<RelationshipExplanation> e = explainRelationship(doc, id, notation);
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
  });
}

val explainInDocumentNotation(const GenoDocument& doc, std::string id) {
  return explainWith(doc, std::move(id), std::string());
}

// ---- Custom tags --------------------------------------------------------------

std::vector<CustomField> fieldsFrom(const val& array) {
  std::vector<CustomField> out;
  if (array.isUndefined() || array.isNull()) return out;
  const unsigned length = array["length"].as<unsigned>();
  for (unsigned i = 0; i < length; ++i) {
    const val row = array[i];
    out.push_back({textField(row, "name"), textField(row, "display"), textField(row, "description")});
  }
  return out;
}

val fieldValue(const CustomField& field) {
  val out = val::object();
  out.set("name", field.name);
  out.set("display", field.display);
  out.set("description", field.description);
  return out;
}

val customFieldsOfKind(const GenoDocument& doc, std::string kind) {
  return guarded([&] {
    val out = val::array();
    for (const CustomField& field : customFields(doc, kind)) out.call<void>("push", fieldValue(field));
    return out;
  });
}

val customFieldsOf(const GenoDocument& doc) { return customFieldsOfKind(doc, std::string(kIndividualTags)); }

void setCustomFieldsOfKind(GenoDocument& doc, val fields, std::string kind) {
  guarded([&] { setCustomFields(doc, fieldsFrom(fields), kind); });
}

void setCustomFieldsOf(GenoDocument& doc, val fields) {
  setCustomFieldsOfKind(doc, std::move(fields), std::string(kIndividualTags));
}

std::string problemOf(val fields) {
  return guarded([&] { return customFieldsProblem(fieldsFrom(fields)); });
}

// The fields defined for the object's kind, each with the object's value.
val customFieldValuesOf(const GenoDocument& doc, std::string id) {
  return guarded([&] {
    val out = val::array();
    const XmlElement* object = id.empty() ? nullptr : resolveObject(doc, id).element;
    if (!object) return out;
    for (const CustomField& field : customFields(doc, object->tag)) {
      val entry = fieldValue(field);
      entry.set("value", customFieldValue(*object, field.name));
      out.call<void>("push", entry);
    }
    return out;
  });
}

void setCustomFieldValueOf(GenoDocument& doc, std::string id, std::string name, std::string value) {
  guarded([&] {
    XmlElement* object = id.empty() ? nullptr : resolveObject(doc, id).element;
    if (!object) throw Error("No object " + id);
    setCustomFieldValue(*object, name, value);
  });
}

}  // namespace

EMSCRIPTEN_BINDINGS(tressolind_details) {
  using namespace emscripten;
  function("peopleList", &peopleListOf);
  function("peopleList", &peopleListOfVersion);
  function("yearsText", &yearsTextOf);
  // embind checks the argument count, so the optional arguments are overloads.
  function("explainRelationship", &explainInDocumentNotation);
  function("explainRelationship", &explainWith);
  function("customFields", &customFieldsOf);
  function("customFields", &customFieldsOfKind);
  function("setCustomFields", &setCustomFieldsOf);
  function("setCustomFields", &setCustomFieldsOfKind);
  function("customFieldsProblem", &problemOf);
  function("customFieldValues", &customFieldValuesOf);
  function("setCustomFieldValue", &setCustomFieldValueOf);
}
