// The outside services of a headless run: scripted fakes. Nothing happens by
// itself (no ad loads, no login answers) until a test or a scenario script
// says so, so every branch of the game's handling can be driven on demand.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/Services.h"

namespace tp {

class ScenarioRunner;
class ScriptedAds;
class ScriptedSocial;
class ScriptedNotifications;
class ScriptedMessaging;
class ScriptedDevice;

// The fakes inside a set made by MakeScriptedServices; they live as long as it.
struct ScriptedHandles {
  ScriptedAds* ads = nullptr;
  ScriptedSocial* social = nullptr;
  ScriptedNotifications* notifications = nullptr;
  ScriptedMessaging* messaging = nullptr;
  ScriptedDevice* device = nullptr;
};

std::shared_ptr<OutsideServices> MakeScriptedServices(const DeploymentSettings& settings,
                                                      const std::filesystem::path& dataDir,
                                                      ScriptedHandles* handles = nullptr);

// The scenario commands that drive the fakes (`ads ...`, `account ...`,
// `push ...`, `device ...`; see the README).
void AddServiceCommands(ScenarioRunner& runner, const ScriptedHandles& handles);

}  // namespace tp
