// Settings store costs: a cached read, a write, and a 20-key save paired with
// the same 20-row transaction done with bare SQLite on the same kind of file,
// so the store's own overhead on a save can be read off one run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Paired.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class TempDir : public tp::test::TempDir {
 public:
  TempDir() : tp::test::TempDir("tp-bench-store") {}
};

std::vector<std::string> Keys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back("Level" + std::to_string(i) + "Stars");
  return keys;
}

std::unique_ptr<tp::SettingsStore> OpenFilled(const fs::path& dir, const std::vector<std::string>& keys) {
  auto store = tp::OpenStore(dir);
  if (!dynamic_cast<tp::SqliteSettingsStore*>(store.get())) throw std::runtime_error("no SQLite store");
  for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int32_t>(i));
  store->Save();
  return store;
}

void BM_StoreReadCachedInt(benchmark::State& state) {
  TempDir dir;
  const auto keys = Keys(200);
  auto store = OpenFilled(dir.Path(), keys);
  tp::SettingsStore& prefs = *store;
  const std::string_view key = keys[137];
  for (auto _ : state) benchmark::DoNotOptimize(prefs.GetInt(key, -1));
}
BENCHMARK(BM_StoreReadCachedInt);

void BM_StoreWriteInt(benchmark::State& state) {
  TempDir dir;
  const auto keys = Keys(200);
  auto store = OpenFilled(dir.Path(), keys);
  tp::SettingsStore& prefs = *store;
  const std::string_view key = keys[137];
  int32_t value = 0;
  // Timing stops with the loop: the save in the destructor is not counted.
  for (auto _ : state) prefs.SetInt(key, ++value);
}
BENCHMARK(BM_StoreWriteInt);

constexpr int kSavedKeys = 20;
constexpr int kSaveRounds = 200;

// The same 20 rows written by bare SQLite, as a program of its own would:
// a file next to the store's (same folder, same disk), the store's table and
// pragmas (WAL, synchronous FULL: durable on return), BEGIN IMMEDIATE and
// COMMIT through sqlite3_exec, the rows through one prepared INSERT OR
// REPLACE bound row by row (SQLite's fastest way to write many rows).
class BareSqlite {
 public:
  BareSqlite(const fs::path& file, const std::vector<std::string>& keys) : keys_(keys) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("open failed");
    Exec(
        "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL,"
        " kind TEXT NOT NULL CHECK(kind = 'int' OR kind = 'float' OR kind = 'string'), value NOT NULL);"
        "PRAGMA user_version = 1; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;");
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)", -1, &insert_,
                           nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    Save();  // the store's file also starts with its keys in it
  }
  ~BareSqlite() {
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
  }
  BareSqlite(const BareSqlite&) = delete;
  BareSqlite& operator=(const BareSqlite&) = delete;

  void Save() {
    Exec("BEGIN IMMEDIATE");
    for (const std::string& key : keys_) {
      sqlite3_bind_text(insert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert_, 2, "int", 3, SQLITE_STATIC);
      sqlite3_bind_int(insert_, 3, ++value_);
      if (sqlite3_step(insert_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
      sqlite3_reset(insert_);
    }
    Exec("COMMIT");
  }

 private:
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string text = error ? error : "sqlite3_exec failed";
      sqlite3_free(error);
      throw std::runtime_error(text);
    }
  }
  const std::vector<std::string>& keys_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  int32_t value_ = 0;
};

// Save of 20 changed keys against the bare transaction, paired and timed by
// the wall clock: the fsyncs of the commit are most of a save, and they are
// time the game waits, not CPU time it spends.
void BM_StoreSaveOverSqlite(benchmark::State& state) {
  TempDir dir;
  const auto keys = Keys(kSavedKeys);
  auto store = OpenFilled(dir.Path(), keys);
  BareSqlite bare(dir.Path() / "bare.db", keys);
  int32_t value = 0;
  const tp::bench::PairedTimes t = tp::bench::RunPaired(
      state, tp::bench::Clock::kWall, 1,
      [&] {
        for (const std::string& key : keys) store->SetInt(key, ++value);
        store->Save();
      },
      [&] { bare.Save(); });
  tp::bench::Report(tp::bench::RatioRow("store Save / bare SQLite", "20 keys", t, 0));
}
BENCHMARK(BM_StoreSaveOverSqlite)->Iterations(kSaveRounds)->Unit(benchmark::kMicrosecond);

}  // namespace
