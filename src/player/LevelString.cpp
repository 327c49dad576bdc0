/*
 * Loads a level by its composed name shortly after the player enters the marker; the trigger
 * handler only starts the coroutine.
 */
#include "player/LevelString.h"

#include <string>

#include "core/Markers.h"
#include "level/LevelLoader.h"

namespace tp {

namespace {
constexpr float kLoadDelaySeconds = 0.0001f;
}

void LevelString::OnTriggerEnter2D(Collider2D& other) {
  if (other.gameObject().CompareTag(marker::kPlayer)) StartCoroutine(delay());
}

Routine LevelString::delay() {
  co_await WaitSeconds{kLoadDelaySeconds};
  // Looked up after the wait, so the load goes to the loader registered at that moment.
  if (LevelLoader* loader = LevelLoader::_instance.get()) loader->InitiateLevel(levelName + std::to_string(number));
}

void LevelString::Reflect(TypeBuilder<LevelString>& t) {
  t.Instance(&_instance);
  t.Field("levelName", &LevelString::levelName);
  t.Field("number", &LevelString::number);
}

}  // namespace tp
