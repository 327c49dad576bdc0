/*
 * Keeps clip lengths by name in the current engine context, with a default for names not
 * registered.
 */
#include <algorithm>

#include "engine/EngineContext.h"
#include "platform/Audio.h"

namespace tp {

float AudioClipRef::length() const {
  const auto& lengths = EngineContext::Current().clipLengths;
  auto it = lengths.find(name);
  return it == lengths.end() ? kDefaultLengthSeconds : it->second;
}

void AudioClipRef::SetLength(std::string_view clipName, float seconds) {
  // A negative length is stored as 0, which AudioSource::Play treats as finished at once.
  EngineContext::Current().clipLengths[std::string(clipName)] = std::max(seconds, 0.0f);
}

void AudioClipRef::ClearLengths() { EngineContext::Current().clipLengths.clear(); }

}  // namespace tp
