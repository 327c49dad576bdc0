#include "characters/CharacterManager.h"

namespace tp {

void CharacterManager::Reflect(TypeBuilder<CharacterManager>& t) {
  t.Instance(&_instance);
  t.Field("CheckRandom", &CharacterManager::CheckRandom);
  t.Field("checkFace", &CharacterManager::checkFace);
  t.Field("unlock", &CharacterManager::unlock);
  t.Field("_audioSource", &CharacterManager::_audioSource);
  t.Method("RandomChar", &CharacterManager::RandomChar);
  t.Method("LockCharacter", &CharacterManager::LockCharacter);
  t.Method("CheckSound", &CharacterManager::CheckSound);
  t.Method("CheckFace", &CharacterManager::CheckFace);
  t.Method("UpdateSelect", &CharacterManager::UpdateSelect);
}

}  // namespace tp
