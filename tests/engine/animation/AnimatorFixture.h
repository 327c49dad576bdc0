// A world for animator tests: the animation fixture assets
// (tests/fixtures/animation/Resources/Animators/*.json), frames of 1/60 s or
// of any length, and a probe component whose bound methods write what the
// animation events made them do into a shared list.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/EngineRegistration.h"
#include "engine/World.h"
#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Rendering.h"
#include "platform/Time.h"
#include "support/GameHarness.h"

namespace tp::animtest {

inline const std::filesystem::path kAnimationFixtures = std::filesystem::path(TP_TEST_FIXTURES) / "animation";

// Receives animation events: "Mark:half", "PlaySnail@3", "Count:7".
class AnimEventProbe : public Component {
 public:
  static inline std::vector<std::string>* calls = nullptr;  // set by the fixture

  std::string label;  // prefixes the calls of this probe when set

  void Mark(std::string what) { Note("Mark:" + what); }
  void PlaySnail() { Note("PlaySnail@" + std::to_string(Time::frameCount())); }
  void Count(int32_t n) { Note("Count:" + std::to_string(n)); }
  // Deactivates its own object from inside the event.
  void Halt() {
    Note("Halt");
    gameObject().SetActive(false);
  }
  // Jumps its animator elsewhere from inside the event.
  void JumpTo(std::string state) {
    Note("JumpTo:" + state);
    GetComponent<Animator>()->Play(state);
  }

  static void Reflect(TypeBuilder<AnimEventProbe>& t) {
    t.Field("label", &AnimEventProbe::label);
    t.Method("Mark", &AnimEventProbe::Mark);
    t.Method("PlaySnail", &AnimEventProbe::PlaySnail);
    t.Method("Count", &AnimEventProbe::Count);
    t.Method("Halt", &AnimEventProbe::Halt);
    t.Method("JumpTo", &AnimEventProbe::JumpTo);
  }

 private:
  void Note(const std::string& what) {
    if (calls) calls->push_back(label.empty() ? what : label + "." + what);
  }
};

// A second kind with one of the probe's method names, to see every receiver called.
class AnimEventEcho : public Component {
 public:
  void Mark(std::string what) {
    if (AnimEventProbe::calls) AnimEventProbe::calls->push_back("Echo:" + what);
  }
  static void Reflect(TypeBuilder<AnimEventEcho>& t) { t.Method("Mark", &AnimEventEcho::Mark); }
};

class AnimatorFixture : public test::GameHarness {
 protected:
  static constexpr double kFrame = kFrameSeconds;

  AnimatorFixture() {
    RegisterComponent<AnimEventProbe>();
    RegisterComponent<AnimEventEcho>();
    Assets::SetOverrideRoot(kAnimationFixtures);
    AnimEventProbe::calls = &calls;
  }
  ~AnimatorFixture() override { AnimEventProbe::calls = nullptr; }
  // One frame of `seconds` real time.
  void StepSeconds(double seconds) { world.Step(seconds); }

  // Adds an animator playing `controller` to an object whose children exist.
  static Animator& Animate(GameObject& object, const std::string& controller) {
    Animator& animator = object.AddComponent<Animator>();
    animator.SetController(controller);
    return animator;
  }

  static std::string StateOf(const Animator& animator) { return animator.GetCurrentAnimatorStateInfo(0).name; }

  // The character's shape: "Character" with a sprite child "Body", an event
  // probe and an animator playing Animators/Character.
  Animator& MakeCharacter() {
    GameObject& character = world.CreateObject("Character");
    GameObject& body = world.CreateObject("Body", &character.transform());
    body.AddComponent<SpriteRenderer>();
    character.AddComponent<AnimEventProbe>();
    return Animate(character, "Character");
  }

  std::vector<std::string> calls;
};

}  // namespace tp::animtest
