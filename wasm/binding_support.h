// Shared by the binding files: how a C++ failure becomes a JavaScript Error,
// and how byte arrays come back to JavaScript.
#pragma once

#include <emscripten/val.h>

#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tressolind {
struct RenderOptions;
}

namespace tressolind::wasm {

// Renderer options from a plain object or its JSON text (render_bindings.cpp),
// for every binding that draws GenoMaps.
RenderOptions renderOptionsFrom(emscripten::val given);

// Records the failure of the call in progress. The bound function returns
// normally and its JavaScript wrapper (wasm/module.pre.js) then throws
// `new Error(message)`.
void reportError(const char* message);

// What the user reads when the core runs out of memory: the heap has a
// maximum, and a document that needs more is refused rather than half-read.
inline constexpr const char* kOutOfMemory = "Document too large";

// Runs `f`; a C++ exception becomes a reported failure with exactly its
// message (running out of memory with kOutOfMemory), and the call returns a
// placeholder value JavaScript never sees.
// Every bound function that can fail wraps its body in this. Properties
// cannot report failures: bind anything that can fail as a function.
template <class F>
auto guarded(F&& f) -> decltype(f()) {
  using Result = decltype(f());
  try {
    return f();
  } catch (const std::bad_alloc&) {
    reportError(kOutOfMemory);
  } catch (const std::exception& e) {
    reportError(e.what());
  } catch (...) {
    reportError("Unexpected failure");
  }
  if constexpr (std::is_same_v<Result, emscripten::val>) {
    return emscripten::val::undefined();
  } else if constexpr (!std::is_void_v<Result>) {
    return Result{};
  }
}

// A fresh Uint8Array holding a copy of the bytes.
emscripten::val toBytes(std::string_view bytes);

// A JavaScript string of UTF-8 text, decoded straight from the core's memory.
// Large texts (a whole document) go back this way: returning a std::string
// makes the binding layer copy it into a fresh allocation that it does not
// check, which writes at address zero when the heap is full.
emscripten::val toText(std::string_view text);

// The strings of a JavaScript array (identifiers of a selection); undefined
// and null read as none.
std::vector<std::string> toStrings(const emscripten::val& array);
// A JavaScript array of the strings.
emscripten::val toArray(const std::vector<std::string>& items);

}  // namespace tressolind::wasm
