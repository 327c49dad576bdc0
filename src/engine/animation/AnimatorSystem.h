// Advances a world's animators once a frame (after Update and the routines,
// before LateUpdate) and keeps the controllers they play.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/World.h"
#include "engine/animation/AnimatorController.h"
#include "platform/Animation.h"

namespace tp {

class AnimatorSystem : public EngineSystem {
 public:
  explicit AnimatorSystem(World& /*world*/) {}

  // The controller "Animators/<name>"; nullptr when it is missing or does
  // not read, with one error line per world until the file's text changes.
  // Controllers are shared: every animator of a world that names the same
  // file plays the same immutable controller.
  std::shared_ptr<const AnimatorController> LoadController(std::string_view name);

  // Enabled animators, advanced in the order they were added.
  void Add(Animator& animator);
  void Remove(const Animator& animator);

  void LateStep(float dt) override;
  void BeforeClear() override { animators_.clear(); }

 private:
  struct CachedController {
    std::optional<std::string> text;  // as read, to notice a changed file
    std::shared_ptr<const AnimatorController> controller;
  };

  std::unordered_map<std::string, CachedController> controllers_;
  std::vector<Ref<Animator>> animators_;
};

}  // namespace tp
