/*
 * Starts a level without going through a map button: it records the choice, then runs one
 * coroutine that loads the level file and another that places the character just below the
 * level-up marker and moves the camera there. InScene supplies the component, creating a holder
 * object if needed. Failures inside the coroutines are logged, and started stays false when no
 * character was placed.
 */
#include "flow/LevelStarter.h"

#include <charconv>

#include "camera/FollowCamera.h"
#include "camera/RotationCamera.h"
#include "core/Markers.h"
#include "core/StoreKeys.h"
#include "flow/LevelManager.h"
#include "flow/UIManager.h"
#include "level/LevelLoader.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"

namespace tp {

namespace {
constexpr const char* kLevelFolder = "Levels/Level1/";

std::string LevelFileName(int level) { return "Level" + std::to_string(level); }
}  // namespace

std::string LevelStarter::CheckLevelNumber(std::string_view text, int& number) {
  int value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // Overflowing input such as "99999999999" sets ec, and trailing characters leave end short of
  // last; both are refused before value is used.
  auto [end, ec] = std::from_chars(first, last, value);
  if (text.empty() || ec != std::errc() || end != last)
    return "the level must be a whole number from 1 to " + std::to_string(kLevelCount) + ", found \"" +
           std::string(text) + "\"";
  if (value < 1 || value > kLevelCount)
    return "there is no level " + std::to_string(value) + ": levels go from 1 to " + std::to_string(kLevelCount);
  if (!Resources::LoadText(kLevelFolder + LevelFileName(value)))
    return "level " + std::to_string(value) + " has no level file " + kLevelFolder + LevelFileName(value);
  number = value;
  return "";
}

LevelStarter& LevelStarter::InScene() {
  if (LevelStarter* existing = _instance.get()) return *existing;
  GameObject& holder = CreateGameObject("LevelStarter");
  LevelStarter& starter = holder.AddComponent<LevelStarter>();
  return starter;
}

void LevelStarter::StartLevel(int level) { Begin(level, true); }

void LevelStarter::StartLevelInNewScene(int level) {
  // A level loader that starts in a scene with a LevelManager loads the level in _levelIndex by
  // itself, and Begin sets that number. Loading here as well would start the same level twice.
  const bool loaderStartLoads = LevelManager::_instance && LevelLoader::_instance;
  Begin(level, !loaderStartLoads);
}

void LevelStarter::Begin(int level, bool loadFile) {
  levelNumber = level;
  // Cleared first, so a true left from an earlier level is not taken for this one.
  started = false;
  if (UIManager* ui = UIManager::_instance.get()) ui->UpdateText(level);
  if (LevelManager* map = LevelManager::_instance.get()) map->_levelIndex = level;
  // Choosing a level is one of the moments the progress is made durable.
  PlayerPrefs::SetInt(key::kValuePlayLevel, level - 1);
  PlayerPrefs::Save();
  // The load is begun first: both wait the same time and resume in this
  // order, so the level's first template exists when the placement looks.
  if (loadFile) StartCoroutine(LoadLevelFile(level));
  StartCoroutine(PlaceCharacter(level));
}

Routine LevelStarter::LoadLevelFile(int level) {
  co_await WaitSeconds{kStartDelaySeconds};
  LevelLoader* loader = LevelLoader::_instance.get();
  if (!loader) {
    Log().error("level {}: the scene has no level loader; the level is not loaded", level);
    co_return;
  }
  loader->InitiateLevel(LevelFileName(level));
}

Routine LevelStarter::PlaceCharacter(int level) {
  co_await WaitSeconds{kStartDelaySeconds};
  GameObject* marker = FindWithTag(marker::kLevelUp);
  // The marker is looked for once right away and then once after each waited frame, so a level
  // that is already built costs no extra frame.
  for (int frames = 0; !marker && frames < kMarkerWaitFrames; ++frames) {
    co_await NextFrame{};
    marker = FindWithTag(marker::kLevelUp);
  }
  if (!marker) {
    Log().error("level {}: no level-up marker (tag \"{}\") appeared within {} frames; no character is placed", level,
                marker::kLevelUp, kMarkerWaitFrames);
    co_return;
  }

  if (FollowCamera* follow = FollowCamera::_instance.get()) follow->isFollow = true;
  UIManager* ui = UIManager::_instance.get();
  if (ui) ui->isCheckGetPositionFlag = true;

  Collider2D* collider = marker->GetComponent<Collider2D>();
  // The collider's centre is preferred because it can lie away from the object's own origin, which
  // is the fallback.
  Vector3 pos = collider ? collider->bounds().center() : marker->transform().position();
  pos.y -= kBelowMarker;
  // Recorded before z is changed further down, so startPosition and the UIManager's pos hold the
  // character's place, not the camera's.
  startPosition = pos;
  if (ui) ui->pos = pos;

  const TemplateRef character{kCharacterTemplate};
  const bool placed = Instantiate(character, pos, Quaternion::identity()) != nullptr;
  if (!placed) Log().error("level {}: no character template {}; no character is placed", level, kCharacterTemplate);

  // The character is already placed, so pos can be reused for the camera, which keeps the same x
  // and y and differs only in z.
  pos.z -= kCameraDistance;
  Camera* camera = nullptr;
  if (RotationCamera* rotation = RotationCamera::_instance.get()) camera = rotation->mainCamera.get();
  if (!camera) camera = Camera::main();
  if (camera) camera->transform().SetPosition(pos);
  // Called after the camera has been moved, so the follow setup runs with the camera at its
  // starting place.
  if (FollowCamera* follow = FollowCamera::_instance.get()) follow->setup();
  // Set last: whoever sees true finds the character placed and the camera in position.
  started = placed;
}

void LevelStarter::Reflect(TypeBuilder<LevelStarter>& t) {
  t.Instance(&_instance);
  t.Field("levelNumber", &LevelStarter::levelNumber);
  t.Field("startPosition", &LevelStarter::startPosition);
  t.Field("started", &LevelStarter::started);
}

}  // namespace tp
