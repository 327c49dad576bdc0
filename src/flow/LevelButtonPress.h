// Starting a level from outside the game (the command line, a scenario
// script, the bot) the only way a player can: on the level map, the scroller
// is brought to the level's page and the level's button is pressed. A level
// still locked on the map cannot be pressed.
#pragma once

#include <string>
#include <string_view>

namespace tp {

// Checks that `text` names a level: a whole number from 1 to 145 whose level
// file exists. Returns "" and sets `number`, or says what is wrong.
std::string CheckLevelNumber(std::string_view text, int& number);

// Presses level `level`'s button on the map of the running scene. The map
// must have run its first frame (its start opens the unlocked levels).
// Returns "" when the press went through (the level starts as the button
// starts it), or one line saying why it could not: no level map in the
// scene, no button for the level, or the level is still locked (naming the
// highest level reached).
std::string PressLevelButton(int level);

}  // namespace tp
