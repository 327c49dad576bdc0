#include "platform/SettingsStore.h"

#include "platform/PositionCodec.h"

namespace tp {
namespace {

// Not owned: whoever sets it keeps the store alive until it sets another.
SettingsStore* activeStore = nullptr;

}  // namespace

void SettingsStore::SetPosition(std::string_view key, Vector3 value) { SetString(key, PositionCodec::Encode(value)); }

Vector3 SettingsStore::GetPosition(std::string_view key) {
  // A missing key or a key of another kind reads as "", which decodes to the origin.
  return PositionCodec::Decode(GetString(key));
}

void SetActiveSettingsStore(SettingsStore* store) { activeStore = store; }

SettingsStore* ActiveSettingsStore() { return activeStore; }

// Without a store every read is the caller's default and every write is
// dropped, so game code running before start-up (or in a bare test) is safe.

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
  return activeStore ? activeStore->GetInt(key, defaultValue) : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return activeStore ? activeStore->GetFloat(key, defaultValue) : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return activeStore ? activeStore->GetString(key, defaultValue) : std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
  if (activeStore) activeStore->SetInt(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  if (activeStore) activeStore->SetFloat(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  if (activeStore) activeStore->SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) { return activeStore && activeStore->HasKey(key); }

void PlayerPrefs::Save() {
  if (activeStore) activeStore->Save();
}

void PlayerPrefs::DeleteAll() {
  if (activeStore) activeStore->DeleteAll();
}

void PlayerPrefs::SetPosition(std::string_view key, Vector3 value) {
  if (activeStore) activeStore->SetPosition(key, value);
}

Vector3 PlayerPrefs::GetPosition(std::string_view key) {
  return activeStore ? activeStore->GetPosition(key) : Vector3::zero();
}

}  // namespace tp
