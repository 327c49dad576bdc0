// The outside services a desktop player uses: the game's own ad cards, a
// local account, desktop notifications, and the machine's browser, file
// manager, clipboard and network state.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Services.h"

namespace tp::desktop {

class DesktopApp;

struct DesktopServiceOptions {
  // How long an ad card takes to "load", in seconds of real time.
  float adLoadSeconds = 1.5f;
  // A push message to deliver by hand once the game runs ("FROM: TEXT");
  // empty for none.
  std::string pushMessage;
};

// `window` may be null (no window: the frame cannot be read then).
std::shared_ptr<OutsideServices> MakeDesktopServices(const DeploymentSettings& settings,
                                                     const std::filesystem::path& dataDir, DesktopApp* window,
                                                     const DesktopServiceOptions& options);

// The components of the cards and panels the providers put over the game.
void RegisterDesktopServiceComponents();

}  // namespace tp::desktop
