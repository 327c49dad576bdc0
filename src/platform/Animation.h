// Animators: a state machine read from data that key-frames the transforms,
// sprites, colours and active flags of an object and its children, and calls
// component methods at set times of a clip.
//
// Sections: controller files · AnimatorStateInfo · Animator.
//
// ---- controller files ---------------------------------------------------------
//
// A controller is the JSON text resource "Animators/<name>" (the file
// assets/Resources/Animators/<name>.json). Version 1:
//
//   {"version": 1,
//    "parameters": [{"name": "Left", "type": "bool", "default": false},
//                   {"name": "Fly", "type": "trigger"}],
//    "defaultState": "Idle",
//    "states": [
//      {"name": "Idle", "tag": "", "speed": 1,
//       "clip": {"length": 0.5, "loop": true,
//                "curves": [{"path": "Body", "property": "rotation",
//                            "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90}]}],
//                "events": [{"time": 0.3, "method": "PlaySnail", "arg": 2}]}}],
//    "transitions": [
//      {"from": "Idle", "to": "Left", "conditions": [{"param": "Left", "mode": "if"}],
//       "hasExitTime": false, "exitTime": 1, "duration": 0.25, "canTransitionToSelf": false}]}
//
// parameters   optional. "type" is "bool" or "trigger"; a bool may give a
//              "default" (false when absent). Names are unique.
// defaultState optional; the state entered on enable (the first state when
//              absent).
// states       at least one. "name" is unique and not "Any"; "tag" defaults to
//              ""; "speed" (>= 0, default 1) scales the clip's play rate;
//              "clip" is optional (an empty clip one second long).
// clip         "length" in seconds (> 0; default: the last key or event time,
//              or 1 when that is 0); "loop" (default false): a looping clip
//              starts over at its end, one that does not loop holds its last
//              frame until a transition leaves the state.
// curves       one per target and property. "path" is the target object
//              below the animator's object ("" = that object, "Child/Grand");
//              "property" and the shape of each key's "value":
//                position  [x, y] or [x, y, z]  local position
//                rotation  number               local degrees about z, not
//                                               wrapped (0 to 360 is one turn)
//                scale     [x, y] or [x, y, z]  local scale
//                color     [r, g, b(, a)] or "#rrggbb[aa]"  the SpriteRenderer's
//                                               colour
//                sprite    name or null         the SpriteRenderer's sprite
//                active    true / false         the target's own active flag
//              Keys are non-empty, in non-decreasing time within 0..length;
//              position, rotation, scale and color are linear between keys,
//              sprite and active hold each key's value until the next key.
//              Before the first key a curve has the first key's value.
// events       "time" within 0..length, "method" a bound method name (see
//              Reflection.h), "arg" an optional argument (int, float, string
//              or bool). Called on every component of the animator's own
//              object whose kind has the method, enabled or not, once each
//              time the play head crosses the time (an event at 0 when the
//              state is entered). A method that takes an argument gets 0, ""
//              or false when the event gives none.
// transitions  optional, checked every frame in file order. "from" is a state
//              name or "Any" (any state); "to" a state name. It fires when all
//              its "conditions" hold and, with "hasExitTime" (default false),
//              the state's normalized time has reached "exitTime" (default 1);
//              on a looping clip an exit time below 1 is a point of every
//              loop, met once a loop by the frame that plays past it.
//              A condition names a parameter and a "mode": "if" (bool is
//              true), "ifNot" (bool is false) or "trigger" (trigger is set);
//              the mode defaults to "trigger" for triggers and "if" for bools.
//              A transition needs a condition or an exit time. Triggers it
//              uses are consumed when it fires. An "Any" transition does not
//              fire into the state already playing unless
//              "canTransitionToSelf" is true. "duration" (seconds, default 0)
//              crossfades; see Animator.
//
// Unknown members are errors. A controller that does not read gives one error
// line "FILE: /json/pointer: reason" and its animators do nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Reflection.h"

namespace tp {

class AnimatorPlayback;

// ---- AnimatorStateInfo ------------------------------------------------------

// A snapshot of the state an animator is in; it does not follow later frames.
struct AnimatorStateInfo {
  std::string name;
  std::string tag;
  // Seconds played in the state over the clip's length. It keeps growing past
  // 1: for a looping clip the integer part counts the loops done, for one that
  // does not loop the clip holds its last frame while the time runs on.
  float normalizedTime = 0;
  float length = 0;  // the clip's length in seconds; 0 when nothing plays

  bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
  bool IsTag(std::string_view stateTag) const { return !name.empty() && tag == stateTag; }
};

// ---- Animator ---------------------------------------------------------------

// Plays the controller named by "controller" on its object. Animators advance
// once a frame after Update and the routines, before LateUpdate, by the
// frame's scaled time times `speed` times the state's speed, in the order the
// animators were enabled. Each frame an animator first checks its
// transitions without an exit time, then plays the clip on, writes the
// animated values and calls the events the play head crossed, and then checks
// the transitions with an exit time against the time just played (at most
// one transition fires a frame). A state thus leaves in the frame that
// reaches its exit time; the state it goes to starts at 0 there. Properties
// the current state does not animate keep whatever value they have.
//
// A frozen animator (time scale 0, or speed 0) does nothing at all: no
// transitions, no events, no writes. Negative speeds count as 0.
//
// Crossfades: once a transition with a duration fires, the state reported is
// the destination, and the destination's transitions are only checked when
// the fade is over. During the fade the position, rotation, scale and colour
// curves of the destination blend from the source state's curve for the same
// target and property (which keeps playing) or, where the source has none,
// from the value it had when the fade began; rotations blend the short way
// round. Sprite and active curves, and events, are the destination's from the
// start.
//
// Enabling the animator (Awake, activation of its object, SetEnabled) loads
// its controller and starts the default state at time 0 with every parameter
// at its default: a deactivated and reactivated animator starts over. Copies
// made by Instantiate start over too. Parameter and state calls on an
// animator that is not playing (disabled, inactive, no controller or one that
// did not read) do nothing; a name the controller does not have, or a
// parameter of the other kind, logs a warning once per animator and name.
//
// In data: "controller" (the name) and "speed". Bound methods (buttons,
// scenario scripts): "SetTrigger", "ResetTrigger" and "Play", each taking
// the name as its argument.
class Animator : public Component {
 public:
  // Playback speed, multiplying the frame time. Takes effect at the next advance.
  float speed = 1;

  Animator();
  ~Animator() override;
  Animator(const Animator&) = delete;
  Animator& operator=(const Animator&) = delete;

  // The controller's resource name below "Animators/" ("Character").
  std::string controllerName() const { return controllerName_; }
  // Takes effect at once when the animator is enabled: the new controller
  // starts at its default state. An empty name plays nothing.
  void SetController(std::string name);
  // Whether a controller is loaded and playing.
  bool isPlaying() const;

  void SetBool(std::string_view name, bool value);
  // The bool's value, or whether the trigger is set; false for unknown names.
  bool GetBool(std::string_view name) const;
  // Stays set until a transition that uses it fires, or ResetTrigger.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // Jumps to the state at time 0 at once (ending any crossfade); its pose is
  // written at the next advance. An unknown name logs once and does nothing.
  void Play(std::string_view stateName);

  // The state of layer 0 (the only layer); other layers give an empty info.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
  // Whether a crossfade is under way on layer 0.
  bool IsInTransition(int layerIndex) const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Animator>& t);

 private:
  friend class AnimatorPlayback;
  friend class AnimatorSystem;
  void Restart();
  void WarnOnce(const std::string& key, const std::string& message);
  std::string Who() const;
  // Index of the bool (or trigger) parameter `name` of the playing
  // controller; -1, after a warning, when there is none of that kind.
  int ParameterIndex(std::string_view name, bool trigger);
  // String-argument forms for data bindings and the scenario runner.
  void SetTriggerNamed(std::string name) { SetTrigger(name); }
  void ResetTriggerNamed(std::string name) { ResetTrigger(name); }
  void PlayNamed(std::string name) { Play(name); }

  std::string controllerName_;
  bool enabledNow_ = false;  // between OnEnable and OnDisable
  std::vector<std::string> warned_;
  // Rebuilt on every enable; shared so that an advance in progress survives a
  // restart made by one of its own events.
  std::shared_ptr<AnimatorPlayback> playback_;
};

}  // namespace tp
