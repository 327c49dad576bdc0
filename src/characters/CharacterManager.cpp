/*
 * Sets up the character selection buttons from the stored preferences and keeps each button's
 * lock, clickability and selection mark in step with them. On start the stored choice drives the
 * face picture or a random pick is made, then locks are worked out from the highest stored level,
 * and last the selection is refreshed, falling back to character 0. The preferences hold the
 * lasting state; the flags and lists in the component are rebuilt from them or steer a single
 * pass. Button slots may be empty, and the helpers skip those.
 */
#include "characters/CharacterManager.h"

#include "core/ActiveIfSet.h"
#include "core/StoreKeys.h"
#include "flow/UIManager.h"
#include "platform/SettingsStore.h"

namespace tp {

namespace {
constexpr const char* kLockChild = "Lock";
constexpr const char* kChooseChild = "Choose";

// Returns null for a missing parent as well as a missing child, so callers can pass an empty
// slot's pointer straight in and test only the result.
GameObject* ChildOf(GameObject* parent, const char* name) {
  if (!parent) return nullptr;
  Transform* child = parent->transform().Find(name);
  return child ? &child->gameObject() : nullptr;
}
}  // namespace

void CharacterManager::Start() {
  SetActiveIfSet(FaceUnLockLevel, false);
  aa = PlayerPrefs::GetInt(key::kRandomNumber);
  // Arms LockCharacter, which returns at once without this flag and clears it when done.
  unlock = true;
  count = PlayerPrefs::GetInt(key::kCheck);
  CharacterValue.assign(roster::kCount, 0);
  // A cleared CheckRandom forces checkFace on, which rules out the random branch below. RandomChar
  // therefore runs only when CheckRandom was set and checkFace clear on entry; with both set,
  // neither branch runs.
  if (!CheckRandom) {
    checkFace = true;
    CheckRandom = false;
    CheckFace();
  }
  if (!checkFace) {
    checkFace = false;
    CheckRandom = true;
    RandomChar();
  }
  LockCharacter();
  // Must come before the loop below, which writes click[0] and would be out of bounds on an empty
  // list.
  click.assign(roster::kCount, false);
  UpdateSelect();
  // With nothing selected, character 0 becomes the selection.
  for (int i = 0; i < roster::kCount; ++i) {
    // Setting count to 1 makes this condition fail for the remaining indices, so the default is
    // stored at most once per start.
    if (PlayerPrefs::GetInt(key::Choosed(i)) == 0 && count == 0) {
      count = 1;
      click[0] = true;
      PlayerPrefs::SetInt(key::kCheck, 1);
      PlayerPrefs::SetInt(key::Choosed(0), 1);
      SetMark(0, true);
    }
  }
}

void CharacterManager::LockCharacter() {
  if (!unlock) return;
  vavlueLevel = PlayerPrefs::GetInt(key::kValueMaxLevel);
  bool anyButton = false;
  for (size_t i = 0; i < characters.size(); ++i) {
    if (!characters[i]) continue;
    anyButton = true;
    // Everything is locked first, so the steps below only need to open what has been earned.
    SetLocked(static_cast<int>(i), true);
  }
  if (anyButton) {
    SetLocked(0, false);
    for (int i = 1; i < roster::kFacebookCharacter; ++i) {
      // Stopping at the first threshold not reached relies on the table rising with the index. Say
      // the entries from 1 on are 10, 20 and 30 and the stored level is 20: characters 1 and 2
      // open, and the loop ends at 3.
      if (roster::kUnlockLevel[i] > vavlueLevel) break;
      SetLocked(i, false);
    }
    // This character lies outside the loop's range and opens by its own stored flag, whatever the
    // level.
    if (PlayerPrefs::GetInt(key::kFBCharacter) == 1) {
      SetLocked(roster::kFacebookCharacter, false);
      // Unlock keys are shifted by one against the character index: Unlocked(0) belongs to
      // character 1, as in CheckUnLockedLevel.
      PlayerPrefs::SetInt(key::Unlocked(roster::kFacebookCharacter - 1), 1);
    }
  }
  unlock = false;
}

void CharacterManager::CheckFace() {
  if (!checkFace) return;
  Image* face = thisSprite.get();
  for (int i = 0; i < roster::kCount; ++i) {
    // The scan goes on after a match, so the highest chosen index that has a picture wins: with 2
    // and 5 both stored as 1, the face shows picture 5.
    if (PlayerPrefs::GetInt(key::Choosed(i)) != 1) continue;
    if (face && static_cast<size_t>(i) < characterSprite.size()) face->sprite = characterSprite[i];
  }
}

void CharacterManager::CheckUnLockedLevel() {
  const std::string first = key::Unlocked(0);
  // Needs the stored level to equal the threshold exactly, and leaves an existing key alone
  // whatever its value.
  if (PlayerPrefs::GetInt(key::kValueMaxLevel) == roster::kUnlockLevel[1] && !PlayerPrefs::HasKey(first))
    PlayerPrefs::SetInt(first, 1);
}

void CharacterManager::SetMark(int i, bool shown) {
  // The cast turns a negative index into a huge one, so this single test rejects both ends of the
  // range.
  if (static_cast<size_t>(i) >= characters.size()) return;
  if (GameObject* mark = ChildOf(characters[i].get(), kChooseChild)) mark->SetActive(shown);
}

void CharacterManager::SetLocked(int i, bool locked) {
  if (static_cast<size_t>(i) >= characters.size()) return;
  GameObject* button = characters[i].get();
  if (!button) return;
  if (GameObject* lock = ChildOf(button, kLockChild)) lock->SetActive(locked);
  // The lock picture and the clickability are set independently, so a button lacking one of them
  // still gets the other.
  if (Button* b = button->GetComponent<Button>()) b->interactable = !locked;
}

void CharacterManager::SetSpawnTemplate(int i) {
  // Without a UIManager instance the choice is dropped, not kept for later. The index reaches the
  // roster without a range check here.
  if (UIManager* ui = UIManager::_instance.get()) ui->playerSpwan = roster::Template(i);
}

// The strings are separate from the C++ identifiers, so renaming a member leaves its registered
// name unchanged; spellings such as vavlueLevel are part of that name.
void CharacterManager::Reflect(TypeBuilder<CharacterManager>& t) {
  t.Instance(&_instance);
  t.Field("characters", &CharacterManager::characters);
  t.Field("CharacterValue", &CharacterManager::CharacterValue);
  t.Field("click", &CharacterManager::click);
  t.Field("count", &CharacterManager::count);
  t.Field("unlock", &CharacterManager::unlock);
  t.Field("aa", &CharacterManager::aa);
  t.Field("vavlueLevel", &CharacterManager::vavlueLevel);
  t.Field("characterSprite", &CharacterManager::characterSprite);
  t.Field("thisSprite", &CharacterManager::thisSprite);
  t.Field("faceUnlock", &CharacterManager::faceUnlock);
  t.Field("faceUnlock2", &CharacterManager::faceUnlock2);
  t.Field("characterClip", &CharacterManager::characterClip);
  t.Field("_audioSource", &CharacterManager::_audioSource);
  t.Field("heroUnlock", &CharacterManager::heroUnlock);
  t.Field("FaceUnLockLevel", &CharacterManager::FaceUnLockLevel);
  t.Field("checkFace", &CharacterManager::checkFace);
  t.Field("CheckRandom", &CharacterManager::CheckRandom);
  t.Field("_gameObjlist", &CharacterManager::_gameObjlist);
  t.Field("erasePanel", &CharacterManager::erasePanel);
  t.Method("LockCharacter", &CharacterManager::LockCharacter);
  t.Method("CheckFace", &CharacterManager::CheckFace);
  t.Method("CheckUnLockedLevel", &CharacterManager::CheckUnLockedLevel);
  t.Method("SelectCharacter0", &CharacterManager::SelectCharacter0);
  t.Method("SelectCharacter1", &CharacterManager::SelectCharacter1);
  t.Method("SelectCharacter2", &CharacterManager::SelectCharacter2);
  t.Method("SelectCharacter3", &CharacterManager::SelectCharacter3);
  t.Method("SelectCharacter4", &CharacterManager::SelectCharacter4);
  t.Method("SelectCharacter5", &CharacterManager::SelectCharacter5);
  t.Method("SelectCharacter6", &CharacterManager::SelectCharacter6);
  t.Method("SelectCharacter7", &CharacterManager::SelectCharacter7);
  t.Method("SelectCharacter8", &CharacterManager::SelectCharacter8);
  t.Method("SelectCharacter9", &CharacterManager::SelectCharacter9);
  t.Method("SelectCharacter10", &CharacterManager::SelectCharacter10);
  t.Method("SelectCharacter11", &CharacterManager::SelectCharacter11);
  t.Method("SelectCharacter12", &CharacterManager::SelectCharacter12);
  t.Method("SelectCharacter13", &CharacterManager::SelectCharacter13);
  t.Method("SelectCharacter14", &CharacterManager::SelectCharacter14);
  t.Method("SelectCharacter15", &CharacterManager::SelectCharacter15);
  t.Method("SelectCharacter16", &CharacterManager::SelectCharacter16);
  t.Method("SelectCharacter17", &CharacterManager::SelectCharacter17);
  t.Method("SelectCharacter18", &CharacterManager::SelectCharacter18);
  t.Method("SelectCharacter19", &CharacterManager::SelectCharacter19);
  t.Method("UpdateSelect", &CharacterManager::UpdateSelect);
  t.Method("RandomChar", &CharacterManager::RandomChar);
  t.Method("CheckSound", &CharacterManager::CheckSound);
  t.Method("EraseAllProgress", &CharacterManager::EraseAllProgress);
  t.Method("CloseErasePanel", &CharacterManager::CloseErasePanel);
}

}  // namespace tp
