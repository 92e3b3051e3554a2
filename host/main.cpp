// Entry of the desktop host: keep the launch files, wire the bridge, build the
// window and run it until it is closed.
#include <cstdio>
#include <string>
#include <vector>

#include "assets.h"
#include "bridge.h"
#include "config.h"
#include "file_scope.h"
#include "launch_files.h"
#include "platform.h"

using namespace tressolind::host;

int main(int argc, char** argv) {
  const HostConfiguration& config = hostConfiguration();

  // Arguments are launch-file candidates only; no file is opened yet.
  Pending pending(filterLaunchFiles(std::vector<std::string>(argv + 1, argv + argc)));

  FileScope scope;
  for (const auto& folder : applicationFolders(config.applicationId)) scope.admitTree(folder);

  std::unique_ptr<Platform> platform = createPlatform();
  Bridge bridge(pending, scope, config.externalLinkPattern,
                [&platform](const std::string& address) { return platform->openInBrowser(address); });

  HostServices services{config, builtInAssets(), bridge};
  std::string error;
  if (!platform->build(services, error)) {
    std::fprintf(stderr, "error while building %s: %s\n", config.productName.c_str(), error.c_str());
    return 1;
  }
  return platform->run();
}
