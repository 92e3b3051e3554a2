// Shared by the binding files: how a C++ failure becomes a JavaScript Error,
// and how byte arrays come back to JavaScript.
#pragma once

#include <emscripten/val.h>

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tressolind::wasm {

// Records the failure of the call in progress. The bound function returns
// normally and its JavaScript wrapper (wasm/module.pre.js) then throws
// `new Error(message)`.
void reportError(const char* message);

// Runs `f`; a C++ exception becomes a reported failure with exactly its
// message, and the call returns a placeholder value JavaScript never sees.
// Every bound function that can fail wraps its body in this. Properties
// cannot report failures: bind anything that can fail as a function.
template <class F>
auto guarded(F&& f) -> decltype(f()) {
  using Result = decltype(f());
  try {
    return f();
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

// The strings of a JavaScript array (identifiers of a selection); undefined
// and null read as none.
std::vector<std::string> toStrings(const emscripten::val& array);
// A JavaScript array of the strings.
emscripten::val toArray(const std::vector<std::string>& items);

}  // namespace tressolind::wasm
