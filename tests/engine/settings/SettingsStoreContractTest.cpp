// The behaviour every settings store gives the game, checked on each store.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>

#include "engine/settings/MemorySettingsStore.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "platform/SettingsStore.h"
#include "support/TempDir.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

class TempDir : public tp::test::TempDir {
 public:
  TempDir() : tp::test::TempDir("tp-settings") {}
};

// A name for test output and a factory. The folder is offered to both factories, but the memory
// store has no use for it.
struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<SettingsStore>(const fs::path& dir)> open;
};

// googletest finds this by argument-dependent lookup; without it a parameter would be printed as
// raw bytes, std::function included.
void PrintTo(const StoreKind& kind, std::ostream* os) { *os << kind.name; }

class SettingsStoreContract : public ::testing::TestWithParam<StoreKind> {
 protected:
  // Opens a fresh store for each test. The fatal assertion keeps the test body from running on a
  // null pointer, since googletest skips the body after a fatal failure in SetUp.
  void SetUp() override {
    store_ = GetParam().open(dir_.Path());
    ASSERT_NE(store_, nullptr);
  }
  // Declared before store_, so it is destroyed after it: a store that still writes on destruction
  // finds its folder object alive.
  TempDir dir_;
  std::unique_ptr<SettingsStore> store_;
};

enum class Kind { Int, Float, String };

// Writes one fixed value of the wanted kind, which the kind test then looks for: 42, 2.5f or
// "forty-two".
void Write(SettingsStore& store, Kind kind, std::string_view key) {
  switch (kind) {
    case Kind::Int:
      store.SetInt(key, 42);
      break;
    case Kind::Float:
      store.SetFloat(key, 2.5f);
      break;
    case Kind::String:
      store.SetString(key, "forty-two");
      break;
  }
}

TEST_P(SettingsStoreContract, ReadOfAnotherKindReturnsTheDefault) {
  const Kind kinds[] = {Kind::Int, Kind::Float, Kind::String};
  for (Kind stored : kinds) {
    store_->DeleteAll();
    Write(*store_, stored, "key");
    SCOPED_TRACE(static_cast<int>(stored));
    // With a float stored, GetInt gives -7, not 2: a value is not converted between kinds, and
    // HasKey below is true whatever the kind.
    EXPECT_EQ(store_->GetInt("key", -7), stored == Kind::Int ? 42 : -7);
    EXPECT_EQ(store_->GetFloat("key", -7.5f), stored == Kind::Float ? 2.5f : -7.5f);
    EXPECT_EQ(store_->GetString("key", "dflt"), stored == Kind::String ? "forty-two" : "dflt");
    EXPECT_TRUE(store_->HasKey("key"));
  }
}

TEST_P(SettingsStoreContract, WritingAnotherKindReplacesTheKind) {
  store_->SetInt("coins", 5);
  store_->SetFloat("coins", 0.25f);
  EXPECT_EQ(store_->GetInt("coins", -1), -1);
  EXPECT_EQ(store_->GetFloat("coins", -1.0f), 0.25f);
  store_->SetString("coins", "");
  EXPECT_EQ(store_->GetFloat("coins", -1.0f), -1.0f);
  // An empty string is a stored value, so it wins over the default.
  EXPECT_EQ(store_->GetString("coins", "dflt"), "");
  EXPECT_TRUE(store_->HasKey("coins"));
}

TEST_P(SettingsStoreContract, MissingKeysReadAsTheCallersDefault) {
  EXPECT_FALSE(store_->HasKey("nothing"));
  EXPECT_EQ(store_->GetInt("nothing"), 0);
  EXPECT_EQ(store_->GetInt("nothing", 99), 99);
  EXPECT_EQ(store_->GetFloat("nothing"), 0.0f);
  EXPECT_EQ(store_->GetFloat("nothing", -3.5f), -3.5f);
  EXPECT_EQ(store_->GetString("nothing"), "");
  EXPECT_EQ(store_->GetString("nothing", "abc"), "abc");
  EXPECT_EQ(store_->GetPosition("nothing"), Vector3::zero());
  EXPECT_FALSE(store_->HasKey("nothing")) << "a read must not create the key";
}

TEST_P(SettingsStoreContract, EveryWriteIsVisibleToTheNextRead) {
  for (int32_t i = 0; i < 50; ++i) {
    store_->SetInt("level", i);
    ASSERT_EQ(store_->GetInt("level", -1), i);
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The defaults passed when reading are 1.0f, which is neither negative nor NaN, so a lost write
  // cannot pass for a stored one.
  store_->SetFloat("volume", 0.0f);
  store_->SetFloat("volume", -0.0f);  // same under ==, different value
  EXPECT_TRUE(std::signbit(store_->GetFloat("volume", 1.0f)));
  store_->SetFloat("volume", nan);
  EXPECT_TRUE(std::isnan(store_->GetFloat("volume", 1.0f)));
  store_->SetString("name", "a");
  // The length of 3 is needed: built from the bare literal, the string would end at the NUL and
  // hold just "b".
  store_->SetString("name", std::string("b\0c", 3));
  EXPECT_EQ(store_->GetString("name"), std::string("b\0c", 3));
  store_->SetInt("edge", std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store_->GetInt("edge"), std::numeric_limits<int32_t>::min());
}

TEST_P(SettingsStoreContract, KeysAreCaseSensitiveAndExact) {
  store_->SetInt("Volum", 1);
  store_->SetInt("volum", 2);
  EXPECT_EQ(store_->GetInt("Volum"), 1);
  EXPECT_EQ(store_->GetInt("volum"), 2);
  EXPECT_FALSE(store_->HasKey("VOLUM"));
  EXPECT_FALSE(store_->HasKey("Volum "));
  EXPECT_FALSE(store_->HasKey("Volu"));
  store_->SetInt("", 3);
  EXPECT_EQ(store_->GetInt(""), 3);
}

TEST_P(SettingsStoreContract, DeleteAllForgetsEveryKeyAtOnce) {
  store_->SetInt("a", 1);
  store_->SetFloat("b", 2.0f);
  store_->SetString("c", "3");
  // Three keys are saved and one is not, so the wipe has to cover both what a store has written
  // out and what it still holds back.
  store_->Save();
  store_->SetInt("d", 4);  // not saved yet
  store_->DeleteAll();
  for (const char* key : {"a", "b", "c", "d"}) EXPECT_FALSE(store_->HasKey(key)) << key;
  EXPECT_EQ(store_->GetInt("a", -1), -1);
  EXPECT_EQ(store_->GetFloat("b", -1.0f), -1.0f);
  EXPECT_EQ(store_->GetString("c", "gone"), "gone");
  store_->SetInt("a", 10);
  EXPECT_EQ(store_->GetInt("a"), 10);
}

TEST_P(SettingsStoreContract, PositionsRoundTripThroughTheStore) {
  store_->SetPosition("PosFlag", {1.5f, -2.0f, 0.0f});
  EXPECT_EQ(store_->GetString("PosFlag"), "AAAAwD8AAADAAAAAAA==");
  EXPECT_EQ(store_->GetPosition("PosFlag"), Vector3(1.5f, -2.0f, 0.0f));
  // A bad value reads as the origin and is left as it was.
  store_->SetString("PosFlag", "AAAAwD8AAADA");
  EXPECT_EQ(store_->GetPosition("PosFlag"), Vector3::zero());
  EXPECT_EQ(store_->GetString("PosFlag"), "AAAAwD8AAADA");
  store_->SetInt("PosFlag", 3);
  EXPECT_EQ(store_->GetPosition("PosFlag"), Vector3::zero());
}

// A state hash keeps the store's dump while the revision stays: every change
// the dump shows must move it, and writes that change nothing should not.
// The content hash the store keeps as it goes must match the one worked out
// from the dump, and move with the dump.
TEST_P(SettingsStoreContract, DumpRevisionAndContentHashFollowEveryChangeTheDumpShows) {
  // The steps run in order on one store, and each starts from what the one before left, so moving
  // one can turn its changes flag wrong. The step on traded bytes adds key "sx" with an empty
  // value beside key "s" with "x": a hash over key and value run together would see "sx" for both.
  const struct {
    const char* what;
    std::function<void(SettingsStore&)> op;
    bool changes;
  } steps[] = {
      {"a new int", [](SettingsStore& s) { s.SetInt("a", 1); }, true},
      {"the same int", [](SettingsStore& s) { s.SetInt("a", 1); }, false},
      {"another int", [](SettingsStore& s) { s.SetInt("a", 2); }, true},
      {"a float over the int", [](SettingsStore& s) { s.SetFloat("a", 2.0f); }, true},
      {"-0 over +0", [](SettingsStore& s) { s.SetFloat("z", 0.0f), s.SetFloat("z", -0.0f); }, true},
      {"a string", [](SettingsStore& s) { s.SetString("s", "x"); }, true},
      {"a key and value that trade bytes", [](SettingsStore& s) { s.SetString("sx", ""); }, true},
      {"the same string", [](SettingsStore& s) { s.SetString("s", "x"); }, false},
      {"a save", [](SettingsStore& s) { s.Save(); }, false},
      {"reads", [](SettingsStore& s) { (void)s.GetInt("a"), (void)s.HasKey("b"), (void)s.GetString("s"); }, false},
      {"delete all", [](SettingsStore& s) { s.DeleteAll(); }, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    const uint64_t before = store_->DumpRevision(), hashBefore = store_->ContentHash();
    const std::string dumpBefore = store_->Dump().dump();
    step.op(*store_);
    ASSERT_NE(store_->DumpRevision(), 0u);
    // Checks the table itself: a flag that disagrees with the dump fails here, before the revision
    // and the hash are held to it.
    EXPECT_EQ(store_->Dump().dump() != dumpBefore, step.changes);
    EXPECT_EQ(store_->DumpRevision() != before, step.changes);
    EXPECT_EQ(store_->ContentHash() != hashBefore, step.changes);
    // The qualified call goes past virtual dispatch to the base class version, for comparison with
    // the store's own.
    EXPECT_EQ(store_->ContentHash(), store_->SettingsStore::ContentHash());
  }
  // Another store never shares a revision, even one assigned over it.
  MemorySettingsStore fresh, other;
  EXPECT_NE(fresh.DumpRevision(), other.DumpRevision());
  other.SetInt("k", 1);
  // Read before the assignment. Whoever kept a dump under this number must not take the emptied
  // store for the old one, so the assignment may not bring the number back.
  const uint64_t held = other.DumpRevision();
  other = MemorySettingsStore();
  EXPECT_NE(other.DumpRevision(), held);
}

// The last argument turns the parameter's name into the test's suffix, such as /Memory; googletest
// accepts letters, digits and underscores there, and the names have to differ.
INSTANTIATE_TEST_SUITE_P(Stores, SettingsStoreContract,
                         ::testing::Values(StoreKind{"Memory",
                                                     [](const fs::path&) -> std::unique_ptr<SettingsStore> {
                                                       return std::make_unique<MemorySettingsStore>();
                                                     }},
                                           StoreKind{"Sqlite", [](const fs::path& dir) { return OpenStore(dir); }}),
                         [](const ::testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

TEST(SettingsStoreOpen, OpenStoreOnAWritableFolderGivesTheSqliteStore) {
  TempDir dir;
  // Neither folder exists yet, so OpenStore has to create both levels. The cast matters because
  // OpenStore gives a memory store when a folder cannot be used.
  const auto store = OpenStore(dir.Path() / "nested" / "deeper");
  EXPECT_NE(dynamic_cast<SqliteSettingsStore*>(store.get()), nullptr);
  EXPECT_TRUE(fs::is_regular_file(dir.Path() / "nested" / "deeper" / "settings.db"));
}

class PlayerPrefsTest : public ::testing::Test {
 protected:
  // The active store is shared by the whole process and held as a plain pointer that owns nothing.
  // ForwardsToTheActiveStore registers a local object, so the pointer must be cleared before
  // another test reads through it.
  void TearDown() override { SetActiveSettingsStore(nullptr); }
};

TEST_F(PlayerPrefsTest, WithoutAStoreReadsAreDefaultsAndWritesAreDropped) {
  SetActiveSettingsStore(nullptr);
  PlayerPrefs::SetInt("coins", 5);
  PlayerPrefs::SetFloat("volume", 0.5f);
  PlayerPrefs::SetString("name", "cat");
  PlayerPrefs::SetPosition("PosFlag", {1, 2, 3});
  PlayerPrefs::Save();
  PlayerPrefs::DeleteAll();
  EXPECT_EQ(PlayerPrefs::GetInt("coins", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume", 0.75f), 0.75f);
  EXPECT_EQ(PlayerPrefs::GetString("name", "dog"), "dog");
  EXPECT_EQ(PlayerPrefs::GetPosition("PosFlag"), Vector3::zero());
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
}

TEST_F(PlayerPrefsTest, ForwardsToTheActiveStore) {
  MemorySettingsStore store;
  SetActiveSettingsStore(&store);
  EXPECT_EQ(ActiveSettingsStore(), &store);
  PlayerPrefs::SetInt("coins", 5);
  PlayerPrefs::SetFloat("volume", 0.5f);
  PlayerPrefs::SetString("name", "cat");
  PlayerPrefs::SetPosition("PosFlag", {1, 2, 3});
  EXPECT_EQ(store.GetInt("coins"), 5);
  EXPECT_EQ(store.GetFloat("volume"), 0.5f);
  EXPECT_EQ(store.GetString("name"), "cat");
  EXPECT_EQ(PlayerPrefs::GetPosition("PosFlag"), Vector3(1, 2, 3));
  EXPECT_TRUE(PlayerPrefs::HasKey("coins"));
  EXPECT_TRUE(store.HasPendingChanges());
  PlayerPrefs::Save();
  EXPECT_FALSE(store.HasPendingChanges());
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(store.HasKey("coins"));
}

TEST(MemorySettingsStore, JournalsOnlyRealChanges) {
  MemorySettingsStore store;
  store.Load("coins", int32_t{5});
  EXPECT_FALSE(store.HasPendingChanges()) << "loaded values are already saved";
  // Equal to the loaded value and so no change; the new key "zero" on the next line is one until
  // MarkSaved.
  store.SetInt("coins", 5);
  store.SetFloat("zero", 0.0f);
  store.MarkSaved();
  store.SetFloat("zero", 0.0f);
  EXPECT_FALSE(store.HasPendingChanges()) << "same value again is not a change";
  store.SetInt("coins", 6);
  store.SetInt("coins", 7);
  // Other bits than the stored +0, so it counts as a change although the two compare equal.
  store.SetFloat("zero", -0.0f);
  std::vector<std::string> keys;
  store.ForEachPending([&](std::string_view key, const MemorySettingsStore::Value&) { keys.emplace_back(key); });
  EXPECT_EQ(keys, (std::vector<std::string>{"coins", "zero"})) << "each key once, in first-write order";
  EXPECT_FALSE(store.WipePending());
  // The wipe drops the journal entries for "coins" and "zero" and sets a flag in their place. A
  // later save has to erase first and write "after" second.
  store.DeleteAll();
  EXPECT_TRUE(store.WipePending());
  store.SetInt("after", 1);
  keys.clear();
  store.ForEachPending([&](std::string_view key, const MemorySettingsStore::Value&) { keys.emplace_back(key); });
  EXPECT_EQ(keys, (std::vector<std::string>{"after"}));
  // Must settle the wipe as well as the written key.
  store.MarkSaved();
  EXPECT_FALSE(store.HasPendingChanges());
}

}  // namespace
}  // namespace tp
