/*
 * Builds the configuration compiled into the host and the values derived from it: the page's
 * Content-Security-Policy, the first window size, the starting address and the test for the page's
 * own origin. The configuration is built once, from two build-time macros. Every other function
 * here reads only the configuration it is passed.
 */
#include "config.h"

#include <algorithm>

#ifndef TRESSOLIND_APP_ID
#define TRESSOLIND_APP_ID "org.tressolind.Tressolind"
#endif
#ifndef TRESSOLIND_LINK_PATTERN
#define TRESSOLIND_LINK_PATTERN "https://tressolind.org/*"
#endif

namespace tressolind::host {

const HostConfiguration& hostConfiguration() {
  // A function-local static: the lambda runs once, on the first call, and later calls return the
  // same object by reference.
  static const HostConfiguration config = [] {
    HostConfiguration c;
    c.applicationId = TRESSOLIND_APP_ID;
    c.externalLinkPattern = TRESSOLIND_LINK_PATTERN;
    return c;
  }();
  return config;
}

std::string contentSecurityPolicy(const HostConfiguration& config) {
  // The page compiles its own WebAssembly, hence 'wasm-unsafe-eval'; it still
  // allows no JavaScript eval.
  return "default-src 'self'; "
         "script-src 'self' 'wasm-unsafe-eval'; "
         "style-src 'self' 'unsafe-inline'; "
         "img-src 'self' blob: data:; "
         "font-src 'self' data:; "
         "connect-src 'self' ipc: " + (config.ipcOrigin.empty() ? "" : config.ipcOrigin + " ") + "blob: data:; "
         "object-src 'none'; "
         "base-uri 'none'; "
         "form-action 'none'; "
         "frame-ancestors 'none'";
}

WindowSize firstWindowSize(const WindowConfiguration& window, int workWidth, int workHeight) {
  // Room for the frame the window manager draws around the inner size.
  constexpr int kFrameWidth = 16;
  constexpr int kFrameHeight = 48;
  WindowSize size{window.width, window.height};
  // Example: a width of 1280 on a work area 1200 wide gives min(1280, 1184) = 1184, which is above
  // 900 and is kept. On a work area 800 wide, min gives 784 and max lifts it back to 900, so the
  // minimum wins over fitting.
  if (workWidth > 0) size.width = std::max(window.minWidth, std::min(size.width, workWidth - kFrameWidth));
  if (workHeight > 0) size.height = std::max(window.minHeight, std::min(size.height, workHeight - kFrameHeight));
  return size;
}

std::string initialPageUri(const HostConfiguration& config) {
  return config.pageScheme + "://localhost/" + config.window.initialPage;
}

bool isOwnPage(const HostConfiguration& config, std::string_view address) {
  const std::string origin = config.pageScheme + "://localhost";
  return address.size() >= origin.size() && address.substr(0, origin.size()) == origin &&
         (address.size() == origin.size() || address[origin.size()] == '/' || address[origin.size()] == '?' ||
          address[origin.size()] == '#');
}

}  // namespace tressolind::host
