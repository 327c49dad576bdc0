// The SQLite store: what reaches the file, what survives a crash, and how a
// bad file or an unusable folder is handled.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <spdlog/sinks/base_sink.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <thread>
#include <tuple>

#include "core/StoreKeys.h"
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
  // spdlog does not guard its sink list, so a capture has to be made and destroyed while no other
  // thread logs.
  LogCapture() : sink_(std::make_shared<Sink>()) { Log().sinks().push_back(sink_); }
  // Takes out just its own sink, found by pointer, so the log stops recording into it and the
  // other sinks stay.
  ~LogCapture() {
    auto& sinks = Log().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  // Returns copies of the lines logged at exactly this level. Count() covers the recorded lines of
  // whatever level, and a test needs both to show that one line of the expected level came and
  // nothing beside it.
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
      // The payload is a view with no promised terminating NUL, valid during this call, so it is
      // copied by length.
      lines.emplace_back(msg.level, std::string(msg.payload.data(), msg.payload.size()));
    }
    void flush_() override {}
  };
  std::shared_ptr<Sink> sink_;
};

std::string ReadFile(const fs::path& path) {
  // A file that cannot be opened gives an empty string, the same as an empty file, so the bad-file
  // test asserts that it got some content.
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

// The first column of the first row, read with a connection of its own; ""
// when the file does not read as a database.
std::string ExecSqlScalar(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      // The text belongs to the statement and dies with sqlite3_finalize, so it is copied first.
      // The query's first column must not be NULL.
      value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return value;
}

std::vector<fs::path> CorruptCopies(const fs::path& dir) {
  // An optional number after the time stamp lets two copies stamped alike differ. The whole file
  // name has to match, so a journal moved along with its database, whose name ends in -wal, is not
  // counted as a second copy.
  static const std::regex kName(R"(settings\.db\.corrupt-\d{8}T\d{6}(-\d+)?)");
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (std::regex_match(entry.path().filename().string(), kName)) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Null when OpenStore fell back to the memory store, so tests use it to check the type as well.
// The unique_ptr keeps ownership.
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
      // Kept in a local so the store is still open when the signal comes. SIGKILL cannot be
      // caught, so the process ends inside raise and the store's destructor, which would save,
      // does not run.
      const std::unique_ptr<SettingsStore> open = body();
      raise(SIGKILL);
    } catch (...) {
      // An exception must not travel up into googletest's code in the child, which could go on
      // running tests as a second process.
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
  // Values that a detour through decimal text or a plain comparison could spoil, such as a
  // denormal, -0 and NaN. The default 7.0f used when reading is not in the list, so a missing key
  // shows.
  const float floats[] = {
      0.1f, -0.0f, 3.0e-42f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::infinity(), nan};
  {
    auto store = OpenStore(dir.Path());
    ASSERT_NE(AsSqlite(store), nullptr);
    store->SetInt("min", std::numeric_limits<int32_t>::min());
    store->SetInt("max", std::numeric_limits<int32_t>::max());
    for (size_t i = 0; i < std::size(floats); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
    // The length takes the text past the NUL at offset 6; a conversion that stops at NULs would
    // keep just the first six bytes.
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
    // No Save() here: the destructor at the end of the block has to write both values.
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
  // old1 was not written again after the wipe, so the save removes it; old2 comes back with its
  // new value 20, not the old 2.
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
  // What a killed process leaves beside the file must not be taken for damage.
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
  // WAL mode is recorded in the file, so a new connection reports it without setting it.
  EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");

  using Row = std::tuple<std::string, std::string, std::string>;
  std::vector<Row> rows;
  double speed = 0;
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(
      sqlite3_prepare_v2(db, "SELECT key, kind, typeof(value), value FROM settings ORDER BY key", -1, &s, nullptr),
      SQLITE_OK);
  while (sqlite3_step(s) == SQLITE_ROW) {
    // Reads columns 0 to 2 as text. The value column is left out, because sqlite3_column_text may
    // convert the value it reads in place.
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
  // 0.1f widened to double is about 0.10000000149; a store that wrote it by way of the text 0.1
  // would give another double.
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
  // The first row now holds text under kind int. The second holds 2^32, which does not fit
  // int32_t; cut to 32 bits it would read as 0 and look like a stored value.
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
    // Gives the closing store something to save. That save writes the changed key alone, so the
    // two bad rows are not touched.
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
  // A second change between two failed saves: both have to be pending still when the lock is gone.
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
    // The capture lives for this block alone, so what the later saves and opens log does not enter
    // the counts.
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
  // The second open must accept the file the store made for itself: another copy here would mean
  // that it had written, or left, something it cannot read.
  store = OpenStore(dir.Path());
  EXPECT_EQ(store->GetInt("coins"), 9);
  EXPECT_EQ(CorruptCopies(dir.Path()).size(), 1u);
}

void SaveCoins(const TempDir& dir) {
  auto store = OpenStore(dir.Path());
  // Two hundred rows make the database larger than three pages of 4096 bytes, which the
  // DamagedPage case needs; the destructor saves them.
  for (int i = 0; i < 200; ++i) store->SetString("filler" + std::to_string(i), std::string(40, 'x'));
  store->SetInt("coins", 5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteSettingsStoreBadFile,
    ::testing::Values(BadFile{"Garbage",
                              [](const TempDir& d) { WriteFile(d.File(), std::string(5000, '\x7f') + "not sqlite"); }},
                      BadFile{"TruncatedHeader", [](const TempDir& d) { WriteFile(d.File(), "SQLite format 3"); }},
                      BadFile{"DamagedPage",
                              [](const TempDir& d) {
                                // Page 1 with SQLite's header stays intact, so the file still
                                // looks like a database, and reading the header is not enough to
                                // find the damage in page 2, bytes 4096 to 8191.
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
  // += appends to the file name without a separator, giving settings.db-wal, the name SQLite uses
  // for the journal. Left in place, it would lie where the new database looks for its own.
  WriteFile(fs::path(dir.File()) += "-wal", "its journal");
  OpenStore(dir.Path()).reset();
  // The new store may have a -wal file of its own, so the check allows the file but not the old
  // content.
  EXPECT_FALSE(fs::exists(fs::path(dir.File()) += "-wal") && ReadFile(fs::path(dir.File()) += "-wal") == "its journal")
      << "a journal of the bad file must not stay beside the new one";
  // The two moves can fall within the same second and get the same time stamp, and the names must
  // still differ.
  WriteFile(dir.File(), "second bad file");
  // Clears what the first new store may have left, so the second bad file stands alone; fs::remove
  // does not mind a missing file.
  fs::remove(fs::path(dir.File()) += "-wal");
  OpenStore(dir.Path()).reset();

  const auto copies = CorruptCopies(dir.Path());
  ASSERT_EQ(copies.size(), 2u);
  std::vector<std::string> contents = {ReadFile(copies[0]), ReadFile(copies[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
  const auto firstWal =
      std::find_if(copies.begin(), copies.end(), [](const fs::path& p) { return ReadFile(p) == "first bad file"; });
  // The journal follows its database under the same new name plus -wal, so the pair stays
  // together.
  EXPECT_EQ(ReadFile(fs::path(*firstWal) += "-wal"), "its journal");
}

TEST(SqliteSettingsStore, UnwritableFolderGivesAWorkingMemoryStoreAndOneError) {
  TempDir dir;
  WriteFile(dir.Path() / "plain-file", "x");
  // A plain file can neither be a data folder nor hold one. Unlike permission bits, this stops
  // root too.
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

// Reads exactly size bytes, putting short reads together and retrying after a signal. False means
// end of file or an error; the buffer may then be partly filled.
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
      // Goes on from the file, with 0 on the first round, so the numbers rise across rounds.
      int32_t counter = sqlite->GetInt("counter");
      for (;;) {
        ++counter;
        sqlite->SetInt("counter", counter);
        // The same number under a second key: if a save could be cut in half, the two could
        // differ.
        sqlite->SetString("counterText", std::to_string(counter));
        // Ten of forty filler keys change per save, with lengths from 200 to 296, so a save
        // touches more than two small rows and takes time in which the kill can land.
        for (int i = 0; i < 10; ++i) {
          sqlite->SetString("filler" + std::to_string((counter + i) % 40), std::string(200 + counter % 97, 'a'));
        }
        if (!sqlite->TrySave()) _exit(4);
        // Reported after TrySave returned true, so a number in the pipe stands for a finished
        // save. Four bytes are below PIPE_BUF, so a report is not split by the kill.
        if (write(fds[1], &counter, sizeof counter) != sizeof counter) _exit(5);
      }
    }
    // The parent must give up its own write end, or the draining loop below would wait for an end
    // of file that cannot come.
    close(fds[1]);
    const int reportsBeforeKill = std::uniform_int_distribution<int>(3, 30)(rng);
    int32_t lastReported = previous;
    for (int i = 0; i < reportsBeforeKill; ++i) {
      ASSERT_TRUE(ReadFull(fds[0], &lastReported, sizeof lastReported)) << "child stopped early";
    }
    // Up to 5 ms on top, so that the kill falls at different points of a save.
    usleep(std::uniform_int_distribution<useconds_t>(0, 5000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exit status " << status;
    // Reports sent before the kill stay in the pipe and are drained here. A separate variable
    // keeps lastReported whole when the last read fails.
    for (int32_t value; ReadFull(fds[0], &value, sizeof value);) lastReported = value;
    close(fds[0]);

    auto store = OpenStore(dir.Path());
    ASSERT_NE(AsSqlite(store), nullptr);
    const int32_t counter = store->GetInt("counter", -1);
    // With 17 as the last report, the file may hold 17, or 18 if the kill came between the commit
    // and the write to the pipe. 16 would be a lost save, and 19 cannot be, since save 19 starts
    // after report 18.
    EXPECT_GE(counter, lastReported);
    EXPECT_LE(counter, lastReported + 1) << "at most the one save that was cut off before its report";
    EXPECT_EQ(store->GetString("counterText"), std::to_string(counter)) << "a save is all or nothing";
    EXPECT_GT(counter, previous);
    EXPECT_TRUE(CorruptCopies(dir.Path()).empty());
    previous = counter;
  }
}

// ---- two games on one folder ----------------------------------------------

// Two games started together on a fresh folder: both must get the file, and
// both saves must reach it. The children are released at once through a pipe
// so that their opens overlap.
TEST(SqliteSettingsStore, GamesOpeningAFreshFolderTogetherAllKeepTheirSaves) {
  constexpr int kRounds = 25;
  constexpr int kGames = 3;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int game = 0; game < kGames; ++game) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // While a child still held a write end, the read below would not see the end of file.
        close(go[1]);
        char byte;
        if (read(go[0], &byte, 1) != 0) _exit(5);  // returns 0 when the parent closes its end
        auto store = OpenStore(dir.Path());
        SqliteSettingsStore* sqlite = AsSqlite(store);
        if (!sqlite) _exit(3);
        sqlite->SetInt("game" + std::to_string(game), game + 1);
        // The long wait is for the other games' saves, which hold the lock in turn. _exit skips
        // the store's destructor, so the value on disk must come from this save.
        _exit(sqlite->TrySave(SqliteSettingsStore::SaveWait::Exit) ? 0 : 4);
      }
      children.push_back(pid);
    }
    close(go[0]);
    // Closes the last write end outside the children and so releases them together.
    close(go[1]);
    for (pid_t pid : children) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "a game got no file store (exit 3) or could not save (exit 4): wait status " << status;
    }
    auto store = OpenStore(dir.Path());
    ASSERT_NE(AsSqlite(store), nullptr);
    for (int game = 0; game < kGames; ++game) EXPECT_EQ(store->GetInt("game" + std::to_string(game)), game + 1);
    // A game that met the file while another was still creating it must not have moved it aside as
    // bad.
    EXPECT_TRUE(CorruptCopies(dir.Path()).empty());
    if (HasFailure()) break;
  }
}

TEST(SqliteSettingsStore, OnlyTheHighestLevelReachedIsKeptAtItsLargest) {
  // Pins the list of keys merged by maximum. An amount that can be spent must stay off it, or
  // spending would be undone by a higher value in the file. begin and end come from two calls, so
  // KeysThatOnlyGrow has to give the same storage both times.
  EXPECT_EQ(std::vector<std::string_view>(SqliteSettingsStore::KeysThatOnlyGrow().begin(),
                                          SqliteSettingsStore::KeysThatOnlyGrow().end()),
            std::vector<std::string_view>{key::kValueMaxLevel});
}

// Two games on one file, their saves interleaved: each writes only what it
// changed, and the highest level reached never goes down.
TEST(SqliteSettingsStore, TwoStoresOnOneFileMergeTheirSavesAndNeverLowerTheLevelReached) {
  TempDir dir;
  {
    auto first = OpenStore(dir.Path());
    first->SetInt(key::kValueMaxLevel, 2);
    first->SetInt(key::kDiamondTotal, 30);
    first->SetFloat(key::kVolum, 1.0f);
    first->Save();
  }
  // Both load level 2, 30 diamonds and volume 1, and from then on each works with its own values
  // in memory.
  auto a = OpenStore(dir.Path());
  auto b = OpenStore(dir.Path());
  ASSERT_NE(AsSqlite(a), nullptr);
  ASSERT_NE(AsSqlite(b), nullptr);
  // Reads through a third store that is opened and closed per call, so the answer is what is on
  // disk, not what a or b holds in memory. It changes nothing and so has nothing to save.
  auto onFile = [&](auto read) { return read(*OpenStore(dir.Path())); };
  auto maxLevelOnFile = [&] { return onFile([](SettingsStore& s) { return s.GetInt(key::kValueMaxLevel); }); };

  a->SetInt(key::kValueMaxLevel, 7);
  ASSERT_TRUE(AsSqlite(a)->TrySave());
  // b still holds level 2 in memory; were that written too, the 7 saved by a would be at stake.
  b->SetFloat(key::kVolum, 0.0f);  // b changes only the sound
  ASSERT_TRUE(AsSqlite(b)->TrySave());
  EXPECT_EQ(maxLevelOnFile(), 7) << "a save that did not change the level leaves it";

  // 3 is a change from b's 2 and so goes into the save, where it meets the 7 in the file: the
  // larger one stays, and b takes 7 into memory.
  b->SetInt(key::kValueMaxLevel, 3);  // b reached level 3 in its own run
  const uint64_t beforeMerge = b->DumpRevision(), commits = AsSqlite(b)->Commits();
  ASSERT_TRUE(AsSqlite(b)->TrySave());
  EXPECT_EQ(AsSqlite(b)->Commits(), commits + 1);
  ASSERT_TRUE(AsSqlite(b)->TrySave());
  EXPECT_EQ(AsSqlite(b)->Commits(), commits + 1) << "a save with nothing to write writes nothing";
  EXPECT_NE(b->DumpRevision(), beforeMerge) << "taking the file's level is a change to the dump";
  // The merged 7 enters b's memory during the save, so the hash kept along the way has to be
  // brought up to date there as well.
  EXPECT_EQ(b->ContentHash(), b->SettingsStore::ContentHash());
  EXPECT_EQ(maxLevelOnFile(), 7) << "a lower level reached does not overwrite a higher one";
  EXPECT_EQ(b->GetInt(key::kValueMaxLevel), 7) << "the store that saved follows the file";
  EXPECT_EQ(onFile([](SettingsStore& s) { return s.GetFloat(key::kVolum, -1.0f); }), 0.0f);

  // Diamonds are spent: the last save holds, even when it is lower.
  a->SetInt(key::kDiamondTotal, 50);
  ASSERT_TRUE(AsSqlite(a)->TrySave());
  b->SetInt(key::kDiamondTotal, 10);
  ASSERT_TRUE(AsSqlite(b)->TrySave());
  EXPECT_EQ(onFile([](SettingsStore& s) { return s.GetInt(key::kDiamondTotal); }), 10);

  a->SetInt(key::kValueMaxLevel, 9);
  ASSERT_TRUE(AsSqlite(a)->TrySave());
  EXPECT_EQ(maxLevelOnFile(), 9);
  EXPECT_EQ(a->GetInt(key::kValueMaxLevel), 9);

  // Erasing all progress is the player's wish: the level starts again from 1.
  b->DeleteAll();
  b->SetInt(key::kValueMaxLevel, 1);
  ASSERT_TRUE(AsSqlite(b)->TrySave());
  EXPECT_EQ(maxLevelOnFile(), 1);
  EXPECT_FALSE(onFile([](SettingsStore& s) { return s.HasKey(key::kDiamondTotal); }));
}

// ---- files that cannot be written or read ---------------------------------

// Root reads and writes past permission bits. Without these two capabilities
// (dropped for this thread only, where SQLite does its file work) it is held
// to them like any player.
class PermissionBitsApply {
 public:
  PermissionBitsApply() {
    if (geteuid() != 0) {
      apply_ = true;
      return;
    }
    // On failure apply_ stays false, and the tests that need the bits skip themselves.
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    // Version 3 of the capability interface passes two 32-bit words per set. Both capabilities
    // have numbers below 32 and so sit in word 0.
    __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
    // Clears the effective set but not the permitted one, which lets the destructor raise both
    // again.
    dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    dropped_ = syscall(SYS_capset, &header_, dropped) == 0;
    apply_ = dropped_;
  }
  // Objects made before this one, such as the test's folder, are destroyed later and so with the
  // capabilities back.
  ~PermissionBitsApply() {
    if (dropped_) syscall(SYS_capset, &header_, saved_);
  }
  // A copy would restore the capabilities a second time, possibly while the original still relies
  // on them being gone.
  PermissionBitsApply(const PermissionBitsApply&) = delete;
  PermissionBitsApply& operator=(const PermissionBitsApply&) = delete;
  bool Apply() const { return apply_; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
  bool apply_ = false;
};

constexpr const char* kNoPermissionBitsAsRoot =
    "running as root and CAP_DAC_OVERRIDE cannot be dropped, so permission bits do not stop this process";

void SaveProgress(const TempDir& dir) {
  auto store = OpenStore(dir.Path());
  ASSERT_NE(AsSqlite(store), nullptr);
  store->SetInt(key::kValueMaxLevel, 12);
  store->SetString("name", "tom");
}

struct UnwritableCase {
  const char* why;
  bool needsPermissionBits;
  // Makes the file unwritable; returns what undoes it.
  std::function<std::function<void()>(const TempDir&)> make;
  const char* reason;  // in the warning
};

void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.why; }

class SqliteSettingsStoreUnwritable : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(SqliteSettingsStoreUnwritable, IsReadAndPlayedInMemoryWithOneWarningThatSavingIsOff) {
  TempDir dir;
  SaveProgress(dir);
  PermissionBitsApply bits;
  if (GetParam().needsPermissionBits && !bits.Apply()) GTEST_SKIP() << kNoPermissionBitsAsRoot;
  const std::function<void()> undo = GetParam().make(dir);
  // Read while the case is in force: this must still work, as the file is unwritable but not
  // unreadable.
  const std::string original = ReadFile(dir.File());
  {
    LogCapture log;
    auto store = OpenStore(dir.Path());
    EXPECT_NE(dynamic_cast<MemorySettingsStore*>(store.get()), nullptr);
    EXPECT_EQ(store->GetInt(key::kValueMaxLevel), 12) << "the progress is read, not a first run";
    EXPECT_EQ(store->GetString("name"), "tom");
    const auto warnings = log.Lines(spdlog::level::warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(log.Count(), 1u) << "nothing else is logged";
    EXPECT_NE(warnings[0].find("saving is off"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(GetParam().reason), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(dir.File().string()), std::string::npos) << warnings[0];
    // A change, a Save() and the store's destruction give three chances to write; the comparison
    // after undo() shows that none was taken.
    store->SetInt(key::kValueMaxLevel, 13);
    store->Save();
    EXPECT_EQ(store->GetInt(key::kValueMaxLevel), 13);
  }
  undo();
  EXPECT_EQ(ReadFile(dir.File()), original) << "the file is left as it was";
  EXPECT_TRUE(CorruptCopies(dir.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteSettingsStoreUnwritable,
    ::testing::Values(UnwritableCase{"ReadOnlyFolder", true,
                                     [](const TempDir& d) -> std::function<void()> {
                                       // Listing and opening still work, but SQLite cannot create
                                       // the -wal and -shm files beside the database.
                                       fs::permissions(d.Path(), fs::perms::owner_read | fs::perms::owner_exec);
                                       return [&d] { fs::permissions(d.Path(), fs::perms::owner_all); };
                                     },
                                     "the folder cannot be written"},
                      UnwritableCase{"ReadOnlyFile", true,
                                     [](const TempDir& d) -> std::function<void()> {
                                       fs::permissions(d.File(), fs::perms::owner_read);
                                       return [&d] {
                                         fs::permissions(d.File(), fs::perms::owner_read | fs::perms::owner_write);
                                       };
                                     },
                                     "read-only"},
                      // A file of an older build in rollback-journal mode, while another
                      // process holds its write lock: it can be read but not switched to WAL.
                      UnwritableCase{"LockedByAnotherProcess", false,
                                     [](const TempDir& d) -> std::function<void()> {
                                       ExecSql(d.File(), "PRAGMA journal_mode = DELETE;");
                                       // std::function must be copyable, and the handle has to
                                       // outlive this lambda; the shared pointer serves both.
                                       auto other = std::make_shared<sqlite3*>(nullptr);
                                       EXPECT_EQ(sqlite3_open(d.File().c_str(), other.get()), SQLITE_OK);
                                       // A second connection in this process plays the other one.
                                       // Its lock keeps writers out and lets readers in, and the
                                       // UPDATE matches no row, so the stored values do not
                                       // change.
                                       EXPECT_EQ(sqlite3_exec(*other,
                                                              "BEGIN IMMEDIATE; UPDATE settings SET value = 1 WHERE 0;",
                                                              nullptr, nullptr, nullptr),
                                                 SQLITE_OK);
                                       return [other] {
                                         sqlite3_exec(*other, "ROLLBACK", nullptr, nullptr, nullptr);
                                         sqlite3_close(*other);
                                       };
                                     },
                                     "locked"}),
    [](const ::testing::TestParamInfo<UnwritableCase>& info) { return std::string(info.param.why); });

// A read-only folder's file is read through a file: URI; a folder name that
// looks like URI syntax must still name the folder.
TEST(SqliteSettingsStore, AReadOnlyFolderWhoseNameLooksLikeAUriIsReadToo) {
  TempDir dir;
  // Taken as URI text, ? would start the query, # the fragment, and %41 would turn into A, so an
  // unescaped path would end at "save".
  const fs::path data = dir.Path() / "save?immutable=0&mode=rw#x%41 y";
  {
    auto store = OpenStore(data);
    ASSERT_NE(AsSqlite(store), nullptr);
    store->SetInt(key::kValueMaxLevel, 8);
  }
  PermissionBitsApply bits;
  if (!bits.Apply()) GTEST_SKIP() << kNoPermissionBitsAsRoot;
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
  {
    LogCapture log;
    auto store = OpenStore(data);
    EXPECT_EQ(store->GetInt(key::kValueMaxLevel), 8);
    EXPECT_EQ(log.Lines(spdlog::level::warn).size(), 1u);
  }
  // Gives the folder back its write permission, without which its content cannot be removed.
  fs::permissions(data, fs::perms::owner_all);
}

struct UnreadableCase {
  const char* why;
  bool needsPermissionBits;
  std::function<std::function<void()>(const TempDir&)> make;
  const char* reason;  // in the error line
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.why; }

class SqliteSettingsStoreLeftAlone : public ::testing::TestWithParam<UnreadableCase> {};

// Sound files the game must not read, or may not: never moved aside, never
// written; the game runs in memory from an empty store.
TEST_P(SqliteSettingsStoreLeftAlone, IsLeftAsItIsWithOneErrorAndTheGameRunsInMemory) {
  TempDir dir;
  PermissionBitsApply bits;
  if (GetParam().needsPermissionBits && !bits.Apply()) GTEST_SKIP() << kNoPermissionBitsAsRoot;
  const std::function<void()> undo = GetParam().make(dir);
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  {
    LogCapture log;
    auto store = OpenStore(dir.Path());
    EXPECT_NE(dynamic_cast<MemorySettingsStore*>(store.get()), nullptr);
    EXPECT_FALSE(store->HasKey("coins"));
    const auto errors = log.Lines(spdlog::level::err);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(log.Count(), 1u) << "nothing else is logged";
    EXPECT_NE(errors[0].find(dir.File().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().reason), std::string::npos) << errors[0];
    store->SetInt("coins", 1);
    store->Save();
  }
  // Also catches -wal and -shm files made by a mere attempt to open the database.
  EXPECT_EQ(listing(), before) << "nothing is moved, created or removed";
  // Must come first: without read permission the check below could not open the file.
  undo();
  if (fs::is_regular_file(dir.File())) {
    EXPECT_NE(ExecSqlScalar(dir.File(), "SELECT count(*) FROM sqlite_schema"), "") << "still a database";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteSettingsStoreLeftAlone,
    ::testing::Values(UnreadableCase{"NoPermissionToRead", true,
                                     [](const TempDir& d) -> std::function<void()> {
                                       SaveCoins(d);
                                       fs::permissions(d.File(), fs::perms::none);
                                       return [&d] {
                                         fs::permissions(d.File(), fs::perms::owner_read | fs::perms::owner_write);
                                       };
                                     },
                                     "Permission denied"},
                      UnreadableCase{"AFolderInItsPlace", false,
                                     [](const TempDir& d) -> std::function<void()> {
                                       fs::create_directory(d.File());
                                       WriteFile(d.File() / "keep", "x");
                                       return [] {};
                                     },
                                     "a folder"},
                      UnreadableCase{"NewerSchemaVersion", false,
                                     [](const TempDir& d) -> std::function<void()> {
                                       SaveCoins(d);
                                       ExecSql(d.File(), "PRAGMA user_version = 2;");
                                       return [] {};
                                     },
                                     "newer version"},
                      UnreadableCase{"ForeignDatabase", false,
                                     [](const TempDir& d) -> std::function<void()> {
                                       // A readable database with a foreign table, so it is
                                       // refused, not treated as damaged and moved.
                                       ExecSql(d.File(), "CREATE TABLE scores(who TEXT, points INTEGER);");
                                       return [] {};
                                     },
                                     "not a settings file"},
                      UnreadableCase{"TableWithoutKeyConstraint", false,
                                     [](const TempDir& d) -> std::function<void()> {
                                       // Version and column names fit, but without a key
                                       // constraint the table could hold several rows for one key.
                                       ExecSql(d.File(),
                                               "CREATE TABLE settings(key, kind, value); PRAGMA user_version = 1;"
                                               "INSERT INTO settings VALUES('coins', 'int', 5);");
                                       return [] {};
                                     },
                                     "unexpected table layout"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.why); });

// Runs check in a child process that has a small tmpfs of its own mounted on
// `at` (in a mount namespace of its own, so nothing outside sees it), after
// prepare(at) has run there and then break(at) has made the disk unusable.
// Returns what check reported ("" when all was well), or nullopt when this
// machine lets no process mount (no CAP_SYS_ADMIN, no user namespaces).
std::optional<std::string> OnASmallDiskOfItsOwn(const fs::path& at, const std::function<void(const fs::path&)>& prepare,
                                                const std::function<std::string(const fs::path&)>& breakDisk,
                                                const std::function<std::string(const fs::path&)>& check) {
  // The child sends its findings through this pipe, because failures recorded by googletest in a
  // forked child do not reach the parent.
  int report[2];
  if (pipe(report) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(report[0]);
    // Sends the text and ends the child; it does not return, so the calls below need no else. Code
    // 77 stands for a machine that refuses the mount.
    auto finish = [&](const std::string& text, int code) {
      if (write(report[1], text.data(), text.size()) < 0) _exit(6);
      _exit(code);
    };
    // Read before unshare: in a new user namespace without a mapping both would come back as the
    // overflow id.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // Works at once with CAP_SYS_ADMIN. Without it, a new user namespace gives the child full
    // capabilities inside it; that call needs a single-threaded process, which a fresh fork is.
    if (unshare(CLONE_NEWNS) != 0) {
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) finish("", 77);
      // Without privileges the kernel refuses the gid_map write until setgroups is denied, so the
      // order counts. The maps make the child's own user and group 0 inside.
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    // Where / is a shared mount, a mount made here would otherwise spread to the parent's
    // namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) finish("", 77);
    // Covers the folder with an empty file system of 512 KiB, which goes away with the namespace
    // when the child ends.
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, "size=512k") != 0) finish("", 77);
    prepare(at);
    // A disk that could not be broken is reported as a problem, so the test does not pass without
    // having tested anything.
    if (std::string broken = breakDisk(at); !broken.empty()) finish(broken, 1);
    finish(check(at), 0);
  }
  // Without this the read loop would not see the end of file after the child has gone.
  close(report[1]);
  std::string text;
  char buffer[512];
  // Reads to the end before waiting: a report larger than the pipe's buffer would otherwise block
  // the child in write while the parent waits for it.
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(report[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
  // A child that was killed may have sent nothing, and the empty text would read as success.
  if (!WIFEXITED(status)) return "the child did not exit: wait status " + std::to_string(status);
  return text;
}

struct DiskCase {
  const char* why;
  std::function<std::string(const fs::path&)> breakDisk;  // "" when done
  const char* reason;                                     // in the warning
};

void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.why; }

class SqliteSettingsStoreDisk : public ::testing::TestWithParam<DiskCase> {};

TEST_P(SqliteSettingsStoreDisk, AFileOnADiskThatCannotTakeWritesIsReadWithSavingOff) {
  TempDir dir;
  const std::optional<std::string> problems = OnASmallDiskOfItsOwn(
      dir.Path(),
      [](const fs::path& at) {
        auto store = OpenStore(at);
        store->SetInt(key::kValueMaxLevel, 21);
        store->SetString("name", "tom");
      },
      GetParam().breakDisk,
      [&](const fs::path& at) {
        std::ostringstream out;
        LogCapture log;
        {
          auto store = OpenStore(at);
          if (store->GetInt(key::kValueMaxLevel) != 21 || store->GetString("name") != "tom") {
            out << "the progress was not read; ";
          }
          if (!dynamic_cast<MemorySettingsStore*>(store.get())) out << "not a memory store; ";
          store->SetInt(key::kValueMaxLevel, 22);
          store->Save();
        }
        const auto warnings = log.Lines(spdlog::level::warn);
        if (warnings.size() != 1 || log.Count() != 1) {
          out << log.Count() << " line(s) logged, " << warnings.size() << " warning(s): ";
          for (const auto& level : {spdlog::level::warn, spdlog::level::err}) {
            for (const auto& line : log.Lines(level)) out << line << " | ";
          }
        } else if (warnings[0].find("saving is off") == std::string::npos ||
                   warnings[0].find(GetParam().reason) == std::string::npos) {
          out << "warning: " << warnings[0];
        }
        return out.str();
      });
  if (!problems)
    GTEST_SKIP() << "this machine lets no process mount a tmpfs of its own (no CAP_SYS_ADMIN, no user namespaces)";
  EXPECT_EQ(*problems, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteSettingsStoreDisk,
    ::testing::Values(DiskCase{"ReadOnlyMount",
                               [](const fs::path& at) -> std::string {
                                 // The kernel refuses this while a file there is open for writing,
                                 // so the store made by prepare must be closed by then.
                                 if (mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
                                   return std::string("remount read-only: ") + strerror(errno);
                                 }
                                 return "";
                               },
                               "Read-only file system"},
                      DiskCase{"FullDisk",
                               [](const fs::path& at) -> std::string {
                                 std::ofstream fill(at / "filler", std::ios::binary);
                                 const std::string block(4096, 'x');
                                 // Tries up to 4 MiB, eight times the disk, and stops at the first
                                 // block that fails. The flush makes the stream write each block
                                 // out, so the error shows at once.
                                 for (int i = 0; i < 1024 && fill.write(block.data(), block.size()); ++i) {
                                   fill.flush();
                                 }
                                 // settings.db takes part of the 512 KiB, so on a full disk the
                                 // filler stays below it; had the limit not held, it would have 4
                                 // MiB.
                                 return fs::file_size(at / "filler") < 512 * 1024 ? "" : "the disk did not fill";
                               },
                               "No space left on device"}),
    [](const ::testing::TestParamInfo<DiskCase>& info) { return std::string(info.param.why); });

// ---- saves under another process's lock ------------------------------------

// Holds the file's write lock through a connection of its own until Release()
// (or the end of scope), as another game saving would.
class WriteLock {
 public:
  explicit WriteLock(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~WriteLock() {
    // After an early Release() this second ROLLBACK fails for want of a transaction, and the error
    // is ignored.
    Release();
    sqlite3_close(db_);
  }
  void Release() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

// A save during play does not wait out a long lock: the lock below is held
// for far longer than a frame's save may wait, and that save fails (it would
// succeed if it waited the exit's full time). The changes stay pending; the
// exit's save waits long enough to write them.
TEST(SqliteSettingsStore, ASaveDuringPlayGivesUpUnderALongLockAndTheExitSaveWaitsItOut) {
  // The condition puts the frame wait below a tenth of the exit wait, while the lock lasts a
  // quarter. Were the exit wait 1000 ms, the frame's save would give up before 100 ms, the lock
  // would go at 250 ms, and the exit's save would have ample time left.
  static_assert(SqliteSettingsStore::kFrameSaveWaitMs * 5 < SqliteSettingsStore::kExitSaveWaitMs / 2);
  TempDir dir;
  auto store = OpenStore(dir.Path());
  SqliteSettingsStore* sqlite = AsSqlite(store);
  ASSERT_NE(sqlite, nullptr);
  sqlite->SetInt("base", 1);
  ASSERT_TRUE(sqlite->TrySave());

  WriteLock lock(dir.File());
  std::thread release([&lock] {
    std::this_thread::sleep_for(std::chrono::milliseconds(SqliteSettingsStore::kExitSaveWaitMs / 4));
    lock.Release();
  });
  sqlite->SetInt(key::kValueMaxLevel, 5);
  const bool frameSaved = sqlite->TrySave(SqliteSettingsStore::SaveWait::Frame);
  const bool exitSaved = sqlite->TrySave(SqliteSettingsStore::SaveWait::Exit);
  // The thread uses lock, which is destroyed at the end of the test, and a std::thread destroyed
  // unjoined ends the program. The join stands before the checks so that no early return can skip
  // it.
  release.join();
  EXPECT_FALSE(frameSaved) << "the frame's save waited out the whole lock";
  EXPECT_TRUE(exitSaved);
  EXPECT_EQ(OpenStore(dir.Path())->GetInt(key::kValueMaxLevel), 5);
}

TEST(SqliteSettingsStore, AnExitWhoseSaveFailsTooSaysWhatIsLost) {
  TempDir dir;
  auto store = OpenStore(dir.Path());
  ASSERT_NE(AsSqlite(store), nullptr);
  // Saved before the lock, so it must not be counted among the lost values below.
  store->SetInt("base", 1);
  store->Save();
  WriteLock lock(dir.File());
  LogCapture log;
  store->SetInt(key::kValueMaxLevel, 4);
  // A newline in a key would split the log line in two if it were written out raw.
  store->SetString("name\nforged line", "tom");
  store->Save();  // fails: one error line, changes kept
  store.reset();  // the exit's save fails too
  const auto errors = log.Lines(spdlog::level::err);
  // The failed Save() and the failed exit give different messages: the first promises another try,
  // the second has none left.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("next save tries again"), std::string::npos) << errors[0];
  const std::string& lost = errors[1];
  EXPECT_NE(lost.find("lost"), std::string::npos) << lost;
  EXPECT_NE(lost.find("2 value(s)"), std::string::npos) << lost;
  EXPECT_NE(lost.find(key::kValueMaxLevel), std::string::npos) << lost;
  EXPECT_NE(lost.find("name\\nforged line"), std::string::npos) << "keys are quoted: " << lost;
  EXPECT_NE(lost.find(dir.File().string()), std::string::npos) << lost;
  lock.Release();
  EXPECT_EQ(OpenStore(dir.Path())->GetInt("base"), 1);
}

class DefaultDataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = getenv(name);
      // Copied, since setenv may invalidate what getenv returned. nullopt marks a variable that
      // was not set, which is not the same as an empty one.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  // The environment belongs to the whole process, so later tests would otherwise run with this
  // test's paths.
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
  // A relative or empty XDG_DATA_HOME counts as unset, and so does an empty HOME. fs::path
  // compares element by element, so the leading ./ of the last result matters.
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
