// The colour themes, the camera modes a colour gate chooses, and the speeds a
// gate's theme sets on each level. The game applies these (ChangeColorCamera,
// RotationCamera, the character's contacts) and the level generator plans and
// checks every jump with them, so both read this one table: a speed changed
// here moves the game and the generator's flight checks together.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/Markers.h"

namespace tp::theme {

// Arguments of ChangeColorCamera::SwitchColor.
inline constexpr int32_t kGreen = 0;
inline constexpr int32_t kOrange = 1;
inline constexpr int32_t kCamSam = 2;
inline constexpr int32_t kPinkBlur = 3;
inline constexpr int32_t kViolet = 4;  // the purple speed-up
inline constexpr int32_t kBlueBlur = 5;
inline constexpr int32_t kBlue = 6;
inline constexpr int32_t kPink = 7;   // the slow-down; also the finish of a level
inline constexpr int32_t kSnail = 8;  // the snail look
inline constexpr int32_t kMap = 9;    // leaving to the level map
inline constexpr int32_t kCount = 10;

// The theme a colour gate with this tag switches to (while the character is
// not the snail); nullopt for a tag that is not a colour gate.
constexpr std::optional<int32_t> OfGate(std::string_view tag) {
  if (tag == marker::kGreen) return kGreen;
  if (tag == marker::kOrange) return kOrange;
  if (tag == marker::kCamSam) return kCamSam;
  if (tag == marker::kPinkBlur) return kPinkBlur;
  if (tag == marker::kViolet) return kViolet;
  if (tag == marker::kBlueBlur) return kBlueBlur;
  if (tag == marker::kBlue) return kBlue;
  if (tag == marker::kPink) return kPink;
  return std::nullopt;
}

// What the character runs with as it enters a level fresh from the start or a
// restart, before any gate: SpeedUp in units per second and its animator's
// playback speed.
inline constexpr float kStartSpeedUp = 2.9f;
inline constexpr float kStartAnimSpeed = 1.0f;

// The speeds a gate theme sets on a range of level indices L (level number
// - 1). Optional columns left empty keep the value they had.
struct LevelRule {
  int32_t fromLevel;
  int32_t toLevel;  // inclusive
  float speedUp;
  float characterAnimSpeed;
  std::optional<float> cameraAnimSpeed;
  std::optional<bool> change;      // the character animator's "Change"
  std::optional<float> smoothing;  // the follow camera's
};

inline constexpr int32_t kAndMore = INT32_MAX;

namespace detail {
inline constexpr std::nullopt_t kKeep = std::nullopt;
// One rule a line reads best.
// clang-format off
inline constexpr LevelRule kGreenRules[] = {
    {2, 2, 3.5f, 1.22f, kKeep, false, kKeep},
    {9, 15, 3.7f, 1.3f, kKeep, false, kKeep},
    {16, 22, 4.1f, 1.4f, kKeep, true, 18.0f},
    {23, kAndMore, 4.35f, 1.9f, kKeep, true, 14.0f},
};
inline constexpr LevelRule kOrangeRules[] = {
    {3, 3, 3.2f, 1.14f, kKeep, false, kKeep},
    {10, 16, 3.7f, 1.3f, 1.0f, false, kKeep},
    {17, 38, 4.1f, 1.6f, 1.2f, true, kKeep},
    {39, kAndMore, 4.5f, 1.88f, 1.4f, true, kKeep},
};
inline constexpr LevelRule kCamSamRules[] = {
    {11, 15, 3.6f, 1.32f, 0.8f, kKeep, kKeep},
    {16, 25, 4.1f, 1.5f, 1.2f, true, kKeep},
    {26, 39, 4.4f, 1.55f, 1.2f, true, kKeep},
    {40, 54, 4.5f, 1.88f, 1.2f, true, kKeep},
    {55, 99, 5.0f, 2.1f, 1.41f, true, kKeep},
    {100, kAndMore, 5.0f, 2.55f, 1.45f, true, kKeep},
};
inline constexpr LevelRule kPinkBlurRules[] = {
    {4, 4, 3.5f, 1.35f, kKeep, false, kKeep},
    {12, 18, 4.0f, 1.55f, 0.9f, false, kKeep},
    {19, 39, 4.5f, 1.82f, 1.23f, true, kKeep},
    {40, 64, 5.0f, 2.0f, 1.41f, true, kKeep},
    {65, kAndMore, 5.3f, 2.11f, 1.5f, true, kKeep},
};
inline constexpr LevelRule kBlueBlurRules[] = {
    {1, 1, 3.0f, 1.1f, kKeep, false, kKeep},
    {7, 7, 3.2f, 1.0f, kKeep, false, kKeep},
    {14, 20, 3.5f, 1.1f, 0.9f, false, kKeep},
    {21, 39, 4.2f, 1.5f, 1.2f, true, kKeep},
    {40, 64, 4.5f, 1.86f, 1.3f, true, kKeep},
    {65, kAndMore, 5.3f, 2.11f, 1.54f, true, kKeep},
};
// The blue gate changes speeds only after the first three levels.
inline constexpr LevelRule kBlueRules[] = {
    {8, 21, 2.9f, 1.2f, 1.0f, false, kKeep},
    {22, 39, 4.5f, 1.82f, 1.18f, true, kKeep},
    {40, 64, 5.0f, 2.0f, 1.41f, true, kKeep},
    {65, kAndMore, 5.15f, 2.2f, 1.51f, true, kKeep},
};
// clang-format on
}  // namespace detail

// The level rules of a theme, in level order. Themes 4, 7, 8 and 9 (and any
// index outside 0..9) have none: the purple speed-up and the slow-down change
// the speed over time instead.
constexpr std::span<const LevelRule> RulesOf(int32_t theme) {
  switch (theme) {
    case kGreen:
      return detail::kGreenRules;
    case kOrange:
      return detail::kOrangeRules;
    case kCamSam:
      return detail::kCamSamRules;
    case kPinkBlur:
      return detail::kPinkBlurRules;
    case kBlueBlur:
      return detail::kBlueBlurRules;
    case kBlue:
      return detail::kBlueRules;
    default:
      return {};
  }
}

// The rule theme `theme` applies on level index `levelIndex`; nullptr when no
// row names that index (the theme then changes the look alone).
constexpr const LevelRule* RuleFor(int32_t theme, int32_t levelIndex) {
  for (const LevelRule& rule : RulesOf(theme))
    if (levelIndex >= rule.fromLevel && levelIndex <= rule.toLevel) return &rule;
  return nullptr;
}

}  // namespace tp::theme

namespace tp::cameraMode {

// Values of RotationCamera::state, chosen by the last colour gate.
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kForwardTurns = 1;
inline constexpr int32_t kReverseTurns = 2;  // the view turns the wrong way on purpose
inline constexpr int32_t kTapZoom = 3;       // a tap toggles a small zoom

}  // namespace tp::cameraMode
