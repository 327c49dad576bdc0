// The SQLite store: what reaches the file, what survives a crash, and how a
// bad file or an unusable folder is handled.
#include <gtest/gtest.h>
#include <signal.h>
#include <spdlog/sinks/base_sink.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <tuple>

#include "engine/settings/MemorySettingsStore.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "platform/Log.h"
#include "support/TempDir.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

class TempDir : public tp::test::TempDir {
 public:
  TempDir() : tp::test::TempDir("tp-settings") {}
  fs::path File() const { return Path() / "settings.db"; }
};

// Records what the game log says while it lives.
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<Sink>()) { Log().sinks().push_back(sink_); }
  ~LogCapture() {
    auto& sinks = Log().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  std::vector<std::string> Lines(spdlog::level::level_enum level) const {
    std::vector<std::string> lines;
    for (const auto& [l, text] : sink_->lines) {
      if (l == level) lines.push_back(text);
    }
    return lines;
  }
  size_t Count() const { return sink_->lines.size(); }

 private:
  struct Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<std::pair<spdlog::level::level_enum, std::string>> lines;
    void sink_it_(const spdlog::details::log_msg& msg) override {
      lines.emplace_back(msg.level, std::string(msg.payload.data(), msg.payload.size()));
    }
    void flush_() override {}
  };
  std::shared_ptr<Sink> sink_;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a file with a connection of its own, as the sqlite3 tool would.
void ExecSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

std::vector<fs::path> CorruptCopies(const fs::path& dir) {
  static const std::regex kName(R"(settings\.db\.corrupt-\d{8}T\d{6}(-\d+)?)");
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (std::regex_match(entry.path().filename().string(), kName)) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

SqliteSettingsStore* AsSqlite(const std::unique_ptr<SettingsStore>& store) {
  return dynamic_cast<SqliteSettingsStore*>(store.get());
}

// Runs body in a forked child that then dies by SIGKILL with the store body
// returned still open, as in a crash: no destructor, no orderly exit.
// Returns false if the child did not die so.
bool RunInChildThenCrash(const std::function<std::unique_ptr<SettingsStore>()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    try {
      const std::unique_ptr<SettingsStore> open = body();
      raise(SIGKILL);
    } catch (...) {
      _exit(2);
    }
    _exit(3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(SqliteSettingsStore, SavedValuesComeBackBitForBitAfterReopen) {
  TempDir dir;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float floats[] = {
      0.1f, -0.0f, 3.0e-42f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::infinity(), nan};
  {
    auto store = OpenStore(dir.Path());
    ASSERT_NE(AsSqlite(store), nullptr);
    store->SetInt("min", std::numeric_limits<int32_t>::min());
    store->SetInt("max", std::numeric_limits<int32_t>::max());
    for (size_t i = 0; i < std::size(floats); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
    store->SetString("text", std::string("caf\xC3\xA9 \0 end", 10));
    store->SetString("empty", "");
    store->SetPosition("PosFlag", {1.5f, -2.0f, 0.0f});
    ASSERT_TRUE(AsSqlite(store)->TrySave());
  }
  auto store = OpenStore(dir.Path());
  ASSERT_NE(AsSqlite(store), nullptr);
  EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store->GetInt("max"), std::numeric_limits<int32_t>::max());
  for (size_t i = 0; i < std::size(floats); ++i) {
    EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat("f" + std::to_string(i), 7.0f)),
              std::bit_cast<uint32_t>(floats[i]))
        << i;
  }
  EXPECT_EQ(store->GetString("text"), std::string("caf\xC3\xA9 \0 end", 10));
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty", "dflt"), "");
  EXPECT_EQ(store->GetPosition("PosFlag"), Vector3(1.5f, -2.0f, 0.0f));
  EXPECT_EQ(store->GetFloat("min", -1.0f), -1.0f) << "kinds stay apart after reopen";
}

TEST(SqliteSettingsStore, DestroyingTheStoreSavesPendingWrites) {
  TempDir dir;
  {
    auto store = OpenStore(dir.Path());
    store->SetInt("coins", 12);
    store->SetString("skin", "tabby");
  }
  auto store = OpenStore(dir.Path());
  EXPECT_EQ(store->GetInt("coins"), 12);
  EXPECT_EQ(store->GetString("skin"), "tabby");
}

TEST(SqliteSettingsStore, DeleteAllReachesTheFileAtTheNextSave) {
  TempDir dir;
  {
    auto store = OpenStore(dir.Path());
    store->SetInt("old1", 1);
    store->SetInt("old2", 2);
    store->Save();
  }
  // Wiped but not saved when the process dies: the old values are still on disk.
  ASSERT_TRUE(RunInChildThenCrash([&] {
    auto store = OpenStore(dir.Path());
    store->DeleteAll();
    store->SetInt("new", 3);
    return store;
  }));
  {
    auto store = OpenStore(dir.Path());
    EXPECT_EQ(store->GetInt("old1"), 1);
    EXPECT_FALSE(store->HasKey("new"));
    store->DeleteAll();
    store->SetInt("new", 3);
    store->SetInt("old2", 20);  // written again after the wipe: kept
    store->Save();
  }
  auto store = OpenStore(dir.Path());
  EXPECT_FALSE(store->HasKey("old1"));
  EXPECT_EQ(store->GetInt("old2"), 20);
  EXPECT_EQ(store->GetInt("new"), 3);
}

TEST(SqliteSettingsStore, ACrashKeepsSavedValuesAndDropsOnlyUnsavedOnes) {
  TempDir dir;
  ASSERT_TRUE(RunInChildThenCrash([&] {
    auto store = OpenStore(dir.Path());
    store->SetInt("level", 4);
    store->SetString("name", "tom");
    store->Save();
    store->SetInt("level", 5);
    store->SetInt("unsaved", 1);
    return store;
  }));
  auto store = OpenStore(dir.Path());
  ASSERT_NE(AsSqlite(store), nullptr);
  EXPECT_EQ(store->GetInt("level"), 4);
  EXPECT_EQ(store->GetString("name"), "tom");
  EXPECT_FALSE(store->HasKey("unsaved"));
  EXPECT_TRUE(CorruptCopies(dir.Path()).empty());
}

TEST(SqliteSettingsStore, FileHoldsOneTypedRowPerKey) {
  TempDir dir;
  {
    auto store = OpenStore(dir.Path());
    store->SetInt("coins", 5);
    store->SetFloat("speed", 0.1f);
    store->SetString("name", "cat");
    store->SetInt("switch", 1);
    store->Save();
    store->SetString("switch", "now text");  // changes kind: still one row
    store->SetFloat("broken", std::numeric_limits<float>::quiet_NaN());
    store->Save();
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(dir.File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  auto scalar = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK) << sql;
    EXPECT_EQ(sqlite3_step(s), SQLITE_ROW) << sql;
    std::string value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return value;
  };
  EXPECT_EQ(scalar("PRAGMA user_version"), "1");
  EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");

  using Row = std::tuple<std::string, std::string, std::string>;
  std::vector<Row> rows;
  double speed = 0;
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(
      sqlite3_prepare_v2(db, "SELECT key, kind, typeof(value), value FROM settings ORDER BY key", -1, &s, nullptr),
      SQLITE_OK);
  while (sqlite3_step(s) == SQLITE_ROW) {
    auto text = [&](int c) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c))); };
    rows.emplace_back(text(0), text(1), text(2));
    if (text(0) == "speed") speed = sqlite3_column_double(s, 3);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  const std::vector<Row> expected = {{"broken", "float", "text"},  // NaN, which REAL cannot hold
                                     {"coins", "int", "integer"},
                                     {"name", "string", "text"},
                                     {"speed", "float", "real"},
                                     {"switch", "string", "text"}};
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(speed, static_cast<double>(0.1f)) << "the float is widened, not rounded to decimal";
}

TEST(SqliteSettingsStore, RowsThatDoNotFitTheirKindAreSkippedAndKept) {
  TempDir dir;
  {
    auto store = OpenStore(dir.Path());
    store->SetInt("coins", 5);
    store->SetInt("big", 1);
    store->SetInt("lives", 3);
  }
  ExecSql(dir.File(),
          "UPDATE settings SET value = 'five' WHERE key = 'coins';"
          "UPDATE settings SET value = 4294967296 WHERE key = 'big';");
  {
    LogCapture log;
    auto store = OpenStore(dir.Path());
    ASSERT_NE(AsSqlite(store), nullptr);
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_FALSE(store->HasKey("big"));
    EXPECT_EQ(store->GetInt("lives"), 3);
    const auto warnings = log.Lines(spdlog::level::warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("skipped 2 row"), std::string::npos) << warnings[0];
    store->SetInt("lives", 2);
  }
  EXPECT_TRUE(CorruptCopies(dir.Path()).empty());
  auto store = OpenStore(dir.Path());
  EXPECT_EQ(store->GetInt("lives"), 2);
  EXPECT_FALSE(store->HasKey("coins")) << "the bad row is neither loaded nor repaired";
}

TEST(SqliteSettingsStore, AFailedSaveKeepsChangesAndTheNextSaveWritesThem) {
  TempDir dir;
  auto store = OpenStore(dir.Path());
  SqliteSettingsStore* sqlite = AsSqlite(store);
  ASSERT_NE(sqlite, nullptr);
  sqlite->SetInt("base", 1);
  ASSERT_TRUE(sqlite->TrySave());

  // Another writer holds the write lock: the save cannot happen now.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir.File().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  sqlite->SetInt("coins", 7);
  EXPECT_FALSE(sqlite->TrySave());
  sqlite->SetInt("gems", 2);
  EXPECT_FALSE(sqlite->TrySave());
  EXPECT_EQ(log.Lines(spdlog::level::err).size(), 1u) << "one line per run of failures, not per save";
  EXPECT_EQ(sqlite->GetInt("coins"), 7);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_TRUE(sqlite->TrySave());
  store.reset();
  auto reopened = OpenStore(dir.Path());
  EXPECT_EQ(reopened->GetInt("coins"), 7);
  EXPECT_EQ(reopened->GetInt("gems"), 2);
  EXPECT_EQ(reopened->GetInt("base"), 1);
}

struct BadFile {
  const char* why;
  std::function<void(const TempDir&)> make;
};

void PrintTo(const BadFile& badFile, std::ostream* os) { *os << badFile.why; }

class SqliteSettingsStoreBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(SqliteSettingsStoreBadFile, IsMovedAsideWithOneWarningAndTheStoreStartsEmpty) {
  TempDir dir;
  GetParam().make(dir);
  const std::string original = ReadFile(dir.File());
  ASSERT_FALSE(original.empty());

  std::unique_ptr<SettingsStore> store;
  {
    LogCapture log;
    store = OpenStore(dir.Path());
    const auto warnings = log.Lines(spdlog::level::warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(log.Count(), 1u) << "nothing else is logged";
    const auto copies = CorruptCopies(dir.Path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), original) << "the unreadable file is kept as it was";
    EXPECT_NE(warnings[0].find(dir.File().string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(copies[0].string()), std::string::npos) << warnings[0];
  }
  ASSERT_NE(AsSqlite(store), nullptr);
  EXPECT_FALSE(store->HasKey("coins"));
  store->SetInt("coins", 9);
  store.reset();
  store = OpenStore(dir.Path());
  EXPECT_EQ(store->GetInt("coins"), 9);
  EXPECT_EQ(CorruptCopies(dir.Path()).size(), 1u);
}

void SaveCoins(const TempDir& dir) {
  auto store = OpenStore(dir.Path());
  for (int i = 0; i < 200; ++i) store->SetString("filler" + std::to_string(i), std::string(40, 'x'));
  store->SetInt("coins", 5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteSettingsStoreBadFile,
    ::testing::Values(
        BadFile{"Garbage", [](const TempDir& d) { WriteFile(d.File(), std::string(5000, '\x7f') + "not sqlite"); }},
        BadFile{"TruncatedHeader", [](const TempDir& d) { WriteFile(d.File(), "SQLite format 3"); }},
        BadFile{"ForeignDatabase",
                [](const TempDir& d) { ExecSql(d.File(), "CREATE TABLE scores(who TEXT, points INTEGER);"); }},
        BadFile{"NewerSchemaVersion",
                [](const TempDir& d) {
                  SaveCoins(d);
                  ExecSql(d.File(), "PRAGMA user_version = 2;");
                }},
        BadFile{"TableWithoutKeyConstraint",
                [](const TempDir& d) {
                  ExecSql(d.File(),
                          "CREATE TABLE settings(key, kind, value); PRAGMA user_version = 1;"
                          "INSERT INTO settings VALUES('coins', 'int', 5);");
                }},
        BadFile{"DamagedPage",
                [](const TempDir& d) {
                  SaveCoins(d);
                  std::string bytes = ReadFile(d.File());
                  ASSERT_GT(bytes.size(), 3 * 4096u);
                  std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\xff');  // page 2
                  WriteFile(d.File(), bytes);
                }}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.why); });

TEST(SqliteSettingsStore, BadFilesAreNeverMovedOntoEachOther) {
  TempDir dir;
  WriteFile(dir.File(), "first bad file");
  WriteFile(fs::path(dir.File()) += "-wal", "its journal");
  OpenStore(dir.Path()).reset();
  EXPECT_FALSE(fs::exists(fs::path(dir.File()) += "-wal") && ReadFile(fs::path(dir.File()) += "-wal") == "its journal")
      << "a journal of the bad file must not stay beside the new one";
  WriteFile(dir.File(), "second bad file");
  fs::remove(fs::path(dir.File()) += "-wal");
  OpenStore(dir.Path()).reset();

  const auto copies = CorruptCopies(dir.Path());
  ASSERT_EQ(copies.size(), 2u);
  std::vector<std::string> contents = {ReadFile(copies[0]), ReadFile(copies[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
  const auto firstWal =
      std::find_if(copies.begin(), copies.end(), [](const fs::path& p) { return ReadFile(p) == "first bad file"; });
  EXPECT_EQ(ReadFile(fs::path(*firstWal) += "-wal"), "its journal");
}

TEST(SqliteSettingsStore, UnwritableFolderGivesAWorkingMemoryStoreAndOneError) {
  TempDir dir;
  WriteFile(dir.Path() / "plain-file", "x");
  const fs::path cases[] = {dir.Path() / "plain-file" / "data", dir.Path() / "plain-file"};
  for (const fs::path& dataDir : cases) {
    LogCapture log;
    auto store = OpenStore(dataDir);
    EXPECT_NE(dynamic_cast<MemorySettingsStore*>(store.get()), nullptr) << dataDir;
    const auto errors = log.Lines(spdlog::level::err);
    ASSERT_EQ(errors.size(), 1u) << dataDir;
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_NE(errors[0].find(dataDir.string()), std::string::npos) << errors[0];
    store->SetInt("coins", 3);
    store->Save();
    EXPECT_EQ(store->GetInt("coins"), 3);
  }
  EXPECT_EQ(ReadFile(dir.Path() / "plain-file"), "x");
}

bool ReadFull(int fd, void* buffer, size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t n = read(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A child saves as fast as it can and reports each save that returned; it is
// killed at a random moment. Every reported save must be on disk, whole.
TEST(SqliteSettingsStore, KillNineNeverLosesAReturnedSaveNorHalfOfOne) {
  TempDir dir;
  std::mt19937 rng(std::random_device{}());
  int32_t previous = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      auto store = OpenStore(dir.Path());
      SqliteSettingsStore* sqlite = AsSqlite(store);
      if (!sqlite) _exit(3);
      int32_t counter = sqlite->GetInt("counter");
      for (;;) {
        ++counter;
        sqlite->SetInt("counter", counter);
        sqlite->SetString("counterText", std::to_string(counter));
        for (int i = 0; i < 10; ++i) {
          sqlite->SetString("filler" + std::to_string((counter + i) % 40), std::string(200 + counter % 97, 'a'));
        }
        if (!sqlite->TrySave()) _exit(4);
        if (write(fds[1], &counter, sizeof counter) != sizeof counter) _exit(5);
      }
    }
    close(fds[1]);
    const int reportsBeforeKill = std::uniform_int_distribution<int>(3, 30)(rng);
    int32_t lastReported = previous;
    for (int i = 0; i < reportsBeforeKill; ++i) {
      ASSERT_TRUE(ReadFull(fds[0], &lastReported, sizeof lastReported)) << "child stopped early";
    }
    usleep(std::uniform_int_distribution<useconds_t>(0, 5000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exit status " << status;
    for (int32_t value; ReadFull(fds[0], &value, sizeof value);) lastReported = value;
    close(fds[0]);

    auto store = OpenStore(dir.Path());
    ASSERT_NE(AsSqlite(store), nullptr);
    const int32_t counter = store->GetInt("counter", -1);
    EXPECT_GE(counter, lastReported);
    EXPECT_LE(counter, lastReported + 1) << "at most the one save that was cut off before its report";
    EXPECT_EQ(store->GetString("counterText"), std::to_string(counter)) << "a save is all or nothing";
    EXPECT_GT(counter, previous);
    EXPECT_TRUE(CorruptCopies(dir.Path()).empty());
    previous = counter;
  }
}

class DefaultDataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  static void Set(const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DefaultDataDirTest, FollowsXdgThenHomeThenTheWorkingFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    fs::path expected;
  };
  const Case cases[] = {
      {"/xdg/data", "/home/cat", "/xdg/data/tumblepaw"},
      {"", "/home/cat", "/home/cat/.local/share/tumblepaw"},
      {"relative/data", "/home/cat", "/home/cat/.local/share/tumblepaw"},
      {nullptr, "/home/cat", "/home/cat/.local/share/tumblepaw"},
      {"/xdg/data", nullptr, "/xdg/data/tumblepaw"},
      {nullptr, nullptr, "./tumblepaw-data"},
      {nullptr, "", "./tumblepaw-data"},
  };
  for (const Case& c : cases) {
    Set("XDG_DATA_HOME", c.xdg);
    Set("HOME", c.home);
    EXPECT_EQ(DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
}  // namespace tp
