#include "headless/PlayCommand.h"

#include "engine/World.h"
#include "flow/LevelStarter.h"
#include "headless/ScenarioRunner.h"
#include "level/LevelLoader.h"

namespace tp {

void AddPlayCommand(ScenarioRunner& runner, World& world) {
  runner.AddCommand("play", [&world](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 1) return "usage: play N";
    int level = 0;
    if (std::string err = LevelStarter::CheckLevelNumber(args[0], level); !err.empty()) return "play: " + err;
    const std::string scene = world.sceneName();
    if (scene.empty()) return "play: no scene is loaded; load a play scene first (scene LevelGame)";
    if (!world.LoadSceneNow(scene)) return "play: the scene \"" + scene + "\" cannot be loaded again (see the log)";
    if (!LevelLoader::_instance)
      return "play: the scene \"" + scene + "\" has no level loader; load a play scene first (scene LevelGame)";
    LevelStarter::InScene().StartLevelInNewScene(level);
    return "";
  });
}

}  // namespace tp
