// Helpers shared by the tests of editing operations: a document with two
// GenoMaps around a body of collections, an object's XML as text, and the
// message of a failure.
#pragma once

#include <string>
#include <string_view>

#include "tressolind/document.h"
#include "tressolind/xml.h"

namespace tressolind::test_support {

// GenoMap1 (active, the first) and Second, so that placement on a map other
// than the first can be checked.
inline GenoDocument withTwoMaps(std::string_view body) {
  return GenoDocument::parse(
      "<GenoPro><Global><ActiveGenoMap>GenoMap1</ActiveGenoMap></Global>"
      "<GenoMaps><GenoMap Name=\"GenoMap1\"/><GenoMap Name=\"Second\"/></GenoMaps>" +
      std::string(body) + "</GenoPro>");
}

// The element as XML text, "(none)" for no element.
inline std::string xmlOf(const XmlElement* e) {
  if (!e) return "(none)";
  std::string out;
  serializeElement(*e, out);
  return out;
}

inline std::string xmlOf(const GenoDocument& d, std::string_view id) { return xmlOf(resolveObject(d, id).element); }

// The message `f` fails with, or "(no error)".
template <typename F>
std::string messageOf(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace tressolind::test_support
