// The play harness for engine-core tests: the world of GameHarness, a tap
// helper that says where, and a recording component that writes every life-cycle
// call it gets into a shared log ("Tile.Awake", "Tile.Update@3", ...) so that
// tests can assert on the order in which things happened.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DataReader.h"
#include "engine/World.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace tp::coretest {

// What happened, in the order it happened.
class PlayLog {
 public:
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Clear() { lines_.clear(); }
  const std::vector<std::string>& lines() const { return lines_; }

  // Index of the first line equal to `line`; -1 when it never happened.
  int IndexOf(std::string_view line) const {
    auto it = std::find(lines_.begin(), lines_.end(), line);
    return it == lines_.end() ? -1 : static_cast<int>(it - lines_.begin());
  }
  bool Has(std::string_view line) const { return IndexOf(line) >= 0; }
  int Count(std::string_view line) const { return static_cast<int>(std::count(lines_.begin(), lines_.end(), line)); }
  // Lines that start with `prefix`, in order ("Tile." -> everything Tile did).
  std::vector<std::string> StartingWith(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
      if (std::string_view(l).starts_with(prefix)) out.push_back(l);
    return out;
  }
  // Lines after the first `count` ones: what a single action added.
  std::vector<std::string> Since(size_t count) const {
    return {lines_.begin() + static_cast<std::ptrdiff_t>(std::min(count, lines_.size())), lines_.end()};
  }

 private:
  std::vector<std::string> lines_;
};

// What the game's log said while it lived ("[error] ...", "[warning] ...").
using test::LogCapture;

// Logs its life cycle under its label (the object's name unless set). Per-frame
// calls carry the frame number. The hooks let a test make a component act at a
// given moment (spawn, destroy, deactivate) without a new kind per test.
class CoreRecorder : public Component {
 public:
  static inline PlayLog* log = nullptr;  // set by the fixture for its lifetime

  std::string label;
  std::function<void(CoreRecorder&)> onAwake, onEnable, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDisable,
      onDestroy;

  std::string Name() const { return label.empty() ? gameObject().name : label; }
  void Note(const std::string& what) const {
    if (log) log->Add(Name() + "." + what);
  }
  static std::string At(std::string what) { return what + "@" + std::to_string(Time::frameCount()); }

  void Awake() override { Run("Awake", onAwake); }
  void OnEnable() override { Run("OnEnable", onEnable); }
  void Start() override { Run("Start", onStart); }
  void Update() override { Run(At("Update"), onUpdate); }
  void FixedUpdate() override { Run(At("FixedUpdate"), onFixedUpdate); }
  void LateUpdate() override { Run(At("LateUpdate"), onLateUpdate); }
  void OnDisable() override { Run("OnDisable", onDisable); }
  void OnDestroy() override { Run("OnDestroy", onDestroy); }

  // Bindable methods, for Invoke and data.
  void Ping() { Note(At("Ping")); }
  void Say(std::string what) { Note(At("Say:" + what)); }

  static void Reflect(TypeBuilder<CoreRecorder>& t) {
    t.Field("label", &CoreRecorder::label);
    t.Method("Ping", &CoreRecorder::Ping);
    t.Method("Say", &CoreRecorder::Say);
  }

 private:
  void Run(const std::string& what, const std::function<void(CoreRecorder&)>& hook) {
    Note(what);
    if (hook) hook(*this);
  }
};

// Holds references of every kind the reader and the copier handle, plus a few
// plain values, so copies and data files can be checked field by field.
class CoreLinker : public Component {
 public:
  ObjectRef target;
  ObjectRef outside;
  Ref<CoreRecorder> peer;
  std::vector<ObjectRef> many;
  float speed = 1;
  int32_t count = 0;
  std::string title;
  // What Awake saw: references must already be in place when it runs.
  std::string targetSeenInAwake;

  void Awake() override { targetSeenInAwake = target ? target->name : "<none>"; }

  static void Reflect(TypeBuilder<CoreLinker>& t) {
    t.Field("target", &CoreLinker::target);
    t.Field("outside", &CoreLinker::outside);
    t.Field("peer", &CoreLinker::peer);
    t.Field("many", &CoreLinker::many);
    t.Field("speed", &CoreLinker::speed);
    t.Field("count", &CoreLinker::count);
    t.Field("title", &CoreLinker::title);
  }
};

// A world stepped like a headless run, with the recorder's log wired up.
class WorldFixture : public test::GameHarness {
 protected:
  WorldFixture() {
    RegisterComponent<CoreRecorder>();
    RegisterComponent<CoreLinker>();
    CoreRecorder::log = &log;
  }
  ~WorldFixture() override { CoreRecorder::log = nullptr; }

  // A pointer press in the next frame, as a player's tap.
  void Tap(Vector2 at = {}) {
    world.SetFrameInput(FrameInput::TapAt(at));
    Step();
  }

  GameObject& Spawn(std::string name, GameObject* parent = nullptr) {
    return world.CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
  }
  // Logs under the object's name; Awake runs at once when the object is active.
  CoreRecorder& Record(GameObject& object) { return object.AddComponent<CoreRecorder>(); }
  GameObject& SpawnRecorded(std::string name, GameObject* parent = nullptr) {
    GameObject& o = Spawn(std::move(name), parent);
    Record(o);
    return o;
  }

  // A template from inline JSON; fails the test when it does not read.
  static ObjectDef Template(std::string_view json) {
    std::string error;
    std::optional<ObjectDef> def = ReadTemplate(json, "inline.json", error);
    EXPECT_TRUE(def) << error;
    return def ? std::move(*def) : ObjectDef{};
  }
  static SceneDef Scene(std::string_view json) {
    std::string error;
    std::optional<SceneDef> def = ReadScene(json, "inline-scene.json", error);
    EXPECT_TRUE(def) << error;
    return def ? std::move(*def) : SceneDef{};
  }

  PlayLog log;
};

}  // namespace tp::coretest
