// Key-framed clips as read from a controller file (see platform/Animation.h
// for the format). Immutable once read; shared by every animator that plays
// the controller.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/Reflection.h"

namespace tp {

enum class CurveProperty { Position, Rotation, Scale, Color, Sprite, Active };

// Whether values of the property are interpolated (else they are stepped).
constexpr bool IsBlended(CurveProperty p) { return p != CurveProperty::Sprite && p != CurveProperty::Active; }

// Up to four floats: x, y, z of a position or scale, degrees in [0] for a
// rotation, r, g, b, a of a colour, 0 or 1 in [0] for an active flag.
using CurveValue = std::array<float, 4>;

struct Keyframe {
  float time = 0;      // seconds from the start of the clip
  CurveValue value{};  // the blended kinds and active
  std::string sprite;  // sprite keys ("" = no sprite)
};

struct AnimationCurve {
  std::string path;  // target below the animator's object; "" = that object
  CurveProperty property = CurveProperty::Position;
  std::vector<Keyframe> keys;  // non-empty, in non-decreasing time

  // Linear between keys; the first key before it, the last after it.
  CurveValue SampleBlended(float time) const;
  // The last key at or before `time` (the first key before it).
  const Keyframe& SampleStepped(float time) const;
};

struct AnimationEvent {
  float time = 0;
  std::string method;
  Json arg;  // null: none given
};

class AnimationClip {
 public:
  float length = 1;  // seconds, > 0
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;  // sorted by time, file order among equals

  // Clip time shown at `stateSeconds` played: wraps for a loop, else holds at
  // the end.
  float ClipTime(double stateSeconds) const;

  // Calls `fire` for each event the play head passes going from `fromSeconds`
  // to `toSeconds` of state time (both >= 0, from <= to), in the order they
  // are passed: times in (from, to], or [from, to] when `includeStart` (the
  // first advance after entering the state). A looping clip passes its events
  // once per loop; at most kMaxLoopsPerAdvance loops are replayed, the latest.
  // `fire` returns false to stop (the animator was restarted or stopped).
  static constexpr int kMaxLoopsPerAdvance = 100;
  void ForEachEventPassed(double fromSeconds, double toSeconds, bool includeStart,
                          const std::function<bool(const AnimationEvent&)>& fire) const;
};

}  // namespace tp
