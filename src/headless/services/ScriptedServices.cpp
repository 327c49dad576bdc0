#include "headless/services/ScriptedServices.h"

namespace tp {

std::shared_ptr<OutsideServices> MakeScriptedServices(const DeploymentSettings& settings,
                                                      const std::filesystem::path& dataDir,
                                                      ScriptedHandles* handles) {
  auto services = std::make_shared<OutsideServices>();
  services->settings = settings;
  ScriptedHandles made;
  (void)dataDir;
  // ads:
  // account:
  // push:
  // device:
  if (handles) *handles = made;
  services->FillMissingWithOff();
  return services;
}

void AddServiceCommands(ScenarioRunner& runner, const ScriptedHandles& handles) {
  (void)runner;
  (void)handles;
}

}  // namespace tp
