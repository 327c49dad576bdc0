#include "characters/CharacterManager.h"

#include "platform/Log.h"

namespace tp {

namespace {
// The roster is not built yet. Callers already make these calls where the game
// makes them, so each says so once instead of failing silently every time.
void SayNotBuiltOnce(bool& said, const char* operation) {
  if (said) return;
  said = true;
  Log().debug("CharacterManager.{}: not built yet", operation);
}
}  // namespace

void CharacterManager::RandomChar() {
  static bool said = false;
  SayNotBuiltOnce(said, "RandomChar");
}

void CharacterManager::LockCharacter() {
  static bool said = false;
  SayNotBuiltOnce(said, "LockCharacter");
}

void CharacterManager::CheckSound() {
  static bool said = false;
  SayNotBuiltOnce(said, "CheckSound");
}

void CharacterManager::Reflect(TypeBuilder<CharacterManager>& t) {
  t.Instance(&_instance);
  t.Field("CheckRandom", &CharacterManager::CheckRandom);
  t.Field("unlock", &CharacterManager::unlock);
  t.Field("_audioSource", &CharacterManager::_audioSource);
  t.Method("RandomChar", &CharacterManager::RandomChar);
  t.Method("LockCharacter", &CharacterManager::LockCharacter);
  t.Method("CheckSound", &CharacterManager::CheckSound);
}

}  // namespace tp
