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
// - Save() writes the keys changed since the last successful Save, and only
//   those, in one transaction. Changes not yet saved are lost if the process
//   dies.
// - Two games may run on one data folder. Each save merges into the file: a
//   key this run did not change keeps what the other game wrote, a key both
//   changed holds the last save's value, except the keys of
//   KeysThatOnlyGrow(), which keep the larger of the stored and the saved int
//   (the memory copy is raised to it too).
// - DeleteAll() empties the store for every later read at once; the rows leave
//   the file at the next Save, in the same transaction as the writes made
//   after it. A crash before that Save brings the old values back.
// - Save() waits at most kFrameSaveWaitMs for another process's write lock so
//   that a frame is never held up for long. If a Save fails (locked, disk
//   full, I/O error) the changes stay pending and the next Save retries them;
//   one error line is logged until a Save succeeds.
// - The destructor saves, waiting up to kExitSaveWaitMs for a lock; if that
//   fails too, one error line names what is lost.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/settings/MemorySettingsStore.h"
#include "platform/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tp {

// Opens the settings store of dataDir, creating the folder if needed.
// Never throws and never returns null. Safe against another game opening the
// same folder at the same moment (the table is created in one transaction,
// under SQLite's busy wait). What the game gets:
// - A SqliteSettingsStore when the file (new or from any earlier version of
//   this schema) can be read and written.
// - A file SQLite reports as damaged (not a database, corrupt pages, a failed
//   integrity check) is renamed to settings.db.corrupt-<YYYYMMDDTHHMMSS> (local
//   time; "-1", "-2"... added if that name is taken), together with its
//   -wal/-shm/-journal files; one warning line says why and where it went;
//   the store starts empty.
// - A sound file that cannot be written now (read-only folder or mount, file
//   locked by another process, disk full, read-only file) is read into a
//   MemorySettingsStore: the game plays on with its progress, and one warning
//   line says that saving is off and why. The file is left as it was.
// - A file the game may not read (no permission, a folder in its place), one
//   of a newer schema version or one that is not this game's settings is left
//   as it is: one error line, and an empty MemorySettingsStore (saving off).
// - A folder that cannot be created or written, with no settings file in it,
//   gives one error line and an empty MemorySettingsStore.
std::unique_ptr<SettingsStore> OpenStore(const std::filesystem::path& dataDir);

// $XDG_DATA_HOME/tumblepaw (when set to an absolute path), else
// $HOME/.local/share/tumblepaw, else ./tumblepaw-data.
std::filesystem::path DefaultDataDir();

class SqliteSettingsStore final : public SettingsStore {
 public:
  static constexpr int kSchemaVersion = 1;
  static constexpr std::string_view kFileName = "settings.db";
  // How long a save waits for another process's write lock: a save during
  // play gives up soon and the next save retries; the exit's save is the last
  // chance, so it waits longer.
  static constexpr int kFrameSaveWaitMs = 100;
  static constexpr int kExitSaveWaitMs = 2000;
  enum class SaveWait { Frame, Exit };

  // Int keys whose stored value a save never lowers: the highest level
  // reached. Totals that the game spends (diamonds, snails) are not among
  // them, nor flags the game only ever sets to 1 (a merge changes nothing).
  static std::span<const std::string_view> KeysThatOnlyGrow();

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
  uint64_t DumpRevision() const override { return cache_.DumpRevision(); }
  uint64_t ContentHash() override { return cache_.ContentHash(); }

  // Save() that tells whether the changes reached the file (true also when
  // there was nothing to write).
  bool TrySave(SaveWait wait = SaveWait::Frame);

  const std::filesystem::path& File() const { return file_; }
  // Saves that wrote to the file so far: a copy of the file kept elsewhere
  // (the page's IndexedDB) is brought up to date when this moves.
  uint64_t Commits() const { return commits_; }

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

  // Why a file could not be opened.
  struct OpenFailure {
    enum class Kind {
      Damaged,  // SQLite reports it damaged: move it aside
      NotOurs,  // newer schema or another layout: leave it, do not read it
      Other,    // cannot be opened, read or written now: leave it
    };
    Kind kind = Kind::Other;
    std::string reason;
  };
  // ReadSnapshot reads a file whose -wal and -shm cannot be made (a read-only
  // folder) and that has no -wal: SQLite then takes the file as it is, with
  // no locks.
  enum class Access { ReadWrite, ReadOnly, ReadSnapshot };
  static std::unique_ptr<SqliteSettingsStore> OpenFile(const std::filesystem::path& file, Access access,
                                                       OpenFailure& failure);
  // The values read, as a store of their own; this one is left empty.
  std::unique_ptr<MemorySettingsStore> TakeValues();

  SqliteSettingsStore() = default;
  bool Run(sqlite3_stmt* statement, std::string& error);

  std::filesystem::path file_;
  Connection db_;  // declared before the statements: they are finalized first
  Statement begin_, commit_, rollback_, upsert_, upsertLarger_, wipe_;
  uint64_t commits_ = 0;
  MemorySettingsStore cache_;
  bool saveFailing_ = false;
};

}  // namespace tp
