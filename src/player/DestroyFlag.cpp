/*
 * Collects the death-place flag when an object tagged as the player enters it. The handler rearms
 * flag placement in UIManager, marks the map for saving, stores the setting, plays the sound and
 * removes the flag.
 */
#include "player/DestroyFlag.h"

#include "characters/CharacterManager.h"
#include "core/Markers.h"
#include "core/StoreKeys.h"
#include "flow/LevelManager.h"
#include "flow/UIManager.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"

namespace tp {

void DestroyFlag::OnTriggerEnter2D(Collider2D& other) {
  if (!other.gameObject().CompareTag(marker::kPlayer)) return;
  if (UIManager* ui = UIManager::_instance.get()) {
    ui->isCheckGetPositionFlag = true;
    ui->isInstancePosFlag = true;
    ui->CountFlag = 0;
  }
  if (LevelManager* levels = LevelManager::_instance.get()) levels->Saving = true;
  PlayerPrefs::SetInt(key::kCheckFlag, 1);
  PlayerPrefs::Save();
  if (CharacterManager* characters = CharacterManager::_instance.get()) {
    // The clip plays on the character manager's source, since a source on this object would be
    // destroyed along with it.
    if (AudioSource* source = characters->_audioSource.get()) {
      source->clip = Ring;
      source->Play();
    }
  }
  Destroy(&gameObject());
}

void DestroyFlag::Reflect(TypeBuilder<DestroyFlag>& t) {
  t.Instance(&_instance);
  ReflectSoundBase(t);
  t.Field("Ring", &DestroyFlag::Ring);
}

}  // namespace tp
