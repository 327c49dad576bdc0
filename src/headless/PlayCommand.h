// The scenario command `play N`: loads the running scene afresh and starts
// level N in it, as `--level N` does at launch and as choosing it on the level
// map does (see flow/LevelStarter.h). The fresh scene keeps a level placed by
// the scene's own start from lying under level N. It returns at once, before
// the scene's first frame; the level file is loaded and the character placed
// 0.1 s of game time later, so a script follows it with `wait` or `frames`.
#pragma once

namespace tp {

class ScenarioRunner;
class World;

// Adds `play` to the runner's commands. A bad level number (not a whole
// number, outside 1..145, no level file), no scene loaded yet, or a scene
// without a level loader is a script error. `world` is the runner's world.
void AddPlayCommand(ScenarioRunner& runner, World& world);

}  // namespace tp
