#include "flow/UIManager.h"

#include "platform/Log.h"

namespace tp {

namespace {
// The game-over panel and the character placement are not built yet. Callers
// already make these calls where the game makes them, so each says so once.
void SayNotBuiltOnce(bool& said, const char* operation) {
  if (said) return;
  said = true;
  Log().debug("UIManager.{}: not built yet", operation);
}
}  // namespace

void UIManager::Awake() { RegisterInstance(_instance, this); }

void UIManager::UpdateText(int value) {
  if (Text* label = levelText.get()) label->text = std::to_string(value) + kLevelTextSuffix;
}

void UIManager::GameOverShow() {
  static bool said = false;
  SayNotBuiltOnce(said, "GameOverShow");
}

void UIManager::RandomOrNoRandom() {
  static bool said = false;
  SayNotBuiltOnce(said, "RandomOrNoRandom");
}

void UIManager::Reflect(TypeBuilder<UIManager>& t) {
  t.Instance(&_instance);
  ReflectSoundBase(t);
  t.Field("timerDeactiveGameOver", &UIManager::timerDeactiveGameOver);
  t.Field("GameOverShownPanel", &UIManager::GameOverShownPanel);
  t.Field("_animGameOver", &UIManager::_animGameOver);
  t.Field("isSHOW", &UIManager::isSHOW);
  t.Field("levelTransform", &UIManager::levelTransform_);
  t.Field("playerSpwan", &UIManager::playerSpwan);
  t.Field("playerSpawnRandom", &UIManager::playerSpawnRandom);
  t.Field("playerSpawnSnail", &UIManager::playerSpawnSnail);
  t.Field("levelText", &UIManager::levelText);
  t.Field("resetBt", &UIManager::resetBt);
  t.Field("ZoomBT", &UIManager::ZoomBT);
  t.Field("ScoreIMAGE", &UIManager::ScoreIMAGE);
  t.Field("zoomMap", &UIManager::zoomMap);
  t.Field("buttonArray", &UIManager::buttonArray);
  t.Field("GameOverText", &UIManager::GameOverText);
  t.Field("stateGameOVer", &UIManager::stateGameOVer);
  t.Field("FlagDead", &UIManager::FlagDead);
  t.Field("posSaveDiamond", &UIManager::posSaveDiamond);
  t.Field("isCheckGetPositionFlag", &UIManager::isCheckGetPositionFlag);
  t.Field("CountBigBannerShow", &UIManager::CountBigBannerShow);
  t.Field("pos", &UIManager::pos);
  t.Field("isInstancePosFlag", &UIManager::isInstancePosFlag);
  t.Field("Checked", &UIManager::Checked);
  t.Field("CheckRandomSpawn", &UIManager::CheckRandomSpawn);
  t.Field("CountFlag", &UIManager::CountFlag);
  t.Method("UpdateText", &UIManager::UpdateText);
  t.Method("GameOverShow", &UIManager::GameOverShow);
  t.Method("RandomOrNoRandom", &UIManager::RandomOrNoRandom);
}

}  // namespace tp
