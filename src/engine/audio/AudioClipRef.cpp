/*
 * Keeps a process-wide table of clip lengths by name, from which a clip reads its length; an
 * unlisted name gets the default, and a negative length is stored as zero.
 */
#include <algorithm>
#include <unordered_map>

#include "platform/Audio.h"

namespace tp {

namespace {
std::unordered_map<std::string, float>& Lengths() {
  static std::unordered_map<std::string, float> lengths;
  return lengths;
}
}  // namespace

float AudioClipRef::length() const {
  auto it = Lengths().find(name);
  return it == Lengths().end() ? kDefaultLengthSeconds : it->second;
}

void AudioClipRef::SetLength(std::string_view clipName, float seconds) {
  Lengths()[std::string(clipName)] = std::max(seconds, 0.0f);
}

void AudioClipRef::ClearLengths() { Lengths().clear(); }

}  // namespace tp
