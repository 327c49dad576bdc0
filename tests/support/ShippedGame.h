// The game as it ships, for tests that load its real scenes: every component
// kind registered, the built-in assets alone (no override folder, nothing
// cached by an earlier test) and the project's layer table.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "app/ProjectSettings.h"
#include "app/Registration.h"
#include "engine/Assets.h"

namespace tp::test {

inline void UseShippedGame() {
  RegisterAllComponents();
  Assets::SetBuiltinRoot(TP_BUILTIN_ASSETS);
  Assets::SetOverrideRoot(std::nullopt);
  Assets::ClearCaches();
  EXPECT_EQ(LoadProjectSettings(), "");
}

}  // namespace tp::test
