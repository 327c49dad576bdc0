/*
 * Updates the number and its label separately, so the score stays right on a screen without a
 * score label, while the diamond total is read afresh from the settings store at each call.
 */
#include "player/ScoreManager.h"

#include <string>

#include "core/StoreKeys.h"
#include "platform/SettingsStore.h"

namespace tp {

void ScoreManager::AddScore(int32_t amount) {
  _score += amount;
  if (Text* label = _scoreText.get()) label->text = std::to_string(_score);
}

int32_t ScoreManager::ResetScore() {
  if (Text* label = _scoreText.get()) label->text = "0";
  _score = 0;
  return 0;
}

void ScoreManager::GetTextDiamond() {
  // The label is a snapshot: after a new total is stored, this has to run again to show it.
  if (Text* label = totalDiamondText.get()) label->text = std::to_string(PlayerPrefs::GetInt(key::kDiamondTotal, 0));
}

void ScoreManager::Reflect(TypeBuilder<ScoreManager>& t) {
  t.Instance(&_instance);
  t.Field("_scoreText", &ScoreManager::_scoreText);
  t.Field("diamondText", &ScoreManager::diamondText);
  t.Field("totalDiamondText", &ScoreManager::totalDiamondText);
  t.Field("_score", &ScoreManager::_score);
  t.Method("AddScore", &ScoreManager::AddScore);
  t.Method("ResetScore", &ScoreManager::ResetScoreBound);
  t.Method("GetTextDiamond", &ScoreManager::GetTextDiamond);
}

}  // namespace tp
