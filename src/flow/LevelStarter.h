// Starts a level the way choosing it on the level map does: the level in play
// is stored (and saved), the level file is loaded kStartDelaySeconds later,
// and at the same moment the character is placed just below the level's
// level-up marker, with the camera on it and following it. The development
// entries (`--level N`, the scenario command `play N`) and the level map all
// start levels through here.
//
// Until character selection exists the character placed is always character
// 0, the one the first level is always played with.
#pragma once

#include <string>
#include <string_view>

#include "core/Singleton.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace tp {

class LevelStarter : public Component {
 public:
  static inline Ref<LevelStarter> _instance;

  static constexpr int32_t kLevelCount = 145;
  // Between the choice and both the level file's load and the placement.
  static constexpr float kStartDelaySeconds = 0.1f;
  // The loader places one template per frame; the marker normally comes with
  // the first one, but a level file may list it later.
  static constexpr int32_t kMarkerWaitFrames = 300;
  // The character stands this far (world units) below the marker's centre.
  static constexpr float kBelowMarker = 0.5f;
  // The camera sits this far towards the viewer from the character.
  static constexpr float kCameraDistance = 10.0f;
  static constexpr const char* kCharacterTemplate = "Prefabs/Character/0";

  // Level number of the last StartLevel (1..145); 0 before any.
  int32_t levelNumber = 0;
  // Where the last start placed the character; the camera went to this
  // point moved kCameraDistance towards the viewer.
  Vector3 startPosition;
  // Set once the last start has placed its character (stays clear when the
  // marker never came or the character template is missing).
  bool started = false;

  void Awake() override { RegisterInstance(_instance, this); }

  // Checks that `text` names a playable level: a whole number from 1 to 145
  // whose level file exists. Returns "" and sets `number`, or says what is wrong.
  static std::string CheckLevelNumber(std::string_view text, int& number);
  // The registered starter, or a new one on a new top-level object
  // "LevelStarter" of the running scene. It lives as long as that scene.
  static LevelStarter& InScene();

  // Starts level `level` (1..145; the caller checked it). Returns at once;
  // the load and the placement happen kStartDelaySeconds of game time later.
  void StartLevel(int level);
  // The same for a scene that was just loaded and has not run a frame yet.
  // If it has a level map and a level loader, the loader's own start loads
  // the map's _levelIndex, which this sets to `level`: loading it here too
  // would place the level twice. Otherwise as StartLevel.
  void StartLevelInNewScene(int level);

  static void Reflect(TypeBuilder<LevelStarter>& t);

 private:
  void Begin(int level, bool loadFile);
  Routine LoadLevelFile(int level);
  Routine PlaceCharacter(int level);
};

}  // namespace tp
