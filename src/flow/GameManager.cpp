#include "flow/GameManager.h"

#include <algorithm>

#include "characters/CharacterManager.h"
#include "core/ActiveIfSet.h"
#include "core/Markers.h"
#include "core/SaturatingInt.h"
#include "core/StoreKeys.h"
#include "flow/UIManager.h"
#include "level/LevelLoader.h"
#include "platform/Input.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "player/PlayerController.h"
#include "services/StorePage.h"

namespace tp {

namespace {
constexpr const char* kBackKey = "Escape";
constexpr const char* kMenuScene = "Menu";
}  // namespace

void GameManager::Awake() {
  RegisterInstance(_instance, this);
  UpdateText();
  LoadBTStore();
}

void GameManager::Update() {
  // Every check runs in every step: a back key and a death in the same frame
  // still get the death marker before the scene changes at the end of the frame.
  // A back key that closes the erase confirmation stays in this scene.
  const CharacterManager* roster = CharacterManager::_instance.get();
  if (Input::GetKeyDown(kBackKey) && !(roster && roster->BackKeyTaken())) SceneManager::LoadScene(kMenuScene);
  if (isDead) {
    InstanceXDead();
    isDead = false;
  }
  if (isInstance) {
    // The snail's finish of the first level would step the index below the
    // first level, and no character would be placed for it.
    PlayerPrefs::SetInt(key::kValuePlayLevel,
                        std::max(0, SaturatingAdd(PlayerPrefs::GetInt(key::kValuePlayLevel), -1)));
    if (UIManager* ui = UIManager::_instance.get()) ui->RandomOrNoRandom();
    isInstance = false;
  }
  if (inStanceNew) {
    Instantiate(playerSpawn, posNew, Quaternion::identity());
    inStanceNew = false;
  }
}

void GameManager::UpdateText() {
  for (const Ref<Text>& label : text) {
    if (Text* t = label.get()) t->text = std::to_string(PlayerPrefs::GetInt(key::kValueMaxLevel));
  }
}

void GameManager::LoadLevelAgain(bool isLoadLevel) {
  if (!isLoadLevel) return;
  if (LevelLoader* loader = LevelLoader::_instance.get()) loader->InitiateLevel(levelToLoadAgain);
}

void GameManager::DestroyerLevel() {
  if (!DesTroyer) return;
  Level.clear();
  for (GameObject* o : FindGameObjectsWithTag(marker::kLevel)) Level.emplace_back(o);
  // The request is only consumed by a call that found something to destroy;
  // otherwise it waits for the next call.
  for (const ObjectRef& level : Level) {
    Destroy(level.get());
    DesTroyer = false;
  }
}

void GameManager::InstanceXDead() {
  // The living character's record first; once it is gone, the place it
  // handed over when it died.
  if (PlayerController* player = PlayerController::_instance.get())
    pos_ = player->posSaveLevel;
  else
    pos_ = deathPosition;
  Instantiate(xDead, pos_, Quaternion::identity());
}

void GameManager::Reatappstore() { OpenStorePage(Services().settings.iosDeveloperPage, "store.iosDeveloper"); }

void GameManager::Reatagpstore() { OpenStorePage(Services().settings.androidStorePage, "store.android"); }

void GameManager::LoadBTStore() {
  // The desktop build stands in for the Android one.
  SetActiveIfSet(AppStoreBT, false);
  SetActiveIfSet(AppStoreBt2, false);
  SetActiveIfSet(GoogleStoreBT, true);
  SetActiveIfSet(GoogleStoreBT2, true);
}

void GameManager::Reflect(TypeBuilder<GameManager>& t) {
  t.Instance(&_instance);
  ReflectSoundBase(t);
  t.Field("levelToLoadAgain", &GameManager::levelToLoadAgain);
  t.Field("xDead", &GameManager::xDead);
  t.Field("Level", &GameManager::Level);
  t.Field("DesTroyer", &GameManager::DesTroyer);
  t.Field("isDead", &GameManager::isDead);
  t.Field("deathPosition", &GameManager::deathPosition);
  t.Field("text", &GameManager::text);
  t.Field("AppStoreBT", &GameManager::AppStoreBT);
  t.Field("AppStoreBt2", &GameManager::AppStoreBt2);
  t.Field("GoogleStoreBT", &GameManager::GoogleStoreBT);
  t.Field("GoogleStoreBT2", &GameManager::GoogleStoreBT2);
  t.Field("pos", &GameManager::pos_);
  t.Field("isInstance", &GameManager::isInstance);
  t.Field("inStanceNew", &GameManager::inStanceNew);
  t.Field("playerSpawn", &GameManager::playerSpawn);
  t.Field("posNew", &GameManager::posNew);
  t.Method("UpdateText", &GameManager::UpdateText);
  t.Method("LoadLevelAgain", &GameManager::LoadLevelAgain);
  t.Method("DestroyerLevel", &GameManager::DestroyerLevel);
  t.Method("InstanceXDead", &GameManager::InstanceXDead);
  t.Method("Reatappstore", &GameManager::Reatappstore);
  t.Method("Reatagpstore", &GameManager::Reatagpstore);
}

}  // namespace tp
