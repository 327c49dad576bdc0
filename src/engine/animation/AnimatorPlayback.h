// What an enabled Animator is doing: parameter values, the current state and
// its play time, a crossfade under way, and the objects its curves write to.
// Made when the animator is enabled and dropped when it is disabled, so an
// animator never carries playback across a deactivation or a copy.
//
// The owning Animator is passed to each call rather than kept: the playback
// holds no pointer to scene objects across frames (targets are weak handles).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "platform/Animation.h"
#include "platform/Handle.h"

namespace tp {

class AnimatorPlayback {
 public:
  explicit AnimatorPlayback(std::shared_ptr<const AnimatorController> controller);

  const AnimatorController& controller() const { return *controller_; }

  // Enters the default state at time 0, parameters at their defaults.
  void Start(Animator& owner);

  // Parameter values by index (bools, and whether a trigger is set).
  bool Value(int parameter) const { return values_[static_cast<size_t>(parameter)]; }
  void SetValue(int parameter, bool value) { values_[static_cast<size_t>(parameter)] = value; }

  // Jumps to `state` at time 0, ending a crossfade.
  void Play(int state, Animator& owner);

  AnimatorStateInfo Info() const;
  bool inTransition() const { return fade_.active; }

  // One frame: the transitions without an exit time (on the parameters as
  // the frame found them), then `seconds` of play (the frame time times the
  // animator's speed, > 0), the pose and the events passed; then, when no
  // transition fired yet, those with an exit time, against the time just
  // played (a state leaves in the frame that reaches its exit time, and the
  // next one starts at 0). Stops early when an event or an active curve
  // restarts, disables or deactivates `owner`.
  void Advance(float seconds, Animator& owner);

 private:
  struct Fade {
    bool active = false;
    int from = 0;
    double fromSeconds = 0;
    float elapsed = 0, duration = 0;
    bool eased = false;  // from the held pose, smoothstep weight
    // Per curve of the destination: the source curve it blends from (-1:
    // none), and the value it blends from when there is none.
    std::vector<int> sourceCurve;
    std::vector<CurveValue> startValue;
  };

  const AnimatorState& state(int index) const { return controller_->states[static_cast<size_t>(index)]; }
  void Enter(int state, float fadeSeconds, Animator& owner, bool easedFade = false);
  std::vector<ObjectRef> Bind(const AnimationClip& clip, Animator& owner) const;
  // Fires the first transition of the current state, in file order, of one
  // kind: without an exit time, or with one met by the play from
  // `fromSeconds` to now. At most one a frame; true when one fired.
  bool EvaluateTransitions(Animator& owner, bool withExitTime, double fromSeconds, bool fromStart);
  bool ExitTimeMet(const AnimatorTransition& transition, double fromSeconds, bool fromStart) const;
  // False when the owner stopped playing this playback while it wrote.
  bool ApplyPose(Animator& owner);
  void FireEvent(const AnimationEvent& event, Animator& owner) const;
  bool StillPlaying(const Animator& owner) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<bool> values_;
  int current_ = 0;
  double seconds_ = 0;  // state time: seconds of clip played, speeds applied
  bool eventsFromStart_ = true;
  uint64_t entries_ = 0;            // bumped on every state entry, so an advance notices a jump made by an event
  std::vector<ObjectRef> targets_;  // per curve of the current state
  Fade fade_;
};

}  // namespace tp
