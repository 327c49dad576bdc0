/*
 * Swaps the running character for a newly unlocked one when it leaves an unlock zone. The swap is
 * only requested here, through fields on GameManager, and the stored flag keeps it from being
 * asked for twice.
 */
#include "player/Character.h"

#include "characters/Roster.h"
#include "core/Markers.h"
#include "core/StoreKeys.h"
#include "flow/GameManager.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"

namespace tp {

void Character::OnTriggerExit2D(Collider2D& other) {
  if (!other.gameObject().CompareTag(marker::kUnLock)) return;
  GameManager* game = GameManager::_instance.get();
  if (!game) return;
  // Recorded before the unlock test, so posNew changes on each such exit, even when no character
  // is swapped.
  game->posNew = transform().position();
  const int32_t maxLevel = PlayerPrefs::GetInt(key::kValueMaxLevel);
  // Flag "Unlocked<k>" belongs to character k + 1.
  for (int k = 0; k < roster::kZoneUnlocks; ++k) {
    const std::string flag = key::Unlocked(k);
    if (roster::kUnlockLevel[k + 1] != maxLevel || PlayerPrefs::GetInt(flag) != 0) continue;
    game->playerSpawn = roster::Template(k + 1);
    game->inStanceNew = true;
    Destroy(&gameObject());
    PlayerPrefs::SetInt(flag, 1);
    return;  // the stored level equals one row's number at most
  }
}

void Character::Reflect(TypeBuilder<Character>& t) { t.Instance(&_instance); }

}  // namespace tp
