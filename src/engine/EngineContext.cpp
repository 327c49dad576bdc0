/*
 * Holds the set-up and caches that the static facades work on. Current picks the context at each
 * call: the current world's, or else the one launch context that Launch makes on demand.
 * FromLaunch builds a new world's context by starting from a clean one and copying chosen members
 * over it, so whatever it does not copy keeps its default. Launch set-up made after that call does
 * not reach the contexts already built, except through the shared store and an installed sound
 * backend.
 */
#include "engine/EngineContext.h"

#include "engine/World.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "platform/Audio.h"
#include "platform/UI.h"

namespace tp {

std::optional<std::filesystem::path> AssetState::DefaultGeneratedRoot() {
#ifdef TP_GENERATED_ASSETS
  return std::filesystem::path(TP_GENERATED_ASSETS);
#else
  return std::nullopt;
#endif
}

AssetState::AssetState() : builtin(TP_BUILTIN_ASSETS), generated(DefaultGeneratedRoot()) {}

// Copies member by member because the caches own their definitions through unique_ptr, which rules
// out copying the whole struct.
AssetState AssetState::CopyRoots() const {
  AssetState copy;
  copy.builtin = builtin;
  copy.override = override;
  copy.generated = generated;
  return copy;
}

// Frees the cached definitions, so pointers into them end here. The chain in `reading` and the
// `depthCut` flag stay, as they describe reads still under way.
void AssetState::ClearCaches() {
  templates.clear();
  loggedTemplates.clear();
  texts.clear();
  scenes.clear();
}

EngineContext::EngineContext()
    : screenWidth(Screen::kDefaultWidth),
      screenHeight(Screen::kDefaultHeight),
      audioBackend(std::make_shared<RecordingAudioBackend>()) {
  ResetLayerNames();
}

EngineContext::~EngineContext() = default;

void EngineContext::ResetLayerNames() {
  // Clearing first drops a project's own names, so layer 3 and layers 6 to 31 end up unnamed.
  for (auto& n : layerNames) n.clear();
  layerNames[0] = "Default";
  layerNames[1] = "TransparentFX";
  layerNames[2] = "Ignore Raycast";
  layerNames[4] = "Water";
  layerNames[5] = "UI";
}

EngineContext& EngineContext::Launch() {
  // Made on first use, so that a facade called during another file's static
  // start-up finds it; never destroyed, so that one called at exit does too.
  static EngineContext* launch = new EngineContext();
  return *launch;
}

EngineContext& EngineContext::Current() {
  World* w = World::Current();
  return w ? w->context() : Launch();
}

std::unique_ptr<EngineContext> EngineContext::FromLaunch() {
  const EngineContext& from = Launch();
  auto c = std::make_unique<EngineContext>();
  c->assets = from.assets.CopyRoots();
  c->layerNames = from.layerNames;
  c->ignoredLayerPairs = from.ignoredLayerPairs;
  c->screenWidth = from.screenWidth;
  c->screenHeight = from.screenHeight;
  if (from.audioBackendInstalled) {
    c->audioBackend = from.audioBackend;
    c->audioBackendInstalled = true;
  }
  c->audioPaused = from.audioPaused;
  // A fresh recorder has not heard of the pause and must be told; an installed backend is the same
  // shared object as at launch.
  if (c->audioPaused && !c->audioBackendInstalled) c->audioBackend->SetPaused(true);
  c->audioVolume = from.audioVolume;
  c->clipLengths = from.clipLengths;
  c->settingsStore = from.settingsStore;
  return c;
}

}  // namespace tp
