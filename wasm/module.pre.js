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

// Running out of memory. The heap has a maximum; when an argument does not fit
// in it, the binding layer's allocation returns zero and it would copy the
// argument to address zero onwards, over the core's own data, after which the
// open document could no longer be saved. So every allocation made from
// JavaScript is checked: a failed one throws "Document too large", and when it
// happens while a call's arguments are being copied in, what the call had
// already allocated for its other arguments is freed first. The core is left
// exactly as it was.
var tressolindCallFrames = [];
function tressolindOutOfMemory() {
  var frame = tressolindCallFrames[tressolindCallFrames.length - 1];
  if (frame && frame.copyingArguments) {
    var allocations = frame.allocations;
    frame.allocations = [];
    for (var i = 0; i < allocations.length; i++) _free(allocations[i]);
  }
  return new Error('Document too large');
}
var tressolindCraftGuardedInvoker = craftInvokerFunction;
craftInvokerFunction = function (humanName, argTypes, classType, cppInvokerFunc, cppTargetFunc) {
  var call = function () {
    tressolindCallFrames[tressolindCallFrames.length - 1].copyingArguments = false;
    return cppInvokerFunc.apply(this, arguments);
  };
  var invoker = tressolindCraftGuardedInvoker(humanName, argTypes, classType, call, cppTargetFunc);
  return function () {
    tressolindCallFrames.push({ copyingArguments: true, allocations: [] });
    try {
      return invoker.apply(this, arguments);
    } catch (error) {
      // A C++ exception that escaped every handler arrives as a bare number;
      // the only one the bindings let through is running out of memory.
      if (typeof error === 'number') throw new Error('Document too large');
      throw error;
    } finally {
      tressolindCallFrames.pop();
    }
  };
};
Module['onRuntimeInitialized'] = (function (next) {
  return function () {
    var rawMalloc = Module['asm']['malloc'];
    _malloc = Module['_malloc'] = function (size) {
      var pointer = rawMalloc(size);
      if (pointer === 0 && size > 0) throw tressolindOutOfMemory();
      var frame = tressolindCallFrames[tressolindCallFrames.length - 1];
      if (frame && frame.copyingArguments) frame.allocations.push(pointer);
      return pointer;
    };
    if (next) next.apply(this, arguments);
  };
})(Module['onRuntimeInitialized']);

// Byte arrays passed where the core takes a std::string are copied into its
// memory in one block. The binding layer's own conversion copies them a byte
// at a time from JavaScript, which for the 40 MB text of a large document took
// several hundred milliseconds of every open.
var tressolindRegisterStdString = __embind_register_std_string;
__embind_register_std_string = function (rawType, name) {
  tressolindRegisterStdString(rawType, name);
  var type = registeredTypes[rawType];
  var bytewise = type.toWireType;
  type.toWireType = function (destructors, value) {
    if (value instanceof ArrayBuffer) value = new Uint8Array(value);
    else if (value instanceof Int8Array || value instanceof Uint8ClampedArray) {
      value = new Uint8Array(value.buffer, value.byteOffset, value.length);
    }
    if (!(value instanceof Uint8Array)) return bytewise.call(this, destructors, value);
    var length = value.length;
    var pointer = _malloc(4 + length + 1);
    HEAPU32[pointer >> 2] = length;
    HEAPU8.set(value, pointer + 4);
    HEAPU8[pointer + 4 + length] = 0;
    if (destructors !== null) destructors.push(_free, pointer);
    return pointer;
  };
};
