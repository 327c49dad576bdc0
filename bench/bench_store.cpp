// Settings store costs: a cached read, a write, and a 20-key save next to the
// same 20-row transaction done with bare SQLite on the same kind of file, so
// the store's own overhead on a save can be read off one run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

void BM_StoreSave20Keys(benchmark::State& state) {
  TempDir dir;
  const auto keys = Keys(kSavedKeys);
  auto store = OpenFilled(dir.Path(), keys);
  int32_t value = 0;
  for (auto _ : state) {
    for (const std::string& key : keys) store->SetInt(key, ++value);
    store->Save();
  }
}
BENCHMARK(BM_StoreSave20Keys)->Unit(benchmark::kMicrosecond);

// The same file layout, pragmas and upsert as the store, with nothing around it.
void BM_BareSqliteTransaction20Rows(benchmark::State& state) {
  TempDir dir;
  const auto keys = Keys(kSavedKeys);
  const fs::path file = dir.Path() / "settings.db";
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("open failed");
  sqlite3_exec(db,
               "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL,"
               " kind TEXT NOT NULL CHECK(kind = 'int' OR kind = 'float' OR kind = 'string'), value NOT NULL);"
               "PRAGMA user_version = 1; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
  sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                     -1, &upsert, nullptr);
  auto run = [&](sqlite3_stmt* s) {
    if (sqlite3_step(s) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_reset(s);
  };
  int32_t value = 0;
  auto writeAll = [&] {
    run(begin);
    for (const std::string& key : keys) {
      sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_text(upsert, 2, "int", 3, SQLITE_STATIC);
      sqlite3_bind_int(upsert, 3, ++value);
      run(upsert);
    }
    run(commit);
  };
  writeAll();  // the store's file also starts with its keys in it
  for (auto _ : state) writeAll();
  sqlite3_finalize(begin);
  sqlite3_finalize(commit);
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteTransaction20Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
