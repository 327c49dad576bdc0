/*
 * Connects the snail to the camera, the finish and the colour gates. It acts on the rest of the
 * game by setting fields on single instances: the finish branch requests the return of the
 * ordinary character and ends the snail, while the gate branch only changes a flag that
 * PlayerController reads later.
 */
#include "player/CharacterSnail.h"

#include <algorithm>

#include "camera/FollowCamera.h"
#include "characters/CharacterManager.h"
#include "core/Markers.h"
#include "core/StoreKeys.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "player/PlayerController.h"

namespace tp {

void CharacterSnail::Awake() {
  RegisterInstance(_instance, this);
  if (FollowCamera* camera = FollowCamera::_instance.get()) {
    camera->isFollow = true;
    camera->setup();
  }
}

void CharacterSnail::OnTriggerEnter2D(Collider2D& other) {
  GameObject& object = other.gameObject();
  if (object.name == marker::kVeDich) {
    const int32_t check = PlayerPrefs::GetInt(key::kCheck);
    UIManager* ui = UIManager::_instance.get();
    if (check == 1) {
      if (ui) ui->Checked = true;
    } else if (check > 1) {
      if (CharacterManager* characters = CharacterManager::_instance.get()) characters->CheckRandom = true;
    }
    if (ui) ui->pos = transform().position();
    if (GameManager* game = GameManager::_instance.get()) game->isInstance = true;
    Destroy(&gameObject());
  }
  // Tested even after the finish branch, because Destroy does not end this call; the finish goes
  // by name and this by tag, so one object can match both.
  const bool snailWay = std::find(kSnailWayTags.begin(), kSnailWayTags.end(), object.tag) != kSnailWayTags.end();
  if (snailWay) {
    if (PlayerController* player = PlayerController::_instance.get()) player->CheckColor = false;
  }
}

void CharacterSnail::Reflect(TypeBuilder<CharacterSnail>& t) { t.Instance(&_instance); }

}  // namespace tp
