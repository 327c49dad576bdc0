#include "engine/animation/AnimatorSystem.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/animation/AnimatorPlayback.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace tp {

std::shared_ptr<const AnimatorController> AnimatorSystem::LoadController(std::string_view name) {
  const std::string path = "Animators/" + std::string(name);
  std::optional<std::string> text = Resources::LoadText(path);
  auto found = controllers_.find(path);
  if (found != controllers_.end() && found->second.text == text) return found->second.controller;

  CachedController& entry = controllers_[path];
  entry.text = std::move(text);
  entry.controller.reset();
  if (!entry.text) {
    Log().error("animator controller \"{}\": no such resource (looked for Resources/{}.json)", name, path);
    return nullptr;
  }
  // Messages name the file as found, like those of templates.
  std::string label = path + ".json";
  if (auto file = Assets::Locate("Resources/" + path + ".json"))
    label = file->string();
  else if (auto txt = Assets::Locate("Resources/" + path + ".txt"))
    label = txt->string();
  std::string error;
  entry.controller = AnimatorController::Read(*entry.text, label, error);
  if (!entry.controller) Log().error("{}", error);
  return entry.controller;
}

void AnimatorSystem::Add(Animator& animator) {
  const Ref<Animator> ref(animator);
  if (std::find(animators_.begin(), animators_.end(), ref) == animators_.end()) animators_.push_back(ref);
}

void AnimatorSystem::Remove(const Animator& animator) {
  std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.get() == &animator || !r; });
}

void AnimatorSystem::LateStep(float dt) {
  if (animators_.empty()) return;
  // Events may enable and disable animators; this frame advances those
  // enabled when it began that are still enabled when their turn comes.
  const std::vector<Ref<Animator>> now = animators_;
  for (const Ref<Animator>& ref : now) {
    Animator* animator = ref.get();
    if (!animator || !animator->isActiveAndEnabled()) continue;
    const float seconds = dt * std::max(0.0f, animator->speed);
    // Keeps the playback alive through events that restart the animator.
    const std::shared_ptr<AnimatorPlayback> playback = animator->playback_;
    if (playback && seconds > 0) playback->Advance(seconds, *animator);
  }
}

}  // namespace tp
