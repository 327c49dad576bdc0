// The scenario command `play N`: loads the running scene afresh, runs its
// first frame (the level map opens the unlocked levels) and presses level
// N's button on the map, as a player and as `--level N` do. The level file
// is loaded and the character placed 0.1 s of game time later, so a script
// follows it with `wait` or `frames`. A script that wants no help panel
// stores "HelpPanel" = 1 first, and one that plays a later level raises
// "ValueMaxLevel" first: a level still locked on the map cannot be pressed.
#pragma once

namespace tp {

class ScenarioRunner;
class World;

// Adds `play` to the runner's commands. A bad level number (not a whole
// number, outside 1..145, no level file), no scene loaded yet, a scene
// without a level map, or a level still locked is a script error. `world`
// is the runner's world.
void AddPlayCommand(ScenarioRunner& runner, World& world);

}  // namespace tp
