// The words the track speaks: names, tags and layers that level templates,
// character templates and scenes carry, and that the game's components test.
// Spelled exactly as the content spells them.
#pragma once

#include <array>
#include <string_view>

namespace tp::marker {

// Object names.
inline constexpr std::string_view kDead = "Dead";        // death zone
inline constexpr std::string_view kDiamond = "Diamond";  // a diamond, and the group of them under a level root
inline constexpr std::string_view kVeDich = "VeDich";    // the finish of a level
inline constexpr std::string_view kAvata = "Avata";      // child of a level-map entry hidden at a finish

// Tags.
inline constexpr std::string_view kLevelUp = "LevelUp";  // level-up marker at the start of a level
inline constexpr std::string_view kHard = "Hard";        // obstacle, deactivated on contact
inline constexpr std::string_view kStop = "Stop";        // the last stop of the game
inline constexpr std::string_view kUnLock = "UnLock";    // unlock zone
inline constexpr std::string_view kPlayer = "Player";    // the running character (the snail too)
inline constexpr std::string_view kLevel = "Level";      // the root of a level object
inline constexpr std::string_view kFlag = "Flag";        // the death-place flag

// Colour gates, in the order the contact routine tests them.
inline constexpr std::string_view kGreen = "Green";
inline constexpr std::string_view kOrange = "Orange";
inline constexpr std::string_view kPink = "Pink";
inline constexpr std::string_view kViolet = "Violet";
inline constexpr std::string_view kBlueBlur = "BlueBlur";
inline constexpr std::string_view kCamSam = "CamSam";
inline constexpr std::string_view kBlue = "Blue";
inline constexpr std::string_view kPinkBlur = "PinkBlur";
inline constexpr std::array<std::string_view, 8> kGateTags = {kGreen,    kOrange, kPink, kViolet,
                                                              kBlueBlur, kCamSam, kBlue, kPinkBlur};

// Direction markers at turns and jumps.
inline constexpr std::string_view kRight = "Right";
inline constexpr std::string_view kLeft = "Left";
inline constexpr std::string_view kUp = "Up";
inline constexpr std::string_view kJump = "Jump";
inline constexpr std::array<std::string_view, 4> kDirectionTags = {kRight, kLeft, kUp, kJump};

}  // namespace tp::marker

namespace tp::layer {

// Layer names (assets/ProjectSettings.json gives their numbers).
inline constexpr std::string_view kGround = "Ground";  // plain track
inline constexpr std::string_view kNumber = "Number";  // arrow tiles
inline constexpr std::string_view kJump = "Jump";      // jump tiles; the camera draws this layer only near itself
inline constexpr std::string_view kPlayer = "Player";  // the character
// Death zones: solid colliders that never push the character (the layer
// matrix ignores Player against Hazard), so a running character, which is a
// trigger, meets them and a flying one, which is solid, passes over them.
inline constexpr std::string_view kHazard = "Hazard";

}  // namespace tp::layer
