// A play harness for UI tests: a world with the fixture menu scene (or any
// other), the screen at its default size, helpers to press, drag and release
// the pointer in screen pixels, and two probe components that record what
// clicks and drags reach them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "engine/DataReader.h"
#include "engine/World.h"
#include "platform/Input.h"
#include "platform/UI.h"
#include "support/GameHarness.h"

namespace tp::uitest {

// The target of click bindings: each bound method notes its call.
class UiProbe : public Component {
 public:
  std::vector<std::string> calls;
  int pressedFrames = 0;  // frames in which the game saw a pointer press

  void Ping() { calls.push_back("Ping"); }
  void AddScore(int32_t points) { calls.push_back("AddScore " + std::to_string(points)); }
  void SetName(std::string name) { calls.push_back("SetName " + name); }
  void SetSpeed(float speed) { calls.push_back("SetSpeed " + std::to_string(speed)); }
  void SetFlag(bool on) { calls.push_back(on ? "SetFlag true" : "SetFlag false"); }
  void Update() override {
    if (Input::GetMouseButtonDown()) ++pressedFrames;
  }

  static void Reflect(TypeBuilder<UiProbe>& t) {
    t.Method("Ping", &UiProbe::Ping);
    t.Method("AddScore", &UiProbe::AddScore);
    t.Method("SetName", &UiProbe::SetName);
    t.Method("SetSpeed", &UiProbe::SetSpeed);
    t.Method("SetFlag", &UiProbe::SetFlag);
  }
};

// Stands in for the game's paging scroller: a component next to a ScrollRect
// that follows its drags.
class UiDragProbe : public Component, public IDragHandlers {
 public:
  std::vector<std::string> events;
  std::vector<PointerEventData> data;

  void OnBeginDrag(const PointerEventData& d) override { Note("begin", d); }
  void OnDrag(const PointerEventData& d) override { Note("drag", d); }
  void OnEndDrag(const PointerEventData& d) override { Note("end", d); }

 private:
  void Note(const char* what, const PointerEventData& d) {
    events.push_back(what);
    data.push_back(d);
  }
};

inline std::string ReadFixture(const std::string& relative) {
  std::ifstream in(std::string(TP_TEST_FIXTURES) + "/" + relative);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class UiFixture : public test::GameHarness {
 public:  // lambdas in case tables reach the helpers too
  UiFixture() {
    RegisterComponent<UiProbe>();
    RegisterComponent<UiDragProbe>();
  }

  void LoadScene(const std::string& fixture) {
    std::string error;
    std::optional<SceneDef> scene = ReadScene(ReadFixture(fixture), fixture, error);
    ASSERT_TRUE(scene) << error;
    world.BuildScene(*scene);
  }
  void LoadMenu() { LoadScene("ui/Menu.json"); }

  // An object by path from a top-level object, inactive ones included.
  GameObject& At(const std::string& path) {
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (GameObject* root : world.Roots()) {
      if (root->name != first) continue;
      if (slash == std::string::npos) return *root;
      if (Transform* t = root->transform().Find(path.substr(slash + 1))) return t->gameObject();
    }
    ADD_FAILURE() << "no object at " << path;
    return world.CreateObject("missing " + path);
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = At(path).GetComponent<T>();
    if (!c) {
      ADD_FAILURE() << path << " has no such component";
      return At(path).AddComponent<T>();
    }
    return *c;
  }
  UiProbe& Probe() { return Get<UiProbe>("Game"); }

  // A press and release at one point, between frames as the front end does.
  void Tap(Vector2 at) {
    UiEvents::PointerDown(at);
    UiEvents::PointerUp(at);
  }
  // Press at `from`, move in `steps` equal moves to `to`, release there.
  void Swipe(Vector2 from, Vector2 to, int steps = 4) {
    UiEvents::PointerDown(from);
    for (int i = 1; i <= steps; ++i) UiEvents::PointerMove(from + (to - from) * (static_cast<float>(i) / steps));
    UiEvents::PointerUp(to);
  }
};

// Centres of the fixture menu's elements at the default screen size.
inline constexpr Vector2 kPlayCenter{360, 440};
inline constexpr Vector2 kLockedCenter{360, 640};
inline constexpr Vector2 kHiddenCenter{360, 840};
inline constexpr Vector2 kItemCenter{70, 1130};
inline constexpr Vector2 kEmptySpot{600, 100};

}  // namespace tp::uitest
