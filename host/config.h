// What the desktop host is: product identity, the one window, the page's
// security policy and the few settings a packager may change at build time.
#pragma once

#include <string>
#include <string_view>

namespace tressolind::host {

struct WindowConfiguration {
  std::string label = "main";
  std::string title = "Tressolind";
  std::string initialPage = "index.html";
  int width = 1280;  // logical pixels, inner size
  int height = 820;
  int minWidth = 900;
  int minHeight = 600;
  bool resizable = true;
  bool decorated = true;
  bool centred = true;
};

struct HostConfiguration {
  std::string productName = "Tressolind";
  std::string version = "0.1.1";
  std::string description = "Tressolind: genograms and family trees, GenoPro compatible";
  // Reverse-domain identifier; names the per-user folders that hold the web
  // view's storage (local storage, IndexedDB) and the file-access roots.
  std::string applicationId;
  // The custom scheme the page is served from: <scheme>://localhost/index.html.
  std::string pageScheme = "tressolind";
  // The loopback origin through which the page reaches the host's message
  // channel with fetch, named in connect-src. The Linux host's messages travel
  // over the web view's own script-message channel instead, so it has none:
  // naming a loopback address there would only let the page reach local services.
#ifdef _WIN32
  std::string ipcOrigin = "http://ipc.localhost";
#else
  std::string ipcOrigin;
#endif
  // Addresses the page may open in the default browser ('*' matches any run of characters).
  std::string externalLinkPattern;
  WindowConfiguration window;
};

// The configuration compiled into this program (settings come from the build).
const HostConfiguration& hostConfiguration();

// The Content-Security-Policy header value sent with every HTML response.
std::string contentSecurityPolicy(const HostConfiguration& config);

// The window's first inner size on a screen whose work area (the screen less
// panels and docks) is workWidth x workHeight: the configured size, made
// smaller where it would not fit with its frame, never below the minimum.
// A work area of 0 x 0 (unknown) leaves the configured size.
struct WindowSize {
  int width;
  int height;
};
WindowSize firstWindowSize(const WindowConfiguration& window, int workWidth, int workHeight);

// The address the web view opens first.
std::string initialPageUri(const HostConfiguration& config);

// True for addresses of the host's own page origin: only that page may use the bridge.
bool isOwnPage(const HostConfiguration& config, std::string_view address);

}  // namespace tressolind::host
