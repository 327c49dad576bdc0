// Settings kept in memory only, for as long as this object lives.
//
// The game runs on it when the data folder cannot be written, and tests use
// it. SqliteSettingsStore uses one as its cache: besides the values, this
// class keeps a journal of what changed since the last MarkSaved() (the keys
// written, and whether DeleteAll() was called), which is what a persistent
// store has to write. Save() here keeps nothing; it only clears the journal.
//
// Reads are a hash lookup on the string_view key with no allocation.
// Writing the same kind and value a key already holds changes nothing and is
// not journalled (floats compare by bit pattern, so -0 replaces +0).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/SettingsStore.h"

namespace tp {

class MemorySettingsStore final : public SettingsStore {
 public:
  // The alternative held is the key's kind.
  using Value = std::variant<int32_t, float, std::string>;

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) override;
  void Save() override;
  void DeleteAll() override;
  nlohmann::json Dump() override;
  uint64_t DumpRevision() const override { return revision_; }
  // Kept up to date by every change.
  uint64_t ContentHash() override { return contentHash_; }

  // Puts a value that is already saved elsewhere: not journalled.
  void Load(std::string_view key, Value value);

  // The change journal since the last MarkSaved().
  bool HasPendingChanges() const { return wipePending_ || !pending_.empty(); }
  // True when DeleteAll() was called: the saved copy must be emptied before
  // the pending keys are written.
  bool WipePending() const { return wipePending_; }
  // Calls fn(std::string_view key, const Value& value) for each key written
  // since the last MarkSaved(), with its current value, in first-write order.
  template <class Fn>
  void ForEachPending(Fn&& fn) const {
    for (const Map::value_type* entry : pending_) fn(std::string_view(entry->first), entry->second.value);
  }
  void MarkSaved();

 private:
  struct Entry {
    Value value;
    bool pending = false;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  template <class T>
  void Put(std::string_view key, T&& value);

  Map entries_;
  // Node pointers stay valid across rehashing; entries are only ever removed
  // all at once by DeleteAll(), which clears this list too.
  std::vector<Map::value_type*> pending_;
  bool wipePending_ = false;
  // Drawn from one sequence for every store of the process, so that no two
  // contents ever share a number (a store assigned over another included).
  static uint64_t NextRevision();
  uint64_t revision_ = NextRevision();
  uint64_t contentHash_ = 0;
};

}  // namespace tp
