// Raw deflate through zlib, for the native build (the page uses the browser's
// compression streams instead).
#pragma once

#include <string>
#include <string_view>

#include "tressolind/container.h"

namespace tressolind {

std::string zlibDeflateRaw(std::string_view data);
// Stops with Error(documentTooLargeMessage()) once the output would pass `limit`.
std::string zlibInflateRaw(std::string_view data, size_t limit = kMaxDocumentBytes);

}  // namespace tressolind
