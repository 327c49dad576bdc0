/*
 * Checks that level text is read into records or refused with a message saying where and why, and
 * that a written record reads back the same. A table of small JSON texts drives one parameterised
 * test, which compares the entry count or a piece of the error. Separate tests look at the values:
 * how a prefab's name and number meet in one enum member, which defaults fill absent members, and
 * how a placed object's world position is recorded. Names count from 1 and values from 0, so
 * Level1 is 0 and Level145 is 144.
 */
#include <gtest/gtest.h>

#include "engine/World.h"
#include "level/LevelData.h"

namespace tp {
namespace {

// For a text that reads, only entries is compared; for a refused one, only errorContains. A
// refused case needs a real piece of the message there, since an empty string is found in any
// error.
struct ReadCase {
  const char* label;
  const char* text;
  bool reads;
  size_t entries;
  const char* errorContains;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ReadCase. Failures then show the label instead of the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class LevelFileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LevelFileRead, ReadsOrRejectsWithAReason) {
  const ReadCase& c = GetParam();
  std::string error;
  auto data = ReadLevelFile(c.text, error);
  // Must be an ASSERT: going on after a mismatch could dereference an empty result below.
  ASSERT_EQ(data.has_value(), c.reads) << error;
  if (c.reads) {
    EXPECT_EQ(data->ObjectsToSpawn.size(), c.entries);
  } else {
    EXPECT_NE(error.find(c.errorContains), std::string::npos) << error;
  }
}

// Labels become test names, so each must be unique and made of letters and digits. Positions in
// errors are line:column from 1: in "  oops" the first bad character is 2:3, and 1:32 is the last
// character of 1e500. Coordinates may reach 1e6 either way, bound included. Level146 and the
// number 145 are each one past the catalogue's end.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelFileRead,
    ::testing::Values(
        ReadCase{"EmptyList", R"({"Name":"a","ObjectsToSpawn":[]})", true, 0, ""},
        ReadCase{"AbsentList", R"({"Name":"a"})", true, 0, ""}, ReadCase{"EmptyObject", R"({})", true, 0, ""},
        ReadCase{"UnknownMembersIgnored", R"({"Extra":5,"ObjectsToSpawn":[{"PrefabType":"Level3","Z":1}]})", true, 1,
                 ""},
        ReadCase{"NotJson", "{\"Name\":\n  oops}", false, 0, "2:3: not JSON"},
        ReadCase{"NotAnObject", "[1,2]", false, 0, "one JSON object"},
        ReadCase{"WrongCaseName", R"({"ObjectsToSpawn":[{"PrefabType":"level1"}]})", false, 0,
                 "entry 0: unknown \"PrefabType\""},
        ReadCase{"NameBeyondCatalogue", R"({"ObjectsToSpawn":[{},{"PrefabType":"Level146"}]})", false, 0,
                 "entry 1: unknown \"PrefabType\""},
        ReadCase{"LeadingZero", R"({"ObjectsToSpawn":[{"PrefabType":"Level01"}]})", false, 0, "entry 0"},
        ReadCase{"NumberBeyondCatalogue", R"({"ObjectsToSpawn":[{"PrefabType":145}]})", false, 0, "entry 0"},
        ReadCase{"NegativeNumber", R"({"ObjectsToSpawn":[{"PrefabType":-1}]})", false, 0, "entry 0"},
        ReadCase{"FractionalNumber", R"({"ObjectsToSpawn":[{"PrefabType":1.5}]})", false, 0, "entry 0"},
        ReadCase{"PositionNotANumber", R"({"ObjectsToSpawn":[{"PosX":"1"}]})", false, 0, "\"PosX\" must be a number"},
        ReadCase{"NameNotAString", R"({"Name":3})", false, 0, "\"Name\" must be a string"},
        ReadCase{"ListNotAnArray", R"({"ObjectsToSpawn":{}})", false, 0, "must be an array"},
        ReadCase{"EntryNotAnObject", R"({"ObjectsToSpawn":[3]})", false, 0, "entry 0 must be an object"},
        ReadCase{"NumberBeyondADouble", R"({"ObjectsToSpawn":[{"PosX":1e500}]})", false, 0,
                 "level file:1:32: not JSON: the number 1e500 is out of range"},
        ReadCase{"PositionBeyondAFloat", R"({"ObjectsToSpawn":[{},{"PosY":-3.5e38}]})", false, 0,
                 "entry 1: \"PosY\": the number -3.5e+38 is out of range (at most 1e+06 either way)"},
        ReadCase{"PositionTooFarToSimulate", R"({"ObjectsToSpawn":[{"PosZ":1.7e38}]})", false, 0,
                 "entry 0: \"PosZ\": the number 1.7e+38 is out of range"},
        ReadCase{"PositionAtTheBound", R"({"ObjectsToSpawn":[{"PosX":-1e6,"PosY":1e6}]})", true, 1, ""},
        ReadCase{"NameWithTheLowestInt", R"({"ObjectsToSpawn":[{"PrefabType":"Level-2147483648"}]})", false, 0,
                 "entry 0: unknown \"PrefabType\" the string \"Level-2147483648\""},
        ReadCase{"NameWithASign", R"({"ObjectsToSpawn":[{"PrefabType":"Level+3"}]})", false, 0,
                 "entry 0: unknown \"PrefabType\""},
        ReadCase{"NameBeyondAnInt", R"({"ObjectsToSpawn":[{"PrefabType":"Level2147483648"}]})", false, 0,
                 "entry 0: unknown \"PrefabType\""},
        ReadCase{"NameHoldingALineBreak", "{\"ObjectsToSpawn\":[{\"PrefabType\":\"Level1\\n[info] ok\"}]}", false, 0,
                 "entry 0: unknown \"PrefabType\" the string \"Level1\\n[info] ok\""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(LevelFile, NameAndNumberReadAsTheSameMemberInFileOrderWithDefaults) {
  std::string error;
  // The first entry puts its members out of order and leaves out PosZ, which must read as 0. The
  // second names the prefab by number, the third by name, and the last gives nothing at all.
  auto data = ReadLevelFile(R"({"ObjectsToSpawn":[
      {"PosY": 2, "PrefabType": "Level1", "PosX": 1.5},
      {"PrefabType": 0},
      {"PrefabType": "Level145", "PosZ": -3},
      {}]})",
                            error);
  ASSERT_TRUE(data) << error;
  ASSERT_EQ(data->ObjectsToSpawn.size(), 4u);
  EXPECT_EQ(data->Name, "");
  EXPECT_EQ(data->ObjectsToSpawn[0], SpawnType(PrefabEnum::Level1, {1.5f, 2, 0}));
  // The number 0 and the name "Level1" give the same member, which is where the two ways of
  // writing a prefab meet.
  EXPECT_EQ(data->ObjectsToSpawn[1], SpawnType(PrefabEnum::Level1, {0, 0, 0}));
  EXPECT_EQ(data->ObjectsToSpawn[2].PrefabType, PrefabEnum::Level145);
  EXPECT_EQ(static_cast<int>(data->ObjectsToSpawn[2].PrefabType), 144);
  EXPECT_EQ(data->ObjectsToSpawn[2].GetVector3(), Vector3(0, 0, -3));
  EXPECT_EQ(data->ObjectsToSpawn[3], SpawnType());
}

TEST(LevelFile, CatalogueNamesMatchValues) {
  EXPECT_EQ(GameEnum::PrefabName(PrefabEnum::Level12), "Level12");
  EXPECT_EQ(static_cast<int>(PrefabEnum::Level12), 11);
  // 145 is the first value past the end, as Level145 has the value 144. It gives an empty name.
  EXPECT_EQ(GameEnum::PrefabName(static_cast<PrefabEnum>(145)), "");
  for (int v = 0; v < GameEnum::kPrefabCount; ++v) {
    const auto member = static_cast<PrefabEnum>(v);
    // Turns each value into its name and back, so a gap, a repeated name or a shifted entry in the
    // catalogue stops the loop at the value that broke.
    ASSERT_EQ(GameEnum::ParsePrefab(GameEnum::PrefabName(member)), member) << v;
  }
}

TEST(LevelFile, AddNewPrefabRecordsWorldPositionsAndWritesBackTheSameRecord) {
  World world;
  GameObject& parent = world.CreateObject("parent");
  parent.transform().SetPosition({1, -1, 0});
  GameObject& placed = world.CreateObject("placed", &parent.transform());
  // The parent is moved but not turned or scaled, so the world position is the plain sum: (1, -1,
  // 0) + (0.5, -1, 0) = (1.5, -2, 0). Recording the local position by mistake would give (0.5, -1,
  // 0).
  placed.transform().SetLocalPosition({0.5f, -1, 0});

  LevelData data;
  data.Name = "Made by hand";
  data.AddNewPrefab(placed, PrefabEnum::Level7);
  // Adding the same object again makes a second, equal entry; repeats are not merged.
  data.AddNewPrefab(placed, PrefabEnum::Level7);
  ASSERT_EQ(data.ObjectsToSpawn.size(), 2u);
  EXPECT_EQ(data.ObjectsToSpawn[0].PrefabType, PrefabEnum::Level7);
  EXPECT_EQ(static_cast<int>(data.ObjectsToSpawn[0].PrefabType), 6);
  EXPECT_EQ(data.ObjectsToSpawn[0].GetVector3(), Vector3(1.5f, -2, 0));

  std::string error;
  auto back = ReadLevelFile(WriteLevelFile(data), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->Name, "Made by hand");
  // Compares the entries exactly, in order. The coordinates used here are exact in binary, so a
  // difference would come from writing or reading and not from rounding in the test's numbers.
  EXPECT_EQ(back->ObjectsToSpawn, data.ObjectsToSpawn);
}

}  // namespace
}  // namespace tp
