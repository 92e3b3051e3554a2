// The document and container API of the core as the page sees it. Only
// conversions live here: identifiers and paths in, text, numbers and plain
// objects out. Every failure reaches JavaScript as an Error whose message is
// exactly the core's message, ready to show.
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "binding_support.h"
#include "tressolind/container.h"
#include "tressolind/document.h"
#include "tressolind/jsformat.h"
#include "tressolind/pictures.h"
#include "tressolind/values.h"
#include "tressolind/xml.h"

using emscripten::val;
using namespace tressolind;
using tressolind::wasm::guarded;
using tressolind::wasm::toBytes;
using tressolind::wasm::toText;

// The pending error is picked up by the invoker wrapper in wasm/module.pre.js.
EM_JS(void, tressolind_report_error, (const char* message), {
  tressolindPendingError = new Error(UTF8ToString(message));
});

// Decodes with TextDecoder over the heap: no copy in the heap, and NUL
// characters in the text are kept.
EM_JS(emscripten::EM_VAL, tressolind_text_handle, (const char* data, size_t length), {
  return Emval.toHandle(new TextDecoder('utf-8').decode(HEAPU8.subarray(data, data + length)));
});

namespace tressolind::wasm {

void reportError(const char* message) { tressolind_report_error(message); }

val toBytes(std::string_view bytes) {
  val view(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
  return view.call<val>("slice");
}

val toText(std::string_view text) { return val::take_ownership(tressolind_text_handle(text.data(), text.size())); }

std::vector<std::string> toStrings(const val& array) {
  std::vector<std::string> out;
  if (array.isUndefined() || array.isNull()) return out;
  unsigned length = array["length"].as<unsigned>();
  out.reserve(length);
  for (unsigned i = 0; i < length; ++i) out.push_back(array[i].as<std::string>());
  return out;
}

val toArray(const std::vector<std::string>& items) {
  val out = val::array();
  for (const std::string& item : items) out.call<void>("push", item);
  return out;
}

}  // namespace tressolind::wasm

namespace {

constexpr const char* kVersion = "0.1.1";

// The empty identifier names the root element, so that settings such as
// Global/Display/SymbolNotation are read and written with the same calls.
XmlElement* objectFor(const GenoDocument& doc, const std::string& id) {
  if (id.empty()) return const_cast<XmlElement*>(&doc.root());
  return resolveObject(doc, id).element;
}

XmlElement& requireObject(const GenoDocument& doc, const std::string& id) {
  XmlElement* element = objectFor(doc, id);
  if (!element) throw Error("No object " + id);
  return *element;
}

// ---- Document -------------------------------------------------------------

GenoDocument* parseDocument(const std::string& xml) {
  return guarded([&] { return new GenoDocument(GenoDocument::parse(xml)); });
}

// As parseDocument, filling `report` (a plain object) with what the reader
// had to overlook: mismatchedEndTags, unclosedElements, elementsAfterRoot.
GenoDocument* parseReported(const std::string& xml, val report) {
  return guarded([&] {
    XmlReadReport seen;
    auto doc = std::make_unique<GenoDocument>(GenoDocument::parse(xml, seen));
    report.set("mismatchedEndTags", static_cast<double>(seen.mismatchedEndTags));
    report.set("unclosedElements", static_cast<double>(seen.unclosedElements));
    report.set("elementsAfterRoot", static_cast<double>(seen.elementsAfterRoot));
    return doc.release();
  });
}

// Reads a document straight from the bytes of a located entry (stored or
// inflated) or of a bare XML file: the checksum is checked and the text
// decoded and read here, so a large document never crosses into JavaScript as
// a string and back. `report` is filled as by parseReported, and with
// checksumMatches.
GenoDocument* parseEntryReported(val located, const std::string& bytes, val report) {
  return guarded([&] {
    ContainerEntry entry;
    entry.bareXml = located["bareXml"].as<bool>();
    entry.crc = static_cast<uint32_t>(located["crc"].as<double>());
    const bool checksumMatches = entryChecksumMatches(entry, bytes);
    XmlReadReport seen;
    std::string repaired;
    auto doc = std::make_unique<GenoDocument>(GenoDocument::parse(utf8Text(bytes, repaired), seen));
    report.set("mismatchedEndTags", static_cast<double>(seen.mismatchedEndTags));
    report.set("unclosedElements", static_cast<double>(seen.unclosedElements));
    report.set("elementsAfterRoot", static_cast<double>(seen.elementsAfterRoot));
    report.set("checksumMatches", checksumMatches);
    return doc.release();
  });
}

std::string damageNoticeB(const GenoDocument& doc, val report, bool checksumMatches) {
  return guarded([&] {
    XmlReadReport seen;
    seen.mismatchedEndTags = static_cast<size_t>(report["mismatchedEndTags"].as<double>());
    seen.unclosedElements = static_cast<size_t>(report["unclosedElements"].as<double>());
    seen.elementsAfterRoot = static_cast<size_t>(report["elementsAfterRoot"].as<double>());
    return damageNotice(doc, seen, checksumMatches);
  });
}

// A copy of the document's tree, made without writing the document out and
// reading it back (a drag previews each move on a fresh copy).
GenoDocument* copyDocument(const GenoDocument& doc) {
  return guarded([&] { return new GenoDocument(doc.root().clone()); });
}

GenoDocument* blankDocument() {
  return guarded([] { return new GenoDocument(GenoDocument::blank()); });
}

val toXml(const GenoDocument& doc) {
  return guarded([&] { return toText(doc.toXml()); });
}

// The document's XML as UTF-8 bytes (a Uint8Array of its own): a large
// document's text need not become a JavaScript string to be stored.
val toXmlBytes(const GenoDocument& doc) {
  return guarded([&] {
    const std::string xml = doc.toXml();
    return val(emscripten::typed_memory_view(xml.size(), reinterpret_cast<const unsigned char*>(xml.data())))
        .call<val>("slice");
  });
}

std::string getActiveMap(const GenoDocument& doc) { return doc.activeMap(); }

void setActiveMap(GenoDocument& doc, std::string name) {
  guarded([&] { doc.setActiveMap(name); });
}

val summary(const GenoDocument& doc) {
  return guarded([&] {
    val maps = val::array();
    const std::unordered_map<std::string, int> people = peopleByMap(doc);
    const std::unordered_map<std::string, int> objects = doc.objectCounts();
    for (const XmlElement* map : doc.genoMaps()) {
      std::string name = map->attrOr("Name");
      val entry = val::object();
      entry.set("name", name);
      const auto counted = objects.find(name);
      entry.set("objects", counted == objects.end() ? 0 : counted->second);
      const auto found = people.find(name);
      entry.set("people", found == people.end() ? 0 : found->second);
      maps.call<void>("push", entry);
    }
    val out = val::object();
    out.set("people", static_cast<int>(doc.people().size()));
    out.set("individuals", static_cast<int>(doc.individuals().size()));
    out.set("families", static_cast<int>(doc.families().size()));
    out.set("pedigreeLinks", static_cast<int>(doc.links().size()));
    out.set("pictures", pictureCount(doc));
    out.set("genoMaps", maps);
    out.set("activeMap", doc.activeMap());
    return out;
  });
}

// The status line's counts: {onMap, people, families}.
val statusCounts(const GenoDocument& doc) {
  return guarded([&] {
    DocumentCounts counts = documentCounts(doc);
    val out = val::object();
    out.set("onMap", counts.peopleOnActiveMap);
    out.set("people", counts.people);
    out.set("families", counts.families);
    return out;
  });
}

val displayName(const GenoDocument& doc, std::string id) {
  return guarded([&] {
    const XmlElement* element = objectFor(doc, id);
    return element ? val(doc.displayName(*element)) : val::null();
  });
}

std::string objectPathText(const GenoDocument& doc, std::string id, std::string path) {
  return guarded([&] {
    const XmlElement* element = objectFor(doc, id);
    return element ? pathText(element, path) : std::string();
  });
}

void objectSetPathText(GenoDocument& doc, std::string id, std::string path, std::string value) {
  guarded([&] { setPathText(requireObject(doc, id), path, value); });
}

val objectAttr(const GenoDocument& doc, std::string id, std::string name) {
  return guarded([&] {
    const XmlElement* element = objectFor(doc, id);
    const std::string* value = element ? element->attr(name) : nullptr;
    return value ? val(*value) : val::null();
  });
}

void objectSetAttr(GenoDocument& doc, std::string id, std::string name, std::string value) {
  guarded([&] { requireObject(doc, id).setAttr(name, value); });
}

// The element name of an object ("Individual", "Family" ...), so the page can
// tell kinds of selected objects apart; null when the id does not resolve.
val objectTag(const GenoDocument& doc, std::string id) {
  return guarded([&] {
    const XmlElement* element = id.empty() ? nullptr : objectFor(doc, id);
    return element ? val(element->tag.str()) : val::null();
  });
}

// The parent IDs of a family, in link order.
val familyParents(const GenoDocument& doc, std::string familyId) {
  return guarded([&] {
    val out = val::array();
    for (const std::string& id : doc.parentsOf(familyId)) out.call<void>("push", val(id));
    return out;
  });
}

// ---- Container ------------------------------------------------------------

std::string version() { return kVersion; }

val locateEntry(const std::string& bytes) {
  return guarded([&] {
    ContainerEntry entry = locateDocumentEntry(bytes);
    val out = val::object();
    out.set("bareXml", entry.bareXml);
    out.set("method", entry.method);
    out.set("offset", static_cast<double>(entry.offset));
    out.set("length", static_cast<double>(entry.length));
    out.set("crc", static_cast<double>(entry.crc));
    return out;
  });
}

val decodeBytes(const std::string& bytes) {
  return guarded([&] { return toText(decodeUtf8(bytes)); });
}

// The text of a located entry from its stored or inflated bytes, and whether
// they have the checksum the archive recorded: {text, checksumMatches}.
val decodeEntry(val located, const std::string& bytes) {
  return guarded([&] {
    ContainerEntry entry;
    entry.bareXml = located["bareXml"].as<bool>();
    entry.crc = static_cast<uint32_t>(located["crc"].as<double>());
    val out = val::object();
    out.set("checksumMatches", entryChecksumMatches(entry, bytes));
    out.set("text", toText(decodeUtf8(bytes)));
    return out;
  });
}

// The most XML a document may hold, and what to say when a file has more.
val documentSizeLimit() {
  val out = val::object();
  out.set("bytes", static_cast<double>(kMaxDocumentBytes));
  out.set("message", std::string(documentTooLargeMessage()));
  return out;
}

// `when` is {year, month, day, hour, minute, second} from the page's clock;
// null or undefined takes the local time here.
val frameWithTime(const std::string& uncompressed, const std::string& compressed, val when) {
  return guarded([&] {
    LocalTime time;
    if (when.isUndefined() || when.isNull()) {
      time = localTimeNow();
    } else {
      time.year = when["year"].as<int>();
      time.month = when["month"].as<int>();
      time.day = when["day"].as<int>();
      time.hour = when["hour"].as<int>();
      time.minute = when["minute"].as<int>();
      time.second = when["second"].as<int>();
    }
    return toBytes(frameContainer(uncompressed, compressed, time));
  });
}

val frameNow(const std::string& uncompressed, const std::string& compressed) {
  return frameWithTime(uncompressed, compressed, val::undefined());
}

double crc(const std::string& bytes) { return static_cast<double>(crc32(bytes)); }

// The family relation values in menu order, for the pickers that offer them.
val relationValues() {
  val out = val::array();
  for (const RelationInfo& info : familyRelations()) out.call<void>("push", val(std::string(info.value)));
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(tressolind_document) {
  using namespace emscripten;

  class_<GenoDocument>("Document")
      .class_function("parse", &parseDocument, allow_raw_pointers())
      .class_function("parseReported", &parseReported, allow_raw_pointers())
      .class_function("parseEntryReported", &parseEntryReported, allow_raw_pointers())
      .class_function("blank", &blankDocument, allow_raw_pointers())
      .function("toXml", &toXml)
      .function("toXmlBytes", &toXmlBytes)
      .function("copy", &copyDocument, allow_raw_pointers())
      .property("activeMap", &getActiveMap, &setActiveMap)
      .function("summary", &summary)
      .function("displayName", &displayName)
      .function("pathText", &objectPathText)
      .function("setPathText", &objectSetPathText)
      .function("attr", &objectAttr)
      .function("setAttr", &objectSetAttr)
      .function("tagOf", &objectTag)
      .function("parentsOf", &familyParents);

  function("version", &version);
  function("locateDocumentEntry", &locateEntry);
  function("decodeUtf8", &decodeBytes);
  function("decodeEntry", &decodeEntry);
  function("documentSizeLimit", &documentSizeLimit);
  function("damageNotice", &damageNoticeB);
  function("statusCounts", &statusCounts);
  function("frameContainer", &frameNow);
  function("frameContainer", &frameWithTime);
  function("crc32", &crc);
  function("familyRelations", &relationValues);
}
