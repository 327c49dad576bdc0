#include "player/Character.h"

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
  game->posNew = transform().position();
  const int32_t maxLevel = PlayerPrefs::GetInt(key::kValueMaxLevel);
  for (size_t k = 0; k < kUnlocks.size(); ++k) {
    const std::string flag = key::Unlocked(static_cast<int>(k));
    if (kUnlocks[k].maxLevel != maxLevel || PlayerPrefs::GetInt(flag) != 0) continue;
    game->playerSpawn = TemplateRef{kUnlocks[k].templatePath};
    game->inStanceNew = true;
    Destroy(&gameObject());
    PlayerPrefs::SetInt(flag, 1);
    return;  // the stored level equals one row's number at most
  }
}

void Character::Reflect(TypeBuilder<Character>& t) { t.Instance(&_instance); }

}  // namespace tp
