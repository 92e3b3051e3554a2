// Raw deflate through zlib, for the native build (the page uses the browser's
// compression streams instead).
#pragma once

#include <string>
#include <string_view>

namespace tressolind {

std::string zlibDeflateRaw(std::string_view data);
std::string zlibInflateRaw(std::string_view data);

}  // namespace tressolind
