// Everything the engine keeps between calls of its static facades (Assets,
// Layers, Physics2D's layer matrix, Screen, AudioListener, AudioClipRef
// lengths, AudioBackend, PlayerPrefs' store): one object, owned by a world.
//
// The facades act on EngineContext::Current(): the current world's context,
// or, while no world is current, the launch context. The launch context holds
// what a front end sets up before it makes its first world (asset roots, the
// project's layers and matrix, the window's size and sound, the store); every
// new world starts from a copy of that set-up, with empty caches and a sound
// backend of its own unless one was installed at launch. A process that sets
// nothing up before its worlds (every test) gets worlds that start clean.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Handle.h"
#include "platform/ObjectDef.h"

namespace tp {

class AudioBackend;
class SettingsStore;

// Asset roots and what has been read through them.
struct AssetState {
  // A template as read: the definition, or the line saying why there is none.
  struct TemplateEntry {
    std::unique_ptr<ObjectDef> def;
    std::string error;
  };

  std::filesystem::path builtin;
  std::optional<std::filesystem::path> override;
  std::optional<std::filesystem::path> generated;
  // Failures are remembered too, so a bad template is read and logged once.
  std::unordered_map<std::string, TemplateEntry> templates;
  std::set<std::string> loggedTemplates;
  // Templates being read right now, outermost first: a piece may load another
  // template while its own file is still being read.
  std::vector<std::string> reading;
  // Set when a chain was cut short for depth while `reading` was not empty. A
  // template that failed then may read fine on its own, so its failure is not
  // remembered.
  bool depthCut = false;
  std::unordered_map<std::string, std::optional<std::string>> texts;
  std::unordered_map<std::string, std::unique_ptr<SceneDef>> scenes;

  AssetState();
  // The folder the build generates the game's levels into, if it has one.
  static std::optional<std::filesystem::path> DefaultGeneratedRoot();
  // The roots alone; nothing read.
  AssetState CopyRoots() const;
  void ClearCaches();
};

class EngineContext {
 public:
  // A clean context: the built-in assets, the default layer table, every pair
  // of layers colliding, the default screen, a recording sound backend, no store.
  EngineContext();
  ~EngineContext();
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  // The context of the current world; the launch context without one.
  static EngineContext& Current();
  static EngineContext& Launch();
  // A context for a new world: the launch context's set-up, nothing cached.
  static std::unique_ptr<EngineContext> FromLaunch();

  // ---- assets (Assets, Resources) ----
  AssetState assets;

  // ---- layers (Layers, LayerMask, Physics2D) ----
  std::array<std::string, 32> layerNames;
  // Bit b of row a: solid colliders on layers a and b get no response.
  std::array<uint32_t, 32> ignoredLayerPairs{};
  void ResetLayerNames();

  // ---- screen and cameras ----
  int screenWidth;
  int screenHeight;
  SlotId mainCameraCache;  // the tagged camera Camera::main found last

  // ---- sound (AudioBackend, AudioListener, AudioClipRef) ----
  std::shared_ptr<AudioBackend> audioBackend;
  bool audioBackendInstalled = false;  // by a front end, not the default recorder
  unsigned audioGeneration = 0;        // counts installs
  bool audioPaused = false;
  float audioVolume = 1.0f;
  std::unordered_map<std::string, float> clipLengths;

  // ---- settings (PlayerPrefs); not owned ----
  SettingsStore* settingsStore = nullptr;

  // ---- transforms ----
  // Bumped whenever a transform that carries a static collider moves.
  uint64_t staticColliderMoves = 0;
};

}  // namespace tp
