#include "engine/settings/SqliteSettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "platform/Log.h"

namespace tp {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kKindInt = "int";
constexpr std::string_view kKindFloat = "float";
constexpr std::string_view kKindString = "string";
constexpr std::string_view kNanText = "nan";

// Run inside BEGIN IMMEDIATE by the opener that finds the file empty; IF NOT
// EXISTS because another game may have created the table a moment before.
constexpr const char* kCreateSchemaSql =
    "CREATE TABLE IF NOT EXISTS settings("
    "  key TEXT PRIMARY KEY NOT NULL,"
    // Spelled with OR, not IN (...): SQLite checks an IN list through a
    // temporary b-tree, built and freed for every row written.
    "  kind TEXT NOT NULL CHECK(kind = 'int' OR kind = 'float' OR kind = 'string'),"
    "  value NOT NULL);"
    "PRAGMA user_version = 1;";
static_assert(SqliteSettingsStore::kSchemaVersion == 1, "kCreateSchemaSql writes version 1");

// A key that changes kind keeps its single row: kind and value are replaced together, so they
// cannot disagree.
constexpr const char* kUpsertSql =
    "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// The same for a key that only grows, bound with an int: a larger int another
// game stored stays, and the value kept comes back so the cache can follow.
constexpr const char* kUpsertLargerSql =
    "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = "
    "  CASE WHEN settings.kind = 'int' AND typeof(settings.value) = 'integer'"
    "        AND settings.value > excluded.value AND settings.value <= 2147483647"
    "       THEN settings.value ELSE excluded.value END "
    "RETURNING value";

constexpr std::string_view kKeysThatOnlyGrow[] = {"ValueMaxLevel"};

// Only what SQLite itself calls damage: a file that merely cannot be opened
// (no permission, a folder, a read-only mount) is sound and must stay put.
bool IsDamageCode(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return true;
    default:
      return false;
  }
}

std::string Describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  text += " (code " + std::to_string(rc);
  // "unable to open database file" or "disk I/O error" say nothing of why
  // (no permission, disk full); the system's error does.
  if (db && ((rc & 0xFF) == SQLITE_CANTOPEN || (rc & 0xFF) == SQLITE_IOERR)) {
    if (const int err = sqlite3_system_errno(db); err != 0) {
      text += ", " + std::error_code(err, std::generic_category()).message();
    }
  }
  return text + ")";
}

// A file: URI for path; every byte but the unreserved ones and '/' is
// percent-encoded, so that no '?', '#' or '%' in a folder name reads as a
// URI parameter.
std::string FileUri(const fs::path& path) {
  const std::string absolute = fs::absolute(path).string();
  std::string uri = "file:";
  for (const unsigned char c : absolute) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri;
}

// Paths and keys come from the command line and from scripts: quoted so that
// no byte of theirs can start a log line of its own.
std::string Quoted(const fs::path& path) { return LogQuote(path.string(), 4096); }

// The view points into memory owned by the statement and ends with the next step, reset or
// finalize. The text is fetched before its length, so that the byte count is that of the UTF-8
// form.
std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (!text) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

// The value of a row, or nullopt when kind and stored type do not fit (a
// hand-edited file); such rows are skipped, never rewritten.
std::optional<MemorySettingsStore::Value> RowValue(std::string_view kind, sqlite3_stmt* row, int column) {
  // The type is read before any value, because a converting column read leaves the reported type
  // undefined.
  const int type = sqlite3_column_type(row, column);
  if (kind == kKindInt) {
    if (type != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 value = sqlite3_column_int64(row, column);
    // 2147483647 is accepted and 2147483648 is not; a plain cast would turn it into another
    // number.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<int32_t>(value);
  }
  if (kind == kKindFloat) {
    if (type == SQLITE_TEXT && ColumnText(row, column) == kNanText) {
      return std::numeric_limits<float>::quiet_NaN();
    }
    // The value column has no declared type, so SQLite keeps what was put in: a whole number typed
    // by hand arrives as INTEGER and is still a usable float.
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return std::nullopt;
    const double value = sqlite3_column_double(row, column);
    // A finite 1e39 is beyond the float range (about 3.4e38) and is refused, since casting it is
    // undefined. Infinity passes this test and stays infinity.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
  }
  if (kind == kKindString) {
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) return std::nullopt;
    // SQLite gives a null pointer for an empty blob, hence the fallback. The explicit length keeps
    // zero bytes inside the string.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
    return std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(row, column)));
  }
  return std::nullopt;
}

// Appends to the file name itself, where operator/ would add a path component: "settings.db"
// becomes "settings.db-wal".
fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

constexpr std::string_view kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// symlink_status does not follow links, so a dangling link also counts as a taken name.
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
  // The process id keeps two running games from using the same probe. A probe left by a killed
  // process is simply truncated and removed.
  const fs::path probe = dir / (".settings-probe-" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::error_code(errno, std::generic_category()).message();
  ::close(fd);
  ::unlink(probe.c_str());
  return std::nullopt;
}

}  // namespace

// Runs after the statements are finalized, because members are destroyed in reverse order of
// declaration.
void SqliteSettingsStore::CloseConnection::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SqliteSettingsStore::FinalizeStatement::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::span<const std::string_view> SqliteSettingsStore::KeysThatOnlyGrow() { return kKeysThatOnlyGrow; }

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::OpenFile(const fs::path& file, Access access,
                                                                   OpenFailure& failure) {
  const bool writing = access == Access::ReadWrite;
  std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore());
  store->file_ = file;
  sqlite3* raw = nullptr;
  std::error_code ec;
  const bool walExisted = fs::exists(fs::symlink_status(WithSuffix(file, "-wal"), ec));
  int rc = access == Access::ReadSnapshot
               ? sqlite3_open_v2((FileUri(file) + "?immutable=1").c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 nullptr)
               : sqlite3_open_v2(file.c_str(), &raw,
                                 writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY, nullptr);
  store->db_.reset(raw);
  sqlite3* db = raw;
  using Kind = OpenFailure::Kind;
  auto failWith = [&](Kind kind, std::string reason) {
    failure.kind = kind;
    failure.reason = std::move(reason);
    // A file that stays where it is keeps no -wal/-shm of ours: the WAL this
    // connection made is empty, or holds what another game committed, which
    // SQLite's closing checkpoint puts where it belongs. A damaged file is
    // moved aside exactly as found instead.
    if (db && kind != Kind::Damaged && !walExisted) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return nullptr;
  };
  auto fail = [&](int code) { return failWith(IsDamageCode(code) ? Kind::Damaged : Kind::Other, Describe(db, code)); };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db, 1);
  // Opening may wait for another game that is creating or saving the file.
  sqlite3_busy_timeout(db, kExitSaveWaitMs);
  // Until the file has passed every check, closing must not write into it
  // (a WAL checkpoint would), so that a bad file is moved aside as found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // SQLite falls back to reading when it may not write the file itself.
  if (writing && sqlite3_db_readonly(db, "main") == 1) return failWith(Kind::Other, "the file is read-only");

  auto prepare = [&](const char* sql, Statement& out) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    out.reset(statement);
    return code;
  };
  auto exec = [&](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };

  // The first read of the file: "not a database" shows up here.
  {
    Statement check;
    rc = prepare("PRAGMA integrity_check", check);
    if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return fail(rc);
    const std::string_view verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") {
      // SQLite's report spans lines; the log gets it on one.
      std::string report(verdict.substr(0, 300));
      std::replace(report.begin(), report.end(), '\n', ' ');
      return failWith(Kind::Damaged, "integrity check failed: " + report);
    }
  }

  int version = 0;
  int objects = 0;
  auto readLayout = [&] {
    Statement query;
    int code = prepare(
        "SELECT (SELECT user_version FROM pragma_user_version),"
        "       (SELECT count(*) FROM sqlite_schema)",
        query);
    if (code == SQLITE_OK) code = sqlite3_step(query.get());
    if (code != SQLITE_ROW) return code;
    version = sqlite3_column_int(query.get(), 0);
    objects = sqlite3_column_int(query.get(), 1);
    return SQLITE_OK;
  };
  if ((rc = readLayout()) != SQLITE_OK) return fail(rc);
  const bool empty = version == 0 && objects == 0;
  if (empty && !writing) return store;  // nothing saved yet, nothing to read
  if (empty) {
    // Another game may be opening the same new file: whoever takes the write
    // lock first creates the table, the other waits for it (busy timeout),
    // looks again and finds it made.
    rc = exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = readLayout();
    if (rc == SQLITE_OK && version == 0 && objects == 0) rc = exec(kCreateSchemaSql);
    if (rc == SQLITE_OK) rc = readLayout();
    if (rc == SQLITE_OK) rc = exec("COMMIT");
    if (rc != SQLITE_OK) {
      std::string reason = "cannot create the table: " + Describe(db, rc);
      if (!sqlite3_get_autocommit(db)) exec("ROLLBACK");
      return failWith(IsDamageCode(rc) ? Kind::Damaged : Kind::Other, std::move(reason));
    }
  }
  if (version > kSchemaVersion) {
    return failWith(Kind::NotOurs, "it was written by a newer version of the game (schema version " +
                                       std::to_string(version) + ", this game reads version " +
                                       std::to_string(kSchemaVersion) + ")");
  }
  if (version != kSchemaVersion) {
    return failWith(Kind::NotOurs, "it is not a settings file of this game (schema version " + std::to_string(version) +
                                       ", " + std::to_string(objects) + " table(s) or index(es))");
  }

  Statement select;
  std::vector<std::pair<const char*, Statement*>> statements = {{"SELECT key, kind, value FROM settings", &select}};
  if (writing) {
    statements.insert(statements.end(), {
                                            {"BEGIN IMMEDIATE", &store->begin_},
                                            {"COMMIT", &store->commit_},
                                            {"ROLLBACK", &store->rollback_},
                                            {kUpsertSql, &store->upsert_},
                                            {kUpsertLargerSql, &store->upsertLarger_},
                                            {"DELETE FROM settings", &store->wipe_},
                                        });
  }
  for (const auto& [sql, statement] : statements) {
    rc = prepare(sql, *statement);
    if (rc != SQLITE_OK) {
      // A plain SQL error here means the table is not the one we write.
      if (IsDamageCode(rc)) return fail(rc);
      if ((rc & 0xFF) == SQLITE_ERROR) return failWith(Kind::NotOurs, "unexpected table layout: " + Describe(db, rc));
      return fail(rc);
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
  if (rc != SQLITE_DONE) return fail(rc);
  select.reset();

  if (writing) {
    // Only now that the file is known to be ours is it switched to WAL, which
    // writes its header.
    // The switch needs the file to itself and SQLite does not run the busy
    // wait for it: another game that is opening the file at the same moment
    // holds it for a few milliseconds, so the switch is tried again.
    constexpr int kRetryMs = 10;
    for (int waitedMs = 0; (rc = exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;")) != SQLITE_OK &&
                           (rc & 0xFF) == SQLITE_BUSY && waitedMs < kExitSaveWaitMs;
         waitedMs += kRetryMs) {
      sqlite3_sleep(kRetryMs);
    }
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  }

  if (skipped > 0) {
    Log().warn(
        "settings file '{}': skipped {} row(s) whose value does not fit their kind; they stay "
        "in the file until the key is written again",
        Quoted(file), skipped);
  }
  return store;
}

std::unique_ptr<MemorySettingsStore> SqliteSettingsStore::TakeValues() {
  auto values = std::make_unique<MemorySettingsStore>(std::move(cache_));
  cache_ = MemorySettingsStore();
  return values;
}

std::unique_ptr<SettingsStore> OpenStore(const fs::path& dataDir) {
  using Access = SqliteSettingsStore::Access;
  using Kind = SqliteSettingsStore::OpenFailure::Kind;
  // The file is sound but this run cannot write it: play on with what it holds.
  auto readOnlyRun = [](const fs::path& file, const std::string& whyNotWritten) -> std::unique_ptr<SettingsStore> {
    SqliteSettingsStore::OpenFailure failure;
    auto store = SqliteSettingsStore::OpenFile(file, Access::ReadOnly, failure);
    // Reading a WAL file needs its -wal and -shm, which a read-only folder or
    // a full disk cannot take. A -wal that is absent, or no longer than its
    // 32-byte header, holds no commit: the file alone is the whole store.
    std::error_code ec;
    const fs::path wal = fs::path(file) += "-wal";
    // (file_size gives -1 when it cannot tell: the -wal is then kept to.)
    const bool noCommitOutside = !fs::exists(wal, ec) || fs::file_size(wal, ec) <= 32;
    if (!store && failure.kind == Kind::Other && noCommitOutside) {
      SqliteSettingsStore::OpenFailure snapshotFailure;
      store = SqliteSettingsStore::OpenFile(file, Access::ReadSnapshot, snapshotFailure);
    }
    if (store) {
      Log().warn(
          "settings file '{}' cannot be written ({}); its progress is read, but saving is off: what "
          "this run changes is lost when the game closes",
          Quoted(file), whyNotWritten);
      return store->TakeValues();
    }
    if (failure.reason == whyNotWritten) {
      Log().error(
          "settings file '{}' cannot be read ({}); it is left as it is and the game runs without its "
          "progress and without saving",
          Quoted(file), failure.reason);
    } else {
      Log().error(
          "settings file '{}' cannot be written ({}) nor read ({}); it is left as it is and the game "
          "runs without its progress and without saving",
          Quoted(file), whyNotWritten, failure.reason);
    }
    return std::make_unique<MemorySettingsStore>();
  };
  try {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    std::optional<std::string> why;
    if (ec) {
      why = ec.message();
    } else if (!fs::is_directory(dataDir, ec)) {
      why = "it is not a folder";
    }
    if (why) {
      Log().error(
          "settings folder '{}' cannot be written ({}); playing on without saving: progress "
          "will be lost when the game closes",
          Quoted(dataDir), *why);
      return std::make_unique<MemorySettingsStore>();
    }

    const fs::path file = dataDir / SqliteSettingsStore::kFileName;
    const fs::file_status status = fs::status(file, ec);
    const bool fileExists = fs::exists(status);
    if (fileExists && !fs::is_regular_file(status)) {
      Log().error(
          "settings file '{}' is not a file ({}); it is left as it is and the game runs without "
          "saving",
          Quoted(file), fs::is_directory(status) ? "a folder is in its place" : "not a regular file");
      return std::make_unique<MemorySettingsStore>();
    }
    if (std::optional<std::string> notWritable = WhyNotWritable(dataDir)) {
      const std::string reason = "the folder cannot be written: " + *notWritable;
      if (fileExists) return readOnlyRun(file, reason);
      Log().error(
          "settings folder '{}' cannot be written ({}); playing on without saving: progress "
          "will be lost when the game closes",
          Quoted(dataDir), *notWritable);
      return std::make_unique<MemorySettingsStore>();
    }

    SqliteSettingsStore::OpenFailure failure;
    if (auto store = SqliteSettingsStore::OpenFile(file, Access::ReadWrite, failure)) return store;
    if (failure.kind == Kind::NotOurs) {
      Log().error("settings file '{}' is not read: {}; it is left as it is and the game runs without saving",
                  Quoted(file), failure.reason);
      return std::make_unique<MemorySettingsStore>();
    }
    if (failure.kind == Kind::Other) {
      if (fs::exists(fs::status(file, ec))) return readOnlyRun(file, failure.reason);
      Log().error("settings file '{}' cannot be created ({}); the game runs without saving", Quoted(file),
                  failure.reason);
      return std::make_unique<MemorySettingsStore>();
    }

    std::string moveError;
    const std::optional<fs::path> aside = MoveAside(file, moveError);
    if (!aside) {
      Log().error(
          "settings file '{}' could not be read ({}) and was not moved aside ({}); it is left "
          "as it is and the game runs without saving",
          Quoted(file), failure.reason, moveError);
      return std::make_unique<MemorySettingsStore>();
    }
    SqliteSettingsStore::OpenFailure freshFailure;
    if (auto store = SqliteSettingsStore::OpenFile(file, Access::ReadWrite, freshFailure)) {
      Log().warn(
          "settings file '{}' could not be read ({}); moved it to '{}' and started with empty "
          "settings",
          Quoted(file), failure.reason, Quoted(*aside));
      return store;
    }
    Log().error(
        "settings file '{}' could not be read ({}) and was moved to '{}', but a new one cannot "
        "be created ({}); the game runs without saving",
        Quoted(file), failure.reason, Quoted(*aside), freshFailure.reason);
    return std::make_unique<MemorySettingsStore>();
  } catch (const std::exception& e) {
    // Out of memory or a filesystem exception: still let the game run.
    Log().error("settings store in '{}' cannot be opened ({}); the game runs without saving", Quoted(dataDir),
                e.what());
    return std::make_unique<MemorySettingsStore>();
  }
}

fs::path DefaultDataDir() {
  // Relative XDG paths are invalid by the XDG base directory rules.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "tumblepaw";
  }
  // An empty variable counts as unset, so the path is not built from an empty string.
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / "tumblepaw";
  }
  return fs::path(".") / "tumblepaw-data";
}

SqliteSettingsStore::~SqliteSettingsStore() {
  try {
    if (TrySave(SaveWait::Exit)) return;
    // The last chance has passed: say exactly what the player loses.
    size_t count = 0;
    std::string keys;
    cache_.ForEachPending([&](std::string_view key, const MemorySettingsStore::Value&) {
      constexpr size_t kNamed = 10;
      if (count < kNamed) keys += (count ? ", " : "") + LogQuote(key, 64);
      if (count == kNamed) keys += ", ...";
      ++count;
    });
    std::string what = std::to_string(count) + " value(s)";
    if (count > 0) what += " (" + keys + ")";
    if (cache_.WipePending()) what += (count ? " and " : "") + std::string("the erase of all settings");
    Log().error("settings lost at exit: {} not saved to '{}'", what, Quoted(file_));
  } catch (...) {
    // Nothing more can be reported from a destructor.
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

// Keeps the first error if one is already set, and reads it before the reset. The reset makes the
// statement usable again, and clearing the bindings drops pointers into the cache that may not
// outlive this call.
bool SqliteSettingsStore::Run(sqlite3_stmt* statement, std::string& error) {
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE && error.empty()) error = Describe(db_.get(), rc);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE;
}

bool SqliteSettingsStore::TrySave(SaveWait wait) {
  if (!cache_.HasPendingChanges()) return true;
  sqlite3_busy_timeout(db_.get(), wait == SaveWait::Exit ? kExitSaveWaitMs : kFrameSaveWaitMs);
  const std::span<const std::string_view> onlyGrow = KeysThatOnlyGrow();
  std::string error;
  bool ok = Run(begin_.get(), error);
  if (ok && cache_.WipePending()) ok = Run(wipe_.get(), error);
  if (ok) {
    cache_.ForEachPending([&](std::string_view key, const MemorySettingsStore::Value& value) {
      if (!ok) return;
      const auto* i = std::get_if<int32_t>(&value);
      const bool larger = i && std::find(onlyGrow.begin(), onlyGrow.end(), key) != onlyGrow.end();
      sqlite3_stmt* upsert = larger ? upsertLarger_.get() : upsert_.get();
      // The key and string bytes live in the cache, unchanged until the step is done.
      sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
      if (i) {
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
      if (!larger) {
        ok = Run(upsert, error);
        return;
      }
      // The row comes back with the value kept; it fits an int32 (the CASE
      // keeps only those).
      int rc = sqlite3_step(upsert);
      int32_t kept = *i;
      if (rc == SQLITE_ROW) {
        kept = sqlite3_column_int(upsert, 0);
        rc = sqlite3_step(upsert);
      }
      ok = rc == SQLITE_DONE;
      if (!ok && error.empty()) error = Describe(db_.get(), rc);
      sqlite3_reset(upsert);
      sqlite3_clear_bindings(upsert);
      // Not journalled: the file holds it already (or will, when a failed
      // save is retried, since the key stays pending).
      if (ok && kept != *i) cache_.Load(key, kept);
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
          Quoted(file_), error);
    }
    saveFailing_ = true;
    return false;
  }
  cache_.MarkSaved();
  ++commits_;
  if (saveFailing_) Log().info("settings saved to '{}' again", Quoted(file_));
  saveFailing_ = false;
  return true;
}

}  // namespace tp
