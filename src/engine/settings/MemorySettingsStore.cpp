/*
 * Keeps typed settings in a hash map, along with a journal of unsaved entries, a revision number
 * and a content hash. The setters all go through Put, which updates these together; Load does the
 * same but leaves the journal alone. contentHash_ is the wrapping sum of the hashes of the
 * entries, so a change takes the old hash out and adds the new one without visiting other keys.
 */
#include "engine/settings/MemorySettingsStore.h"

#include <atomic>
#include <map>

#include "platform/BitCast.h"

namespace tp {
namespace {

bool SameValue(const MemorySettingsStore::Value& stored, int32_t value) {
  const auto* held = std::get_if<int32_t>(&stored);
  return held && *held == value;
}

// By bits, a NaN matches the same NaN, so writing it again is no change; with == it would be
// journalled each time.
bool SameValue(const MemorySettingsStore::Value& stored, float value) {
  const auto* held = std::get_if<float>(&stored);
  return held && BitCast<uint32_t>(*held) == BitCast<uint32_t>(value);
}

bool SameValue(const MemorySettingsStore::Value& stored, std::string_view value) {
  const auto* held = std::get_if<std::string>(&stored);
  return held && *held == value;
}

uint64_t EntryHashOf(std::string_view key, const MemorySettingsStore::Value& value) {
  return std::visit([&](const auto& v) { return SettingsStore::EntryHash(key, v); }, value);
}

}  // namespace

int32_t MemorySettingsStore::GetInt(std::string_view key, int32_t defaultValue) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  // A key held as another kind reads as missing: after SetFloat("x", 1), GetInt("x", 7) gives 7.
  const auto* value = std::get_if<int32_t>(&it->second.value);
  return value ? *value : defaultValue;
}

float MemorySettingsStore::GetFloat(std::string_view key, float defaultValue) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  const auto* value = std::get_if<float>(&it->second.value);
  return value ? *value : defaultValue;
}

std::string MemorySettingsStore::GetString(std::string_view key, std::string_view defaultValue) {
  const auto it = entries_.find(key);
  if (it != entries_.end()) {
    if (const auto* value = std::get_if<std::string>(&it->second.value)) return *value;
  }
  return std::string(defaultValue);
}

uint64_t MemorySettingsStore::NextRevision() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

template <class T>
void MemorySettingsStore::Put(std::string_view key, T&& value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    // The placeholder value was never added to contentHash_, so nothing is subtracted for a new
    // key.
    it = entries_.emplace(std::string(key), Entry{}).first;
  } else if (SameValue(it->second.value, value)) {
    return;
  } else {
    // Must run before the value is overwritten, while the old hash can still be computed.
    // Replacing B by C turns A + B into A + C.
    contentHash_ -= EntryHashOf(it->first, it->second.value);
  }
  revision_ = NextRevision();
  if constexpr (std::is_convertible_v<T, std::string_view>) {
    if (auto* held = std::get_if<std::string>(&it->second.value)) {
      held->assign(value);
    } else {
      it->second.value.template emplace<std::string>(value);
    }
  } else {
    it->second.value = value;
  }
  contentHash_ += EntryHashOf(it->first, it->second.value);
  // An entry is listed once however often it is written; the list points at the entry, so a save
  // sees the latest value.
  if (!it->second.pending) {
    it->second.pending = true;
    pending_.push_back(&*it);
  }
}

void MemorySettingsStore::SetInt(std::string_view key, int32_t value) { Put(key, value); }

void MemorySettingsStore::SetFloat(std::string_view key, float value) { Put(key, value); }

void MemorySettingsStore::SetString(std::string_view key, std::string_view value) { Put(key, value); }

bool MemorySettingsStore::HasKey(std::string_view key) { return entries_.find(key) != entries_.end(); }

void MemorySettingsStore::Save() { MarkSaved(); }

void MemorySettingsStore::DeleteAll() {
  // The list points into entries_, so it is emptied before those nodes are freed.
  pending_.clear();
  entries_.clear();
  wipePending_ = true;
  revision_ = NextRevision();
  contentHash_ = 0;
}

// Leaves pending_ and an existing entry's flag alone, which lets SqliteSettingsStore::TrySave call
// it from inside ForEachPending.
void MemorySettingsStore::Load(std::string_view key, Value value) {
  revision_ = NextRevision();
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    it = entries_.emplace(std::string(key), Entry{std::move(value), false}).first;
  } else {
    contentHash_ -= EntryHashOf(it->first, it->second.value);
    it->second.value = std::move(value);
  }
  contentHash_ += EntryHashOf(it->first, it->second.value);
}

void MemorySettingsStore::MarkSaved() {
  // The flags must be cleared along with the list: Put would not list an entry again while its
  // flag is still set.
  for (Map::value_type* entry : pending_) entry->second.pending = false;
  pending_.clear();
  wipePending_ = false;
}

nlohmann::json MemorySettingsStore::Dump() {
  // Borrows keys and values from entries_ instead of copying them, which holds because nothing
  // here changes the map.
  std::map<std::string_view, const Value*> sorted;
  for (const auto& [key, entry] : entries_) sorted.emplace(key, &entry.value);
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : sorted) {
    nlohmann::json& j = out[std::string(key)];
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          j["kind"] = std::is_same_v<T, int32_t> ? "int" : std::is_same_v<T, float> ? "float" : "string";
          j["value"] = v;
        },
        *value);
  }
  return out;
}

}  // namespace tp
