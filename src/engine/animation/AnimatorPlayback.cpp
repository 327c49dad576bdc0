/*
 * Plays a controller on an animator: keeps the current state, its play time and the parameter
 * values, and writes the sampled pose to the scene objects. Advance runs a frame in a fixed order:
 * transitions on conditions, time, pose, events, then transitions on exit time. State changes go
 * through Enter, which resets the time, finds the target objects and prepares a fade. Setting
 * objects active and firing events run other code that may restart or drop this playback, so after
 * those steps StillPlaying and the entry counter decide whether the frame goes on.
 */
#include "engine/animation/AnimatorPlayback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Rendering.h"

namespace tp {

namespace {

std::string_view PropertyName(CurveProperty p) {
  switch (p) {
    case CurveProperty::Position:
      return "position";
    case CurveProperty::Rotation:
      return "rotation";
    case CurveProperty::Scale:
      return "scale";
    case CurveProperty::Color:
      return "color";
    case CurveProperty::Sprite:
      return "sprite";
    case CurveProperty::Active:
      return "active";
  }
  return "?";
}

float WrapDegrees(float degrees) {
  // Brings an angle into [0, 360): -90 becomes 270 and 450 becomes 90. The last line is for tiny
  // negative angles: -1e-9 plus 360 rounds to 360 as a float and has to become 0.
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  return d >= 360.0f ? 0 : d;
}

// The value the blended property has now, to blend from.
CurveValue ReadValue(const GameObject& target, CurveProperty property) {
  const Transform& t = target.transform();
  switch (property) {
    case CurveProperty::Position: {
      const Vector3 p = t.localPosition();
      return {p.x, p.y, p.z, 0};
    }
    case CurveProperty::Rotation:
      return {t.localEulerZ(), 0, 0, 0};
    case CurveProperty::Scale: {
      const Vector3 s = t.localScale();
      return {s.x, s.y, s.z, 0};
    }
    case CurveProperty::Color: {
      const auto* r = target.GetComponent<SpriteRenderer>();
      const Color c = r ? r->color : Color::white();
      return {c.r, c.g, c.b, c.a};
    }
    case CurveProperty::Sprite:
    case CurveProperty::Active:
      break;
  }
  return {};
}

CurveValue Lerp(const CurveValue& a, const CurveValue& b, float w) {
  CurveValue out;
  for (size_t i = 0; i < out.size(); ++i) out[i] = a[i] + (b[i] - a[i]) * w;
  return out;
}

// Blends `from` into `to` for `property`; rotations take the short way round.
CurveValue Blend(CurveProperty property, CurveValue from, const CurveValue& to, float w) {
  // Shifts the start by whole turns until it is at most 180 degrees from the goal. From 350 to 10,
  // round(-340 / 360) is -1, so the start becomes -10 and half way gives 0 rather than 180.
  if (property == CurveProperty::Rotation) from[0] += 360.0f * std::round((to[0] - from[0]) / 360.0f);
  return Lerp(from, to, w);
}

Json DefaultArgument(ArgKind kind) {
  switch (kind) {
    case ArgKind::Int:
      return 0;
    case ArgKind::Float:
      return 0.0;
    case ArgKind::String:
      return "";
    case ArgKind::Bool:
      return false;
    case ArgKind::None:
      break;
  }
  return Json();
}

}  // namespace

AnimatorPlayback::AnimatorPlayback(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
  // The values run parallel to the controller's parameters, so the indices stored in conditions
  // fit both. The controller must not be null.
  for (const AnimatorParameter& p : controller_->parameters) values_.push_back(p.defaultValue);
}

void AnimatorPlayback::Start(Animator& owner) {
  for (size_t i = 0; i < values_.size(); ++i) values_[i] = controller_->parameters[i].defaultValue;
  fade_ = {};
  Enter(controller_->defaultState, 0, owner);
}

void AnimatorPlayback::Play(int stateIndex, Animator& owner) {
  // Ends a running fade but, unlike Start, keeps the parameter values.
  fade_ = {};
  Enter(stateIndex, 0, owner);
}

AnimatorStateInfo AnimatorPlayback::Info() const {
  const AnimatorState& s = state(current_);
  // The normalized time is not wrapped: 3 seconds into a looping clip of 2 seconds it is 1.5.
  return {s.name, s.tag, static_cast<float>(seconds_ / s.clip.length), s.clip.length};
}

// Gives one entry per curve in the same order, so that targets_[i] belongs to curves[i]; a path
// that is not found gets a null entry to keep the two in step. The current state must already be
// the new one, as the warning names it. Objects are looked up on entry, not in each frame.
std::vector<ObjectRef> AnimatorPlayback::Bind(const AnimationClip& clip, Animator& owner) const {
  std::vector<ObjectRef> targets;
  GameObject& root = owner.gameObject();
  for (const AnimationCurve& curve : clip.curves) {
    if (curve.path.empty()) {
      targets.emplace_back(root);
      continue;
    }
    Transform* t = root.transform().Find(curve.path);
    if (!t)
      owner.WarnOnce("path:" + curve.path, "animator on \"" + root.name + "\": no object at \"" + curve.path +
                                               "\" for the " + std::string(PropertyName(curve.property)) +
                                               " curve of \"" + state(current_).name + "\"; the curve is skipped");
    targets.emplace_back(t ? &t->gameObject() : nullptr);
  }
  return targets;
}

void AnimatorPlayback::Enter(int stateIndex, float fadeSeconds, Animator& owner, bool easedFade) {
  // Lets a caller notice that a state was entered during a callback, even when it is the same
  // state again.
  ++entries_;
  if (fadeSeconds > 0) {
    fade_.active = true;
    fade_.from = current_;
    fade_.fromSeconds = seconds_;
    fade_.elapsed = 0;
    fade_.duration = fadeSeconds;
    fade_.eased = easedFade;
  } else {
    fade_ = {};
  }
  current_ = stateIndex;
  seconds_ = 0;
  eventsFromStart_ = true;
  targets_ = Bind(state(current_).clip, owner);
  if (!fade_.active) return;

  // Each blended curve of the destination starts from the source's curve for
  // the same property, else (and always in an eased fade) from where the
  // property is now.
  const auto& curves = state(current_).clip.curves;
  const auto& fromCurves = state(fade_.from).clip.curves;
  fade_.sourceCurve.assign(curves.size(), -1);
  fade_.startValue.assign(curves.size(), CurveValue{});
  for (size_t i = 0; i < curves.size(); ++i) {
    if (!IsBlended(curves[i].property)) continue;
    for (size_t k = 0; k < fromCurves.size() && !fade_.eased; ++k)
      if (fromCurves[k].path == curves[i].path && fromCurves[k].property == curves[i].property)
        fade_.sourceCurve[i] = static_cast<int>(k);
    if (fade_.sourceCurve[i] < 0)
      if (const GameObject* target = targets_[i].get()) fade_.startValue[i] = ReadValue(*target, curves[i].property);
  }
}

bool AnimatorPlayback::ExitTimeMet(const AnimatorTransition& t, double fromSeconds, bool fromStart) const {
  const AnimationClip& clip = state(current_).clip;
  const double to = seconds_ / clip.length;
  // Past the first loop, or on a clip that holds its end: met from there on.
  if (!clip.loop || t.exitTime >= 1) return to >= t.exitTime;
  // Below 1 on a loop it is a point of every loop, met by the frame that
  // plays past it (from the state's entry on, the entry itself included).
  const double from = fromSeconds / clip.length;
  // With an exit time of 0.75 and a frame from 0.5 to 0.8, floor(0.05) + 0.75 is 0.75, which lies
  // after 0.5, so it is met. The next frame starts at 0.8 and the next point is 1.75. At 0.5 in
  // the first loop the result is -0.25, which the test against 0 rules out.
  const double lastPoint = std::floor(to - t.exitTime) + t.exitTime;  // the latest one not after `to`
  return lastPoint >= 0 && (fromStart ? lastPoint >= from : lastPoint > from);
}

bool AnimatorPlayback::EvaluateTransitions(Animator& owner, bool withExitTime, double fromSeconds, bool fromStart) {
  for (const AnimatorTransition& t : controller_->transitions) {
    if (t.hasExitTime != withExitTime) continue;
    if (t.from != current_ && t.from != AnimatorTransition::kAnyState) continue;
    if (t.from == AnimatorTransition::kAnyState && t.to == current_ && !t.canTransitionToSelf) continue;
    if (t.hasExitTime && !ExitTimeMet(t, fromSeconds, fromStart)) continue;
    const bool holds = std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimatorCondition& c) {
      const bool v = Value(c.parameter);
      return c.mode == ConditionMode::IfNot ? !v : v;
    });
    if (!holds) continue;
    // Triggers are reset only when their transition is taken; one held back by another condition
    // stays set for a later frame.
    for (const AnimatorCondition& c : t.conditions)
      if (c.mode == ConditionMode::Trigger) SetValue(c.parameter, false);
    Enter(t.to, t.duration, owner, t.easedFade);
    return true;  // one transition a frame
  }
  return false;
}

bool AnimatorPlayback::StillPlaying(const Animator& owner) const {
  // Compares addresses and reads no member of this object, which a callback may have made the
  // animator let go of. Callers therefore test this before they look at entries_.
  return owner.playback_.get() == this && owner.isActiveAndEnabled();
}

bool AnimatorPlayback::ApplyPose(Animator& owner) {
  const AnimationClip& clip = state(current_).clip;
  const float time = clip.ClipTime(seconds_);
  float w = fade_.active ? std::min(1.0f, fade_.elapsed / fade_.duration) : 1.0f;
  // Easing turns 0.25 into 0.15625 and leaves 0, 0.5 and 1 as they are. The division above cannot
  // be by 0, since Enter starts a fade only for a duration above 0.
  if (fade_.active && fade_.eased) w = w * w * (3 - 2 * w);
  const AnimationClip* fromClip = fade_.active ? &state(fade_.from).clip : nullptr;
  const float fromTime = fromClip ? fromClip->ClipTime(fade_.fromSeconds) : 0;
  const uint64_t entries = entries_;

  // Only the current clip's curves are written: during a fade, this loop leaves alone a property
  // that just the old clip animates. Sprite and active curves are not blended and switch with the
  // first frame of the fade.
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    const AnimationCurve& curve = clip.curves[i];
    GameObject* target = targets_[i].get();
    if (!target) continue;
    Transform& t = target->transform();
    if (curve.property == CurveProperty::Active) {
      const bool active = curve.SampleStepped(time).value[0] != 0;
      // Acting only on a change keeps the callbacks from running every frame. They may enter a
      // state, which rebinds targets_, or drop this playback, so the loop cannot go on after
      // either.
      if (target->activeSelf() != active) {
        target->SetActive(active);  // runs other components' OnEnable / OnDisable
        if (!StillPlaying(owner) || entries_ != entries) return false;
      }
      continue;
    }
    SpriteRenderer* renderer = nullptr;
    if (curve.property == CurveProperty::Sprite || curve.property == CurveProperty::Color) {
      renderer = target->GetComponent<SpriteRenderer>();
      if (!renderer) {
        owner.WarnOnce("renderer:" + curve.path, "animator on \"" + owner.gameObject().name + "\": \"" + target->name +
                                                     "\" has no SpriteRenderer for the " +
                                                     std::string(PropertyName(curve.property)) + " curve of \"" +
                                                     state(current_).name + "\"");
        continue;
      }
      if (curve.property == CurveProperty::Sprite) {
        renderer->sprite.name = curve.SampleStepped(time).sprite;
        continue;
      }
    }

    CurveValue v = curve.SampleBlended(time);
    if (fade_.active && w < 1) {
      const int from = fade_.sourceCurve[i];
      const CurveValue start =
          from >= 0 ? fromClip->curves[static_cast<size_t>(from)].SampleBlended(fromTime) : fade_.startValue[i];
      v = Blend(curve.property, start, v, w);
    }
    switch (curve.property) {
      case CurveProperty::Position: {
        const Vector3 p{v[0], v[1], v[2]};
        if (t.localPosition() != p) t.SetLocalPosition(p);
        break;
      }
      case CurveProperty::Rotation:
        if (t.localEulerZ() != WrapDegrees(v[0])) t.SetLocalEulerZ(v[0]);
        break;
      case CurveProperty::Scale: {
        const Vector3 s{v[0], v[1], v[2]};
        if (t.localScale() != s) t.SetLocalScale(s);
        break;
      }
      case CurveProperty::Color:
        renderer->color = {v[0], v[1], v[2], v[3]};
        break;
      case CurveProperty::Sprite:
      case CurveProperty::Active:
        break;
    }
  }
  return true;
}

void AnimatorPlayback::FireEvent(const AnimationEvent& event, Animator& owner) const {
  GameObject& object = owner.gameObject();
  // The receivers are fixed before the first call: a component one of them adds is not called.
  std::vector<Ref<Component>> receivers;
  for (const auto& c : object.components())
    if (c->type().FindMethod(event.method)) receivers.emplace_back(c.get());
  if (receivers.empty()) {
    owner.WarnOnce("event:" + event.method, "animation event \"" + event.method + "\" of \"" + state(current_).name +
                                                "\" on \"" + object.name + "\": no component has that method");
    return;
  }
  for (const Ref<Component>& ref : receivers) {
    Component* c = ref.get();
    // An earlier receiver may have destroyed this one, so the reference is resolved just before
    // its call.
    if (!c) continue;
    const MethodInfo* method = c->type().FindMethod(event.method);
    const Json arg = event.arg.is_null() ? DefaultArgument(method->arg) : event.arg;
    if (std::string err = method->call(*c, arg); !err.empty())
      owner.WarnOnce("arg:" + event.method, "animation event \"" + event.method + "\" on \"" + object.name +
                                                "\": " + c->type().name + " cannot take its argument: " + err);
  }
}

void AnimatorPlayback::Advance(float seconds, Animator& owner) {
  // An event may drop this playback from its animator; keep what it reads.
  const std::shared_ptr<const AnimatorController> keep = controller_;
  // Conditions set before this frame take effect at its start: the new state
  // plays this frame's time.
  const bool entered = !fade_.active && EvaluateTransitions(owner, false, seconds_, eventsFromStart_);

  const AnimatorState& s = state(current_);
  const double before = seconds_;
  seconds_ += static_cast<double>(seconds) * s.speed;
  bool fadeDone = false;
  if (fade_.active) {
    fade_.elapsed += seconds;
    fade_.fromSeconds += static_cast<double>(seconds) * state(fade_.from).speed;
    fadeDone = fade_.elapsed >= fade_.duration;
  }
  if (!ApplyPose(owner)) return;
  // Cleared only after the pose, which reads the fade, and only when ApplyPose returned true;
  // otherwise this could wipe the fade of a state entered meanwhile.
  if (fadeDone) fade_ = {};

  const bool fromStart = eventsFromStart_;
  // Cleared before the events fire: one of them may call Play, whose Enter sets it again, and
  // clearing it afterwards would lose the new state's events at time 0.
  eventsFromStart_ = false;
  const uint64_t entries = entries_;
  bool playing = true;
  s.clip.ForEachEventPassed(before, seconds_, fromStart, [&](const AnimationEvent& e) {
    FireEvent(e, owner);
    return playing = StillPlaying(owner) && entries_ == entries;
  });
  // No exit time is tried in a frame that already took a transition, or while a fade goes on. A
  // fade that finished in this frame was cleared above and does not hold one back.
  if (!playing || entered || fade_.active) return;
  // Exit times are met by the time just played; the state they lead to
  // starts at 0 and shows its first pose in this frame.
  if (EvaluateTransitions(owner, true, before, fromStart)) ApplyPose(owner);
}

}  // namespace tp
