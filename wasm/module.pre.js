// Runs inside the generated module, before it starts.

// The module is one script with its WebAssembly embedded as a data address.
// Compile it from those bytes directly: left to itself the loader would first
// try to fetch() the data address, which the page's content-security policy
// (connect-src 'self') refuses and reports before the loader falls back.
if (!Module['instantiateWasm']) {
  Module['instantiateWasm'] = function (imports, receiveInstance) {
    WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports).then(function (result) {
      receiveInstance(result['instance'], result['module']);
    }, readyPromiseReject);
    return {};
  };
}

// Failures cross into JavaScript without unwinding WebAssembly frames. A
// binding that fails records the message (tressolind_report_error, see
// wasm/binding_support.h) and returns normally, so C++ destructors run and the
// stack pointer is restored; the JavaScript wrapper of every bound function
// then throws it as an Error carrying exactly that message. Throwing from
// inside WebAssembly instead would leak the stack space of the unwound frames
// (this emscripten does not restore it), and after enough failures the module
// would corrupt its memory.
var tressolindPendingError = null;
var tressolindCraftInvoker = craftInvokerFunction;
craftInvokerFunction = function () {
  var invoker = tressolindCraftInvoker.apply(null, arguments);
  return function () {
    tressolindPendingError = null;
    var result = invoker.apply(this, arguments);
    if (tressolindPendingError !== null) {
      var error = tressolindPendingError;
      tressolindPendingError = null;
      throw error;
    }
    return result;
  };
};
