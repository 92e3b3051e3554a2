// The one seam between the host and its platform: window shell, web view,
// worker threads, native dialogs and the default browser. The Linux backend
// is GTK 3 + WebKitGTK (platform_gtk.cpp); another backend (for example
// WebView2 on Windows) implements the same class.
#pragma once

#include <memory>
#include <string>

#include "assets.h"
#include "bridge.h"
#include "config.h"

namespace tressolind::host {

// What the platform serves and answers with; owned by main().
struct HostServices {
  const HostConfiguration& config;
  const AssetTable& assets;
  Bridge& bridge;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Creates the window `main` with its web view on the initial page.
  // Returns false with the platform's error text when that is impossible.
  virtual bool build(HostServices& services, std::string& error) = 0;

  // Runs the event loop until the window is closed; returns the exit status.
  virtual int run() = 0;

  // Opens an address in the user's default browser; returns "" or an error text.
  virtual std::string openInBrowser(const std::string& address) = 0;
};

std::unique_ptr<Platform> createPlatform();

}  // namespace tressolind::host
