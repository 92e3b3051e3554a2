// The XML reader's pass over the text, without the allocation batch that
// parseXml opens around it. The batch stays with parseXml (xml_tree.cpp),
// whose cleanup ends it even when something throws; the pass itself is built
// without exception cleanups for WebAssembly (see scripts/build-wasm), so it
// reports its own failures by return instead of by throwing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tressolind/xml.h"

namespace tressolind::xmlread {

// The root element, or nullptr with `error` set ("Empty XML", or the first
// reference to a code point beyond Unicode). It throws nothing of its own:
// what it read is given back before it returns.
std::unique_ptr<XmlElement> readTree(std::string_view text, XmlReadReport* report, std::string& error);

}  // namespace tressolind::xmlread
