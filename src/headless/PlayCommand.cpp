/*
 * Brings a level to the moment its map button is pressed: load, reseed, realign, one frame, press.
 * The `play` command checks its argument, then passes in the running scene's name and the runner's
 * own frame step.
 */
#include "headless/PlayCommand.h"

#include "engine/World.h"
#include "flow/LevelButtonPress.h"
#include "headless/ScenarioRunner.h"

namespace tp {

std::string StartLevel(World& world, std::string_view scene, int level, uint32_t seed,
                       const std::function<bool()>& stepFrame) {
  if (!world.LoadSceneNow(scene)) return "the scene \"" + std::string(scene) + "\" cannot be loaded (see the log)";
  world.Seed(seed);
  world.AlignFixedSteps();
  // For `play`, false means the runner has stopped; RunText then reports that reason itself, so no
  // second error is made here.
  if (!stepFrame()) return "";
  return PressLevelButton(level);
}

void AddPlayCommand(ScenarioRunner& runner, World& world, uint32_t seed) {
  // The runner keeps this lambda, so `world` must outlive its use; `seed` is a copy, so each
  // `play` reseeds alike.
  runner.AddCommand("play", [&world, &runner, seed](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 1) return "usage: play N";
    int level = 0;
    if (std::string err = CheckLevelNumber(args[0], level); !err.empty()) return "play: " + err;
    const std::string scene = world.sceneName();
    if (scene.empty()) return "play: no scene is loaded; load the play scene first (scene LevelGame)";
    // With the "play: " prefix the text never starts with "expected", so RunLine gives code 2, not
    // 1.
    if (std::string err = StartLevel(world, scene, level, seed, [&runner] { return runner.StepFrame(); }); !err.empty())
      return "play: " + err;
    return "";
  });
}

}  // namespace tp
