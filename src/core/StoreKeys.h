// Every key the game keeps in the settings store, spelled as stored. The
// families built from a prefix and a decimal number ("Choosed7") have a
// helper each. What a read gives while a key is absent: 0 for ints, 1 for the
// float "Volum", "" for strings, (0, 0, 0) for "PosFlag".
#pragma once

#include <string>
#include <string_view>

namespace tp::key {

inline constexpr const char* kValueMaxLevel = "ValueMaxLevel";    // int: highest level number playable, from 1
inline constexpr const char* kValuePlayLevel = "ValuePlayLevel";  // int: index of the level in play, from 0
inline constexpr const char* kDiamondTotal = "DiamondTotal";      // int: diamonds owned
inline constexpr const char* kSnail = "Snail";                    // int: snails owned
inline constexpr const char* kCheck = "Check";                    // int: number of selected characters
inline constexpr const char* kRandomNumber = "RandomNumber";      // int: character last drawn at random
inline constexpr const char* kFBCharacter = "FBCharacter";        // int: 1 once logged in with Facebook
inline constexpr const char* kHelpPanel = "HelpPanel";            // int: 1 once the help panel was closed
inline constexpr const char* kCheckFlag = "CheckFlag";            // int: 1 once a death-place flag is to be placed
inline constexpr const char* kFirst = "First";                    // int: 0 from the first death to the first map return
inline constexpr const char* kPosFlag = "PosFlag";                // position: the death-place flag
inline constexpr const char* kVolum = "Volum";                    // float: 1 sound on, 0 paused

inline std::string Choosed(int i) { return "Choosed" + std::to_string(i); }                  // int, i = 0..19
inline std::string Unlocked(int k) { return "Unlocked" + std::to_string(k); }                // int, k = 0..19
inline std::string ItemsLevel(int n) { return "ItemsLevel" + std::to_string(n); }            // "True" / "False"
inline std::string ItemsCountLevel(int n) { return "ItemsCountLevel" + std::to_string(n); }  // int

}  // namespace tp::key
