/*
 * Checks a level number given as text, and starts a level by clicking its button on the level map.
 * Both functions return an empty string for success and a sentence for failure. The click goes
 * through UiEvents::ClickObject, so an inactive, disabled or covered button refuses it.
 */
#include "flow/LevelButtonPress.h"

#include <charconv>

#include "core/Levels.h"
#include "core/StoreKeys.h"
#include "flow/LevelManager.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/UI.h"
#include "shop/ScrollSnapRect.h"

namespace tp {

std::string CheckLevelNumber(std::string_view text, int& number) {
  const int count = LevelManager::kLevelCount;
  int value = 0;
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(text.data(), last, value);
  // from_chars stops at the first character it cannot use: "12a" yields 12 but leaves end short of
  // last, and a number too large for int sets ec.
  if (text.empty() || ec != std::errc() || end != last)
    return "the level must be a whole number from 1 to " + std::to_string(count) + ", found \"" + LogQuote(text) + "\"";
  if (value < 1 || value > count)
    return "there is no level " + std::to_string(value) + ": levels go from 1 to " + std::to_string(count);
  const std::string file = std::string(levels::kLevelFolder) + "Level" + std::to_string(value);
  if (!Resources::LoadText(file)) return "level " + std::to_string(value) + " has no level file " + file;
  // Written only after every check has passed, so a refused text leaves the caller's number as it
  // was.
  number = value;
  return "";
}

std::string PressLevelButton(int level) {
  LevelManager* map = LevelManager::_instance.get();
  if (!map) return "the scene has no level map (LevelManager); load the play scene first (LevelGame)";
  // Level 1 sits at index 0. Level 0 would wrap to a huge index here, but the level >= 1 test
  // below turns it away first.
  const size_t index = static_cast<size_t>(level - 1);
  GameObject* button = level >= 1 && index < map->Level.size() ? map->Level[index].get() : nullptr;
  if (!button) return "the level map has no button for level " + std::to_string(level);

  // A button without a cover child counts as unlocked.
  if (Transform* cover = button->transform().Find(LevelManager::kLockCover); cover && cover->gameObject().activeSelf())
    return "level " + std::to_string(level) + " is still locked on the map: the highest level reached is " +
           std::to_string(PlayerPrefs::GetInt(key::kValueMaxLevel)) + " (stored \"" + key::kValueMaxLevel + "\")";

  // A player swipes to the level's page before pressing its button.
  if (ScrollSnapRect* scroller = ScrollSnapRect::_instance.get())
    scroller->GoToPage(ScrollSnapRect::PageOfLevel(level));
  std::string why;
  if (!UiEvents::ClickObject(*button, why))
    return "the button of level " + std::to_string(level) + " cannot be pressed: " + why;
  return "";
}

}  // namespace tp
