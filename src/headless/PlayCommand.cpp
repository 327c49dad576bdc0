/*
 * Checks the level number before reloading the scene, so a bad argument leaves the running scene
 * as it was.
 */
#include "headless/PlayCommand.h"

#include "engine/World.h"
#include "flow/LevelButtonPress.h"
#include "headless/ScenarioRunner.h"

namespace tp {

void AddPlayCommand(ScenarioRunner& runner, World& world) {
  runner.AddCommand("play", [&world, &runner](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 1) return "usage: play N";
    int level = 0;
    if (std::string err = CheckLevelNumber(args[0], level); !err.empty()) return "play: " + err;
    const std::string scene = world.sceneName();
    if (scene.empty()) return "play: no scene is loaded; load the play scene first (scene LevelGame)";
    if (!world.LoadSceneNow(scene)) return "play: the scene \"" + scene + "\" cannot be loaded again (see the log)";
    // An empty result is right here: RunText sees that the hook ended the run and reports the
    // hook's reason itself, whatever the handler returns.
    if (!runner.StepFrame()) return "";
    if (std::string err = PressLevelButton(level); !err.empty()) return "play: " + err;
    return "";
  });
}

}  // namespace tp
