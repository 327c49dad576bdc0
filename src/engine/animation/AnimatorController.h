// An animator controller as read from its file: parameters, states with
// their clips, and transitions, with every name already resolved to an index.
// The file format is described in platform/Animation.h. A controller that
// exists has passed every check; it is immutable and shared by the animators
// that play it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace tp {

inline constexpr int kAnimatorControllerVersion = 1;

enum class ParameterType { Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Bool;
  bool defaultValue = false;
};

struct AnimatorState {
  std::string name;
  std::string tag;
  float speed = 1;  // >= 0
  AnimationClip clip;
};

enum class ConditionMode { If, IfNot, Trigger };

struct AnimatorCondition {
  int parameter = 0;  // index into the controller's parameters
  ConditionMode mode = ConditionMode::If;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index, or kAnyState
  int to = 0;            // state index
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalized time of the source state
  float duration = 0;  // crossfade, seconds
  // "fade": "eased": the fade starts from the pose held at the moment of the
  // transition (the source state stops there) and eases in and out
  // (smoothstep). The default crossfade is linear and blends from the source
  // state, which plays on: left half way, a turn would first go on turning.
  bool easedFade = false;
  bool canTransitionToSelf = false;  // for kAnyState
};

class AnimatorController {
 public:
  std::string file;  // where it was read from, for messages
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;  // at least one
  int defaultState = 0;
  std::vector<AnimatorTransition> transitions;  // file order

  // Index of the parameter / state with that name, or -1.
  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;

  // Reads a controller file. On failure returns nullptr and fills `error`
  // with one line "FILE: /json/pointer: reason" (or "FILE:LINE:COLUMN: not
  // JSON: reason" for text that is not JSON).
  static std::shared_ptr<const AnimatorController> Read(std::string_view text, std::string_view fileLabel,
                                                        std::string& error);
};

}  // namespace tp
