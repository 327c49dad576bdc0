#include "characters/CharacterManager.h"
#include "core/ActiveIfSet.h"
#include "core/SaturatingInt.h"
#include "core/StoreKeys.h"
#include "platform/SettingsStore.h"

namespace tp {

namespace {
void ShowImage(const Ref<Image>& image, bool shown) {
  if (Image* i = image.get()) i->gameObject().SetActive(shown);
}
}  // namespace

void CharacterManager::CheckSound() {
  for (int i = 1; i < roster::kFacebookCharacter; ++i) {
    if (vavlueLevel == roster::kUnlockLevel[i] && PlayerPrefs::GetInt(key::Unlocked(i - 1)) == 0) Announce(i);
  }
  const int facebook = roster::kFacebookCharacter;
  if (PlayerPrefs::GetInt(key::kFBCharacter) == 1 && PlayerPrefs::GetInt(key::Unlocked(facebook - 1)) == 0)
    Announce(facebook);
}

void CharacterManager::Announce(int i) {
  SetActiveIfSet(FaceUnLockLevel, true);
  if (AudioSource* source = _audioSource.get()) {
    source->clip = heroUnlock;
    source->Play();
  }
  const bool second = roster::UsesSecondFace(i);
  ShowImage(second ? faceUnlock : faceUnlock2, false);
  const Ref<Image>& frame = second ? faceUnlock2 : faceUnlock;
  ShowImage(frame, true);
  if (Image* face = frame.get(); face && static_cast<size_t>(i) < characterSprite.size())
    face->sprite = characterSprite[i];
  StartCoroutine(deactiveFaceUnlock());
  _gameObjlist.push_back(roster::Template(i));
  if (click.size() < roster::kCount) click.resize(roster::kCount, false);
  // A character the player already took in (its button opened at the level's
  // start) is not counted twice: "Check" must stay the number selected, or
  // the last selected character could be taken out later.
  if (PlayerPrefs::GetInt(key::Choosed(i)) != 1) {
    count = SaturatingAdd(count, 1);
    PlayerPrefs::SetInt(key::kCheck, count);
    PlayerPrefs::SetInt(key::Choosed(i), 1);
  }
  click[static_cast<size_t>(i)] = true;
  SetMark(i, true);
  PlayerPrefs::SetInt(key::Unlocked(i - 1), 1);
  SetSpawnTemplate(i);
}

Routine CharacterManager::deactiveFaceUnlock() {
  co_await WaitSeconds{kUnlockPopupSeconds};
  SetActiveIfSet(FaceUnLockLevel, false);
}

}  // namespace tp
