#include "platform/SettingsStore.h"

#include "engine/EngineContext.h"
#include "platform/PositionCodec.h"

namespace tp {

void SettingsStore::SetPosition(std::string_view key, Vector3 value) { SetString(key, PositionCodec::Encode(value)); }

Vector3 SettingsStore::GetPosition(std::string_view key) {
  // A missing key or a key of another kind reads as "", which decodes to the origin.
  return PositionCodec::Decode(GetString(key));
}

void SetActiveSettingsStore(SettingsStore* store) { EngineContext::Current().settingsStore = store; }

SettingsStore* ActiveSettingsStore() { return EngineContext::Current().settingsStore; }

// Without a store every read is the caller's default and every write is
// dropped, so game code running before start-up (or in a bare test) is safe.

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
  SettingsStore* s = ActiveSettingsStore();
  return s ? s->GetInt(key, defaultValue) : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  SettingsStore* s = ActiveSettingsStore();
  return s ? s->GetFloat(key, defaultValue) : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  SettingsStore* s = ActiveSettingsStore();
  return s ? s->GetString(key, defaultValue) : std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
  if (SettingsStore* s = ActiveSettingsStore()) s->SetInt(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  if (SettingsStore* s = ActiveSettingsStore()) s->SetFloat(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  if (SettingsStore* s = ActiveSettingsStore()) s->SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  SettingsStore* s = ActiveSettingsStore();
  return s && s->HasKey(key);
}

void PlayerPrefs::Save() {
  if (SettingsStore* s = ActiveSettingsStore()) s->Save();
}

void PlayerPrefs::DeleteAll() {
  if (SettingsStore* s = ActiveSettingsStore()) s->DeleteAll();
}

void PlayerPrefs::SetPosition(std::string_view key, Vector3 value) {
  if (SettingsStore* s = ActiveSettingsStore()) s->SetPosition(key, value);
}

Vector3 PlayerPrefs::GetPosition(std::string_view key) {
  SettingsStore* s = ActiveSettingsStore();
  return s ? s->GetPosition(key) : Vector3::zero();
}

}  // namespace tp
