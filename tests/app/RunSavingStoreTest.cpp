// A run that ends on an exception it did not handle still saves the store
// and ends with one line, as an orderly exit does. The file is read through
// a connection of its own while the run's store is still open, so only what
// RunSavingStore saved can be there (the store's destructor saves too).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/App.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "support/TempDir.h"

namespace tp {
namespace {

// The int stored under `key` in the data folder's file, as another process
// would read it now; nullopt when there is none.
std::optional<int> StoredInt(const test::TempDir& dir, const char* key) {
  sqlite3* db = nullptr;
  const std::string file = (dir.Path() / "settings.db").string();
  std::optional<int> value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?", -1, &s, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
      if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return value;
}

TEST(RunSavingStore, WhateverEndsTheRunTheStoreIsSavedAndTheStatusSaysHow) {
  struct Case {
    const char* name;
    std::function<void()> end;  // after the run wrote its value
    int status;
    std::string says;  // the whole of what the run printed
  } cases[] = {
      {"returns 1", [] {}, 1, ""},
      {"a json type error", [] { (void)nlohmann::json("\xff\xfe").dump(); }, kInternalErrorStatus,
       "tumblepaw: internal error: [json.exception.type_error.316] invalid UTF-8 byte at index 0: 0xFF\n"},
      {"out of range", [] { (void)std::stoi("99999999999999999999"); }, kInternalErrorStatus,
       "tumblepaw: internal error: stoi\n"},
      // A what() with a line break and a byte that is not UTF-8 stays on its one line.
      {"a runtime error", [] { throw std::runtime_error("bad\nline \x80"); }, kInternalErrorStatus,
       "tumblepaw: internal error: bad\\nline \\x80\n"},
      {"not a std::exception", [] { throw 42; }, kInternalErrorStatus,
       "tumblepaw: internal error: an exception that is not a std::exception\n"},
  };
  for (const Case& c : cases) {
    test::TempDir dir("tp-run-saving");
    std::unique_ptr<SettingsStore> store;
    std::ostringstream err;
    const int status = RunSavingStore(
        [&] {
          store = OpenStore(dir.Path());
          store->SetInt("ValueMaxLevel", 9);
          c.end();
          return 1;
        },
        store, err);
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(err.str(), c.says) << c.name;
    ASSERT_NE(store, nullptr) << c.name;
    EXPECT_EQ(StoredInt(dir, "ValueMaxLevel"), std::optional<int>(9)) << c.name << ": the value did not reach the file";
  }
}

TEST(RunSavingStore, ARunThatThrowsBeforeTheStoreIsOpenIsStillOneLine) {
  std::unique_ptr<SettingsStore> store;
  std::ostringstream err;
  const int status = RunSavingStore([]() -> int { throw std::logic_error("early"); }, store, err);
  EXPECT_EQ(status, kInternalErrorStatus);
  EXPECT_EQ(err.str(), "tumblepaw: internal error: early\n");
}

}  // namespace
}  // namespace tp
