#include "engine/settings/SqliteSettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/Log.h"

namespace tp {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kKindInt = "int";
constexpr std::string_view kKindFloat = "float";
constexpr std::string_view kKindString = "string";
constexpr std::string_view kNanText = "nan";

constexpr const char* kCreateSchemaSql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE settings("
    "  key TEXT PRIMARY KEY NOT NULL,"
    // Spelled with OR, not IN (...): SQLite checks an IN list through a
    // temporary b-tree, built and freed for every row written.
    "  kind TEXT NOT NULL CHECK(kind = 'int' OR kind = 'float' OR kind = 'string'),"
    "  value NOT NULL);"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(SqliteSettingsStore::kSchemaVersion == 1, "kCreateSchemaSql writes version 1");

constexpr const char* kUpsertSql =
    "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Codes that say the file itself is unreadable or not ours, as opposed to
// "cannot be used right now" (busy, read-only, I/O, memory).
bool IsBadFileCode(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_CANTOPEN:
      return true;
    default:
      return false;
  }
}

std::string Describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (code " + std::to_string(rc) + ")";
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (!text) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

// The value of a row, or nullopt when kind and stored type do not fit (a
// hand-edited file); such rows are skipped, never rewritten.
std::optional<MemorySettingsStore::Value> RowValue(std::string_view kind, sqlite3_stmt* row, int column) {
  const int type = sqlite3_column_type(row, column);
  if (kind == kKindInt) {
    if (type != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 value = sqlite3_column_int64(row, column);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<int32_t>(value);
  }
  if (kind == kKindFloat) {
    if (type == SQLITE_TEXT && ColumnText(row, column) == kNanText) {
      return std::numeric_limits<float>::quiet_NaN();
    }
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return std::nullopt;
    const double value = sqlite3_column_double(row, column);
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
  }
  if (kind == kKindString) {
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) return std::nullopt;
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
    return std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(row, column)));
  }
  return std::nullopt;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

constexpr std::string_view kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

bool AnyExists(const fs::path& file) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(file, ec))) return true;
  for (std::string_view suffix : kCompanionSuffixes) {
    if (fs::exists(fs::symlink_status(WithSuffix(file, suffix), ec))) return true;
  }
  return false;
}

// Renames file (and the journal files SQLite keeps beside it, which belong to
// it and must not be replayed into a fresh file) to an unused corrupt-<time>
// name. Returns the new name of the file, or nullopt with `error` set.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) {
    error = "there is no file to move aside";
    return std::nullopt;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &local);
  const fs::path base = WithSuffix(file, std::string(".corrupt-") + stamp);
  fs::path aside = base;
  for (int n = 1; AnyExists(aside); ++n) {
    if (n > 9999) {
      error = "no free name beside it";
      return std::nullopt;
    }
    aside = WithSuffix(base, "-" + std::to_string(n));
  }
  fs::rename(file, aside, ec);
  if (ec) {
    error = "cannot rename it: " + ec.message();
    return std::nullopt;
  }
  for (std::string_view suffix : kCompanionSuffixes) {
    const fs::path companion = WithSuffix(file, suffix);
    if (!fs::exists(fs::symlink_status(companion, ec))) continue;
    fs::rename(companion, WithSuffix(aside, suffix), ec);
    if (ec) {
      error = "moved it to '" + aside.string() + "' but cannot rename '" + companion.string() + "': " + ec.message();
      return std::nullopt;
    }
  }
  return aside;
}

// Creating and removing a file is the only sure test: permission bits say
// nothing for root, nor for a read-only mount.
std::optional<std::string> WhyNotWritable(const fs::path& dir) {
  const fs::path probe = dir / (".settings-probe-" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::error_code(errno, std::generic_category()).message();
  ::close(fd);
  ::unlink(probe.c_str());
  return std::nullopt;
}

}  // namespace

void SqliteSettingsStore::CloseConnection::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SqliteSettingsStore::FinalizeStatement::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::OpenFile(const fs::path& file, OpenFailure& failure) {
  std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore());
  store->file_ = file;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  store->db_.reset(raw);
  sqlite3* db = raw;
  auto fail = [&](int code, std::string reason) {
    failure.badFile = IsBadFileCode(code);
    failure.reason = std::move(reason);
    return nullptr;
  };
  if (rc != SQLITE_OK) return fail(rc, Describe(db, rc));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);
  // Until the file has passed every check, closing must not write into it
  // (a WAL checkpoint would), so that a bad file is moved aside as found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  auto prepare = [&](const char* sql, Statement& out) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    out.reset(statement);
    return code;
  };

  // The first read of the file: "not a database" shows up here.
  {
    Statement check;
    rc = prepare("PRAGMA integrity_check", check);
    if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return fail(rc, Describe(db, rc));
    const std::string_view verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") {
      failure.badFile = true;
      // SQLite's report spans lines; the log gets it on one.
      std::string report(verdict.substr(0, 300));
      std::replace(report.begin(), report.end(), '\n', ' ');
      failure.reason = "integrity check failed: " + report;
      return nullptr;
    }
  }

  int version = 0;
  int objects = 0;
  {
    Statement query;
    rc = prepare(
        "SELECT (SELECT user_version FROM pragma_user_version),"
        "       (SELECT count(*) FROM sqlite_schema)",
        query);
    if (rc == SQLITE_OK) rc = sqlite3_step(query.get());
    if (rc != SQLITE_ROW) return fail(rc, Describe(db, rc));
    version = sqlite3_column_int(query.get(), 0);
    objects = sqlite3_column_int(query.get(), 1);
  }
  if (version == 0 && objects == 0) {
    char* message = nullptr;
    rc = sqlite3_exec(db, kCreateSchemaSql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
      std::string reason = std::string("cannot create the table: ") + (message ? message : sqlite3_errstr(rc));
      sqlite3_free(message);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      failure.badFile = false;
      failure.reason = std::move(reason);
      return nullptr;
    }
  } else if (version != kSchemaVersion) {
    failure.badFile = true;
    failure.reason =
        "schema version " + std::to_string(version) + ", this game reads version " + std::to_string(kSchemaVersion);
    return nullptr;
  }

  Statement select;
  const std::pair<const char*, Statement*> statements[] = {
      {"SELECT key, kind, value FROM settings", &select},
      {"BEGIN IMMEDIATE", &store->begin_},
      {"COMMIT", &store->commit_},
      {"ROLLBACK", &store->rollback_},
      {kUpsertSql, &store->upsert_},
      {"DELETE FROM settings", &store->wipe_},
  };
  for (const auto& [sql, statement] : statements) {
    rc = prepare(sql, *statement);
    if (rc != SQLITE_OK) {
      // A plain SQL error here means the table is not the one we write.
      failure.badFile = (rc & 0xFF) == SQLITE_ERROR || IsBadFileCode(rc);
      failure.reason = "unexpected table layout: " + Describe(db, rc);
      return nullptr;
    }
  }

  int skipped = 0;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    if (sqlite3_column_type(select.get(), 0) != SQLITE_TEXT) {
      ++skipped;
      continue;
    }
    std::optional<MemorySettingsStore::Value> value = RowValue(ColumnText(select.get(), 1), select.get(), 2);
    if (!value) {
      ++skipped;
      continue;
    }
    store->cache_.Load(ColumnText(select.get(), 0), std::move(*value));
  }
  if (rc != SQLITE_DONE) return fail(rc, Describe(db, rc));
  select.reset();

  // Only now that the file is known to be ours is it switched to WAL, which
  // writes its header.
  rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, Describe(db, rc));
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  if (skipped > 0) {
    Log().warn(
        "settings file '{}': skipped {} row(s) whose value does not fit their kind; they stay "
        "in the file until the key is written again",
        file.string(), skipped);
  }
  return store;
}

std::unique_ptr<SettingsStore> OpenStore(const fs::path& dataDir) {
  try {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    std::optional<std::string> why;
    if (ec) {
      why = ec.message();
    } else if (!fs::is_directory(dataDir, ec)) {
      why = "it is not a folder";
    } else {
      why = WhyNotWritable(dataDir);
    }
    if (why) {
      Log().error(
          "settings folder '{}' cannot be written ({}); playing on without saving: progress "
          "will be lost when the game closes",
          dataDir.string(), *why);
      return std::make_unique<MemorySettingsStore>();
    }

    const fs::path file = dataDir / SqliteSettingsStore::kFileName;
    SqliteSettingsStore::OpenFailure failure;
    if (auto store = SqliteSettingsStore::OpenFile(file, failure)) return store;
    if (!failure.badFile) {
      Log().error(
          "settings file '{}' cannot be used ({}); it is left as it is and the game runs "
          "without saving",
          file.string(), failure.reason);
      return std::make_unique<MemorySettingsStore>();
    }

    std::string moveError;
    const std::optional<fs::path> aside = MoveAside(file, moveError);
    if (!aside) {
      Log().error(
          "settings file '{}' could not be read ({}) and was not moved aside ({}); it is left "
          "as it is and the game runs without saving",
          file.string(), failure.reason, moveError);
      return std::make_unique<MemorySettingsStore>();
    }
    SqliteSettingsStore::OpenFailure freshFailure;
    if (auto store = SqliteSettingsStore::OpenFile(file, freshFailure)) {
      Log().warn(
          "settings file '{}' could not be read ({}); moved it to '{}' and started with empty "
          "settings",
          file.string(), failure.reason, aside->string());
      return store;
    }
    Log().error(
        "settings file '{}' could not be read ({}) and was moved to '{}', but a new one cannot "
        "be created ({}); the game runs without saving",
        file.string(), failure.reason, aside->string(), freshFailure.reason);
    return std::make_unique<MemorySettingsStore>();
  } catch (const std::exception& e) {
    // Out of memory or a filesystem exception: still let the game run.
    Log().error("settings store in '{}' cannot be opened ({}); the game runs without saving", dataDir.string(),
                e.what());
    return std::make_unique<MemorySettingsStore>();
  }
}

fs::path DefaultDataDir() {
  // Relative XDG paths are invalid by the XDG base directory rules.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "tumblepaw";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / "tumblepaw";
  }
  return fs::path(".") / "tumblepaw-data";
}

SqliteSettingsStore::~SqliteSettingsStore() {
  try {
    TrySave();
  } catch (...) {
    // Nothing can be reported from a destructor; TrySave has logged.
  }
}

int32_t SqliteSettingsStore::GetInt(std::string_view key, int32_t defaultValue) {
  return cache_.GetInt(key, defaultValue);
}

float SqliteSettingsStore::GetFloat(std::string_view key, float defaultValue) {
  return cache_.GetFloat(key, defaultValue);
}

std::string SqliteSettingsStore::GetString(std::string_view key, std::string_view defaultValue) {
  return cache_.GetString(key, defaultValue);
}

void SqliteSettingsStore::SetInt(std::string_view key, int32_t value) { cache_.SetInt(key, value); }

void SqliteSettingsStore::SetFloat(std::string_view key, float value) { cache_.SetFloat(key, value); }

void SqliteSettingsStore::SetString(std::string_view key, std::string_view value) { cache_.SetString(key, value); }

bool SqliteSettingsStore::HasKey(std::string_view key) { return cache_.HasKey(key); }

void SqliteSettingsStore::Save() { TrySave(); }

void SqliteSettingsStore::DeleteAll() { cache_.DeleteAll(); }

bool SqliteSettingsStore::Run(sqlite3_stmt* statement, std::string& error) {
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE && error.empty()) error = Describe(db_.get(), rc);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE;
}

bool SqliteSettingsStore::TrySave() {
  if (!cache_.HasPendingChanges()) return true;
  std::string error;
  bool ok = Run(begin_.get(), error);
  if (ok && cache_.WipePending()) ok = Run(wipe_.get(), error);
  if (ok) {
    sqlite3_stmt* upsert = upsert_.get();
    cache_.ForEachPending([&](std::string_view key, const MemorySettingsStore::Value& value) {
      if (!ok) return;
      // The key and string bytes live in the cache, unchanged until the step is done.
      sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
      if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_text(upsert, 2, kKindInt.data(), static_cast<int>(kKindInt.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 3, *i);
      } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_text(upsert, 2, kKindFloat.data(), static_cast<int>(kKindFloat.size()), SQLITE_STATIC);
        if (std::isnan(*f)) {
          sqlite3_bind_text(upsert, 3, kNanText.data(), static_cast<int>(kNanText.size()), SQLITE_STATIC);
        } else {
          sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
        }
      } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert, 2, kKindString.data(), static_cast<int>(kKindString.size()), SQLITE_STATIC);
        sqlite3_bind_text64(upsert, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
      }
      ok = Run(upsert, error);
    });
  }
  if (ok) ok = Run(commit_.get(), error);
  if (!ok) {
    if (!sqlite3_get_autocommit(db_.get())) {
      std::string ignored;
      Run(rollback_.get(), ignored);
    }
    if (!saveFailing_) {
      Log().error(
          "could not save settings to '{}' ({}); the changes are kept in memory and the next "
          "save tries again",
          file_.string(), error);
    }
    saveFailing_ = true;
    return false;
  }
  cache_.MarkSaved();
  if (saveFailing_) Log().info("settings saved to '{}' again", file_.string());
  saveFailing_ = false;
  return true;
}

}  // namespace tp
