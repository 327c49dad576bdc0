// The persistent key-value store the game keeps its progress in.
//
// Values are int32, float or string by key. Kinds are kept apart: reading a
// key with another kind than the one stored returns the caller's default.
// A write is visible to every later read at once; Save() makes every write so
// far durable (one transaction, durable when it returns). Keys are
// case-sensitive. DeleteAll() empties the store for every later read at once;
// how the wipe reaches disk is up to the implementation (see its header).
// Stores are used from the game thread only.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace tp {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) = 0;
  virtual void Save() = 0;
  virtual void DeleteAll() = 0;
  // Every stored key, sorted: {"Key": {"kind": "int", "value": 3}, ...}. For tools and tests.
  virtual nlohmann::json Dump() = 0;
  // Moves on with every change to what Dump() returns, so a caller can keep
  // a dump until it moves; 0 from a store that does not count (dump again).
  virtual uint64_t DumpRevision() const { return 0; }
  // A hash of every key with its kind and value, in no order: the sum of
  // each entry's EntryHash, so a store can keep it up to date as it goes.
  // Equal contents give equal hashes whichever store holds them. The
  // default works it out from Dump().
  virtual uint64_t ContentHash();
  static uint64_t EntryHash(std::string_view key, int32_t value);
  static uint64_t EntryHash(std::string_view key, float value);
  static uint64_t EntryHash(std::string_view key, std::string_view value);

  // A three-float position kept as a string (see PositionCodec.h).
  void SetPosition(std::string_view key, Vector3 value);
  Vector3 GetPosition(std::string_view key);
};

// The store the current world uses (kept in its engine context); set by the
// engine at start-up.
// Game code goes through PlayerPrefs below. The pointer is not owned: set it
// back to nullptr (or to another store) before the store is destroyed.
void SetActiveSettingsStore(SettingsStore* store);
SettingsStore* ActiveSettingsStore();

// Static facade in the shape the game's components call it. With no active
// store, reads return the caller's default and writes are dropped.
struct PlayerPrefs {
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void Save();
  static void DeleteAll();
  static void SetPosition(std::string_view key, Vector3 value);
  static Vector3 GetPosition(std::string_view key);
};

}  // namespace tp
