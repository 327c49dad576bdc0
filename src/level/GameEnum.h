// The catalogue of level templates and worlds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Levels.h"

namespace tp {

// The conversions keep no table of names: they compute a name from the value plus one and accept
// every value from 0 up to, but not including, kPrefabCount. Prefab values must therefore run from
// 0 without gaps, each one below the number in its name. Level files may hold either form, so
// renumbering a member changes which template a stored number places.
class GameEnum {
 public:
  // A separate type from PrefabEnum although the member names match, so the compiler refuses one
  // where the other is expected. The functions below convert prefabs only.
  enum class WorldEnum : int32_t { Level1 = 0, Level2 = 1, Level3 = 2 };

  // One member per level template; the template lives at "Prefabs/" + name.
  enum class PrefabEnum : int32_t {
    // Also the default of SpawnType, so a level file entry that gives no type places this
    // template.
    Level1 = 0,
    Level2 = 1,
    Level3 = 2,
    Level4 = 3,
    Level5 = 4,
    Level6 = 5,
    Level7 = 6,
    Level8 = 7,
    Level9 = 8,
    Level10 = 9,
    Level11 = 10,
    Level12 = 11,
    Level13 = 12,
    Level14 = 13,
    Level15 = 14,
    Level16 = 15,
    Level17 = 16,
    Level18 = 17,
    Level19 = 18,
    Level20 = 19,
    Level21 = 20,
    Level22 = 21,
    Level23 = 22,
    Level24 = 23,
    Level25 = 24,
    Level26 = 25,
    Level27 = 26,
    Level28 = 27,
    Level29 = 28,
    Level30 = 29,
    Level31 = 30,
    Level32 = 31,
    Level33 = 32,
    Level34 = 33,
    Level35 = 34,
    Level36 = 35,
    Level37 = 36,
    Level38 = 37,
    Level39 = 38,
    Level40 = 39,
    Level41 = 40,
    Level42 = 41,
    Level43 = 42,
    Level44 = 43,
    Level45 = 44,
    Level46 = 45,
    Level47 = 46,
    Level48 = 47,
    Level49 = 48,
    Level50 = 49,
    Level51 = 50,
    Level52 = 51,
    Level53 = 52,
    Level54 = 53,
    Level55 = 54,
    Level56 = 55,
    Level57 = 56,
    Level58 = 57,
    Level59 = 58,
    Level60 = 59,
    Level61 = 60,
    Level62 = 61,
    Level63 = 62,
    Level64 = 63,
    Level65 = 64,
    Level66 = 65,
    Level67 = 66,
    Level68 = 67,
    Level69 = 68,
    Level70 = 69,
    Level71 = 70,
    Level72 = 71,
    Level73 = 72,
    Level74 = 73,
    Level75 = 74,
    Level76 = 75,
    Level77 = 76,
    Level78 = 77,
    Level79 = 78,
    Level80 = 79,
    Level81 = 80,
    Level82 = 81,
    Level83 = 82,
    Level84 = 83,
    Level85 = 84,
    Level86 = 85,
    Level87 = 86,
    Level88 = 87,
    Level89 = 88,
    Level90 = 89,
    Level91 = 90,
    Level92 = 91,
    Level93 = 92,
    Level94 = 93,
    Level95 = 94,
    Level96 = 95,
    Level97 = 96,
    Level98 = 97,
    Level99 = 98,
    Level100 = 99,
    Level101 = 100,
    Level102 = 101,
    Level103 = 102,
    Level104 = 103,
    Level105 = 104,
    Level106 = 105,
    Level107 = 106,
    Level108 = 107,
    Level109 = 108,
    Level110 = 109,
    Level111 = 110,
    Level112 = 111,
    Level113 = 112,
    Level114 = 113,
    Level115 = 114,
    Level116 = 115,
    Level117 = 116,
    Level118 = 117,
    Level119 = 118,
    Level120 = 119,
    Level121 = 120,
    Level122 = 121,
    Level123 = 122,
    Level124 = 123,
    Level125 = 124,
    Level126 = 125,
    Level127 = 126,
    Level128 = 127,
    Level129 = 128,
    Level130 = 129,
    Level131 = 130,
    Level132 = 131,
    Level133 = 132,
    Level134 = 133,
    Level135 = 134,
    Level136 = 135,
    Level137 = 136,
    Level138 = 137,
    Level139 = 138,
    Level140 = 139,
    Level141 = 140,
    Level142 = 141,
    Level143 = 142,
    Level144 = 143,
    // The static_assert below ties this last member to the level count: 144 + 1 must equal
    // kPrefabCount. It looks at no other member, so a new one goes at the end with the next value,
    // and the assertion must then name it.
    Level145 = 144
  };

  // One template per level.
  static constexpr int32_t kPrefabCount = levels::kLevelCount;

  // "Level12" for Level12; "" for a value outside the enumeration.
  static std::string PrefabName(PrefabEnum value);
  // Exact, case-sensitive member name to member; nullopt when it is not one.
  static std::optional<PrefabEnum> ParsePrefab(std::string_view name);
  // Takes 64 bits so that a number from a file is checked before it is narrowed: 4294967296 cut to
  // 32 bits would become 0 and pass as Level1. Here 144 gives Level145, while 145 and -1 give
  // nullopt.
  static std::optional<PrefabEnum> PrefabFromValue(int64_t value);
};

// A level added to the count needs its member in PrefabEnum too.
static_assert(static_cast<int32_t>(GameEnum::PrefabEnum::Level145) + 1 == GameEnum::kPrefabCount,
              "PrefabEnum has one member per level");

using PrefabEnum = GameEnum::PrefabEnum;
using WorldEnum = GameEnum::WorldEnum;

}  // namespace tp
