// Settings kept in an SQLite file, <data dir>/settings.db.
//
// The file has one table with one row per key:
//   settings(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind = 'int' OR ...), value NOT NULL)
// An int is stored as INTEGER, a float as REAL (the float32 widened to double,
// so it reads back bit for bit), a string as TEXT. NaN, which SQLite turns
// into NULL when bound as REAL, is stored as the TEXT 'nan'.
// PRAGMA user_version holds kSchemaVersion. Journal mode is WAL with
// synchronous=FULL, so a committed Save is on disk when it returns, power loss
// included (WAL with synchronous=NORMAL would only survive a process crash).
//
// All rows are read into memory when the store opens; after that reads and
// writes touch memory only, and only Save() runs SQL.
// - Save() writes every change since the last successful Save in one
//   transaction. Changes not yet saved are lost if the process dies.
// - DeleteAll() empties the store for every later read at once; the rows leave
//   the file at the next Save, in the same transaction as the writes made
//   after it. A crash before that Save brings the old values back.
// - If a Save fails (disk full, I/O error) the changes stay pending and the
//   next Save retries them; one error line is logged until a Save succeeds.
// - The destructor saves.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/settings/MemorySettingsStore.h"
#include "platform/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tp {

// Opens the settings store of dataDir, creating the folder if needed.
// Never throws and never returns null.
// - A settings file that SQLite cannot open, that is not a database, fails its
//   integrity check or has a layout this game does not know is renamed to
//   settings.db.corrupt-<YYYYMMDDTHHMMSS> (local time; "-1", "-2"... added if
//   that name is taken), together with its -wal/-shm/-journal files; one
//   warning line says why and where it went; the store starts empty.
// - A folder that cannot be created or written, or a file that is sound but
//   cannot be used now (locked, read-only, I/O error), gives one error line
//   and an empty MemorySettingsStore: the game runs but keeps nothing, and the
//   file is left as it was.
std::unique_ptr<SettingsStore> OpenStore(const std::filesystem::path& dataDir);

// $XDG_DATA_HOME/tumblepaw (when set to an absolute path), else
// $HOME/.local/share/tumblepaw, else ./tumblepaw-data.
std::filesystem::path DefaultDataDir();

class SqliteSettingsStore final : public SettingsStore {
 public:
  static constexpr int kSchemaVersion = 1;
  static constexpr std::string_view kFileName = "settings.db";

  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;
  ~SqliteSettingsStore() override;

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) override;
  void Save() override;
  void DeleteAll() override;
  nlohmann::json Dump() override { return cache_.Dump(); }

  // Save() that tells whether the changes reached the file (true also when
  // there was nothing to write).
  bool TrySave();

  const std::filesystem::path& File() const { return file_; }

 private:
  friend std::unique_ptr<SettingsStore> OpenStore(const std::filesystem::path& dataDir);

  struct CloseConnection {
    void operator()(sqlite3* db) const;
  };
  struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Connection = std::unique_ptr<sqlite3, CloseConnection>;
  using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

  // Why a file could not be opened: badFile means the file itself is
  // unreadable or foreign (move it aside); otherwise it cannot be used now.
  struct OpenFailure {
    bool badFile = false;
    std::string reason;
  };
  static std::unique_ptr<SqliteSettingsStore> OpenFile(const std::filesystem::path& file, OpenFailure& failure);

  SqliteSettingsStore() = default;
  bool Run(sqlite3_stmt* statement, std::string& error);

  std::filesystem::path file_;
  Connection db_;  // declared before the statements: they are finalized first
  Statement begin_, commit_, rollback_, upsert_, wipe_;
  MemorySettingsStore cache_;
  bool saveFailing_ = false;
};

}  // namespace tp
