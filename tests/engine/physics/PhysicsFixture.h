// The play harness for physics tests: the world of GameHarness, helpers
// that build tiles and a runner, and a component that writes every trigger
// message it hears into a shared log ("Runner.Enter(Tile)").
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DataReader.h"
#include "engine/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "support/GameHarness.h"

namespace tp::physicstest {

class TriggerLog {
 public:
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Clear() { lines_.clear(); }
  const std::vector<std::string>& lines() const { return lines_; }
  // What one object heard, in order, without its name: {"Enter(Tile)", ...}.
  std::vector<std::string> Of(std::string_view object) const {
    std::vector<std::string> out;
    const std::string prefix = std::string(object) + ".";
    for (const auto& l : lines_)
      if (l.starts_with(prefix)) out.push_back(l.substr(prefix.size()));
    return out;
  }
  int IndexOf(std::string_view line) const {
    auto it = std::find(lines_.begin(), lines_.end(), line);
    return it == lines_.end() ? -1 : static_cast<int>(it - lines_.begin());
  }
  bool Has(std::string_view line) const { return IndexOf(line) >= 0; }
  size_t size() const { return lines_.size(); }

 private:
  std::vector<std::string> lines_;
};

// Logs the trigger messages of its object under the object's name (or
// `label`), and OnDestroy so tests can check that nothing arrives after it.
// The hooks let a test act from inside a handler.
class TriggerListener : public Component {
 public:
  static inline TriggerLog* log = nullptr;
  std::string label;
  std::function<void(TriggerListener&, Collider2D&)> onEnter, onExit;

  std::string Name() const { return label.empty() ? gameObject().name : label; }
  void OnTriggerEnter2D(Collider2D& other) override {
    if (log) log->Add(Name() + ".Enter(" + other.gameObject().name + ")");
    if (onEnter) onEnter(*this, other);
  }
  void OnTriggerExit2D(Collider2D& other) override {
    if (log) log->Add(Name() + ".Exit(" + other.gameObject().name + ")");
    if (onExit) onExit(*this, other);
  }
  void OnDestroy() override {
    if (log) log->Add(Name() + ".OnDestroy");
  }
};

// Counts fixed steps: the physics step runs right after FixedUpdate.
class FixedStepCounter : public Component {
 public:
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

class PhysicsFixture : public test::GameHarness {
 protected:
  PhysicsFixture() {
    TriggerListener::log = &log;
    counter_ = &world.CreateObject("StepCounter").AddComponent<FixedStepCounter>();
    Step();  // the counter starts; 1/60 s is short of the first fixed step
  }
  ~PhysicsFixture() override { TriggerListener::log = nullptr; }

  // Steps frames until one physics step ran (a 1/60 s frame runs 0 or 1).
  void StepPhysicsOnce() {
    const int before = counter_->steps;
    while (counter_->steps == before) Step();
  }
  int PhysicsSteps() const { return counter_->steps; }

  GameObject& Spawn(std::string name, Vector2 position = {}, GameObject* parent = nullptr) {
    GameObject& o = world.CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
    o.transform().SetPosition(position);
    return o;
  }
  TriggerListener& Listen(GameObject& object) { return object.AddComponent<TriggerListener>(); }

  // A square tile with a box collider and a listener.
  GameObject& Tile(std::string name, Vector2 position, bool trigger, Vector2 size = {1, 1}) {
    GameObject& o = Spawn(std::move(name), position);
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    Listen(o);
    return o;
  }
  // A small moving body with a box collider and a listener.
  GameObject& Runner(std::string name, Vector2 position, Vector2 velocity, bool trigger = false) {
    GameObject& o = Spawn(std::move(name), position);
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetSize({0.5f, 0.5f});
    box.SetIsTrigger(trigger);
    o.AddComponent<Rigidbody2D>().SetVelocity(velocity);
    Listen(o);
    return o;
  }

  static ObjectDef Template(std::string_view json) {
    std::string error;
    std::optional<ObjectDef> def = ReadTemplate(json, "inline.json", error);
    EXPECT_TRUE(def) << error;
    return def ? std::move(*def) : ObjectDef{};
  }

  PhysicsSystem& physics() { return world.System<PhysicsSystem>(); }

  TriggerLog log;

 private:
  FixedStepCounter* counter_ = nullptr;  // lives as long as the world
};

using Lines = std::vector<std::string>;

}  // namespace tp::physicstest
