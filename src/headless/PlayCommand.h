// Starting a level from outside the game: the scenario command `play N`,
// `--level N` and the bot's `--autoplay` all start through StartLevel, so
// that they start the level alike.
//
// `play N` loads the running scene afresh, runs its first frame (the level
// map opens the unlocked levels) and presses level N's button on the map, as
// a player would. The level file is loaded and the character placed 0.1 s of
// game time later, so a script follows it with `wait` or `frames`. A script
// that wants no help panel stores "HelpPanel" = 1 first, and one that plays a
// later level raises "ValueMaxLevel" first: a level still locked on the map
// cannot be pressed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tp {

class ScenarioRunner;
class World;

// Loads `scene` now, seeds the world's random numbers with `seed`, puts the
// next fixed step one whole fixed step after the present (the phase a fresh
// world starts at), steps the scene's first frame with `stepFrame` and
// presses level `level` on its map. Whatever ran before, the level then
// plays the same for the same input at the same frames. Returns "" or what
// went wrong; "" also when `stepFrame` returned false (the run was ended and
// nothing was pressed). The level number must have been checked.
std::string StartLevel(World& world, std::string_view scene, int level, uint32_t seed,
                       const std::function<bool()>& stepFrame);

// Adds `play` to the runner's commands. A bad level number (not a whole
// number, outside 1..145, no level file), no scene loaded yet, a scene
// without a level map, or a level still locked is a script error. `world`
// is the runner's world, `seed` the run's (--seed).
void AddPlayCommand(ScenarioRunner& runner, World& world, uint32_t seed = 1);

}  // namespace tp
