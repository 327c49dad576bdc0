/*
 * Fingerprints a store's contents, keeps positions as encoded strings and gives game code static
 * calls that reach the active store. Each entry is hashed by itself over key, kind and value, and
 * ContentHash adds these hashes, so the order of entries has no effect. Position calls go through
 * SetString and GetString, so a position is an ordinary string entry. The static calls look the
 * store up in the current engine context every time, so a switch of store or context takes effect
 * at the next call.
 */
#include "platform/SettingsStore.h"

#include "engine/EngineContext.h"
#include "platform/PositionCodec.h"

namespace tp {

namespace {

// FNV-1a, 64 bits, over the key, a byte for the kind and the value's bytes
// (a string's length first, so that key and value cannot trade bytes).
struct EntryHasher {
  // Running state carried from one Bytes call to the next, so the order in which fields are fed is
  // part of the hash.
  uint64_t value = 1469598103934665603ull;
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
  }
  // The kind byte separates values with equal bytes: int 0 and float 0.0f are both four zero
  // bytes, but 'i' and 'f' make their hashes differ.
  void Key(std::string_view key, char kind) {
    const uint64_t size = key.size();
    Bytes(&size, sizeof size);
    Bytes(key.data(), key.size());
    Bytes(&kind, 1);
  }
};

}  // namespace

uint64_t SettingsStore::EntryHash(std::string_view key, int32_t value) {
  EntryHasher h;
  h.Key(key, 'i');
  h.Bytes(&value, sizeof value);
  return h.value;
}

uint64_t SettingsStore::EntryHash(std::string_view key, float value) {
  EntryHasher h;
  h.Key(key, 'f');
  h.Bytes(&value, sizeof value);
  return h.value;
}

uint64_t SettingsStore::EntryHash(std::string_view key, std::string_view value) {
  EntryHasher h;
  h.Key(key, 's');
  const uint64_t size = value.size();
  h.Bytes(&size, sizeof size);
  h.Bytes(value.data(), value.size());
  return h.value;
}

// The sum wraps modulo 2^64 and is 0 for an empty store. When one entry changes, subtracting its
// old hash and adding its new one gives the same result as a full recount.
uint64_t SettingsStore::ContentHash() {
  uint64_t sum = 0;
  // Held in a named variable because items() refers to the json it is called on, which must
  // outlive the loop.
  const nlohmann::json dump = Dump();
  for (const auto& [key, entry] : dump.items()) {
    const std::string& kind = entry.at("kind").get_ref<const std::string&>();
    const nlohmann::json& value = entry.at("value");
    // A kind other than these two is read as a string, and get_ref throws if the value is not one.
    if (kind == "int")
      sum += EntryHash(key, value.get<int32_t>());
    else if (kind == "float")
      sum += EntryHash(key, value.get<float>());
    else
      sum += EntryHash(key, value.get_ref<const std::string&>());
  }
  return sum;
}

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
