/*
 * Toggles characters in and out of the selection, draws the next runner and runs the erase
 * confirmation. Select changes one character's flag, pool entry, count and stored keys, then
 * UpdateSelect rebuilds flags and marks from those keys, so the keys must be written first.
 * RandomChar draws from the pool that both of them fill. Update only opens and closes the erase
 * panel; the wipe itself is EraseAllProgress.
 */
#include <charconv>

#include "characters/CharacterManager.h"
#include "core/ActiveIfSet.h"
#include "core/SaturatingInt.h"
#include "core/StoreKeys.h"
#include "platform/Input.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"

namespace tp {

namespace {
// Characters 0 and 3 leave the spawn template to the refresh; character 6
// reaches the pool only through the refresh.
constexpr bool SetsSpawnOnSelect(int i) { return i != 0 && i != 3; }
constexpr bool JoinsPoolOnSelect(int i) { return i != 6; }
}  // namespace

void CharacterManager::Select(int i) {
  const size_t at = static_cast<size_t>(i);
  if (click.size() < roster::kCount) click.resize(roster::kCount, false);
  checkFace = true;
  click[at] = !click[at];
  if (click[at] && count >= 0) {
    if (JoinsPoolOnSelect(i)) _gameObjlist.push_back(roster::Template(i));
    // Clips lie in blocks by character: with three voices each, character 4 draws from entries 12
    // to 14.
    const size_t voice = at * roster::kVoicesPerCharacter + Random::Range(0, roster::kVoicesPerCharacter);
    if (AudioSource* source = _audioSource.get(); source && voice < characterClip.size()) {
      source->clip = characterClip[voice];
      source->Play();
    }
    count = SaturatingAdd(count, 1);
    PlayerPrefs::SetInt(key::kCheck, count);
    PlayerPrefs::SetInt(key::Choosed(i), 1);
    SetMark(i, true);
    if (SetsSpawnOnSelect(i)) SetSpawnTemplate(i);
  }
  // The count is 1 here after a first pick (0 to 1), or after a tap on the sole selected
  // character, which flipped its flag off but left the count alone.
  if (count == 1) {
    click[at] = true;  // the only selected character stays
  } else if (!click[at] && count > 1) {
    // The pool may hold several copies of this character, so it is emptied whole; UpdateSelect
    // below puts back one copy of each character still selected.
    _gameObjlist.clear();
    count = SaturatingAdd(count, -1);
    PlayerPrefs::SetInt(key::kCheck, count);
    PlayerPrefs::SetInt(key::Choosed(i), 0);
    SetMark(i, false);
    PlayerPrefs::Save();
  }
  UpdateSelect();
}

void CharacterManager::UpdateSelect() {
  if (click.size() < roster::kCount) click.resize(roster::kCount, false);
  if (CharacterValue.size() < roster::kCount) CharacterValue.resize(roster::kCount, 0);
  for (int i = 0; i < roster::kCount; ++i) {
    const int32_t value = PlayerPrefs::GetInt(key::Choosed(i));
    CharacterValue[i] = value;
    if (value == 1) {
      click[i] = true;
      _gameObjlist.push_back(roster::Template(i));
      SetMark(i, true);
      // Runs in rising order: with 2, 5 and 9 selected, the last call is for 9.
      SetSpawnTemplate(i);
    } else if (value == 0) {
      click[i] = false;
      SetMark(i, false);
    }
  }
  if (PlayerPrefs::GetInt(key::kCheck) == 1) CheckRandom = false;
}

void CharacterManager::RandomChar() {
  if (!CheckRandom) return;
  checkFace = false;
  if (_gameObjlist.empty()) return;
  const TemplateRef& drawn = _gameObjlist[Random::Range(0, static_cast<int>(_gameObjlist.size()))];
  const ObjectDef* def = drawn.get();
  if (!def) return;  // a template that does not load names no character
  int n = 0;
  const char* first = def->name.data();
  const char* last = first + def->name.size();
  // The whole name must parse: "12" gives 12, while "12b" stops before its end and is rejected.
  const auto [end, error] = std::from_chars(first, last, n);
  // An object not named by its number is no roster character: nothing is drawn.
  if (error != std::errc() || end != last) return;
  aa = n;
  PlayerPrefs::SetInt(key::kRandomNumber, n);
  Image* face = thisSprite.get();
  if (face && n >= 0 && static_cast<size_t>(n) < characterSprite.size()) face->sprite = characterSprite[n];
}

// ---- erase confirmation ---------------------------------------------------------

void CharacterManager::Update() {
  if (erasePanelOpen()) {
    if (Input::GetKeyDown(kBackKey)) {
      CloseErasePanel();
      // The panel is already closed here, so this stamp alone keeps BackKeyTaken true for the rest
      // of the frame.
      backKeyFrame_ = Time::frameCount();
    }
    return;
  }
  if (Input::GetKeyDown(kEraseKey)) SetActiveIfSet(erasePanel, true);
}

void CharacterManager::EraseAllProgress() {
  CloseErasePanel();
  PlayerPrefs::DeleteAll();
  SceneManager::LoadScene(kReloadScene);
}

void CharacterManager::CloseErasePanel() { SetActiveIfSet(erasePanel, false); }

bool CharacterManager::erasePanelOpen() const {
  const GameObject* panel = erasePanel.get();
  return panel && panel->activeInHierarchy();
}

bool CharacterManager::BackKeyTaken() const { return erasePanelOpen() || backKeyFrame_ == Time::frameCount(); }

}  // namespace tp
