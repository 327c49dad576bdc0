// Two real game processes on one data folder, started together: both keep
// what they saved, and the highest level reached is never lowered.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/StoreKeys.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Each round gives the two processes a folder that does not exist yet, so they race to create the
// file as well as to save.
TEST(SqliteSettingsStoreGames, TwoGamesStartedTogetherOnAFreshFolderKeepBothSavesAndTheHigherLevel) {
  test::TempDir dir("tp-settings-games");
  struct Game {
    std::string name;
    int level;
  };
  // Both write the same level key but a name key of their own: 7 must stand whichever game saves
  // last, and neither name may be missing.
  const std::vector<Game> games = {{"gameA", 7}, {"gameB", 3}};
  for (const Game& game : games) {
    // The stream is a temporary, closed at the end of the statement, so the script is complete
    // before a child is started.
    std::ofstream(dir.Path() / (game.name + ".scn"))
        << "set int " << key::kValueMaxLevel << " " << game.level << "\nset int " << game.name << " 1\nsave\n";
  }
  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const fs::path data = dir.Path() / ("data" + std::to_string(round));
    std::vector<pid_t> children;
    for (const Game& game : games) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      // The child has to leave through _exit; returning would run the rest of the test, its waits
      // included, in a second process.
      if (pid == 0) {
        const test::GameRun run = test::RunGameWithoutDisplay(
            "--headless --data-dir " + data.string() + " --scenario " + (dir.Path() / (game.name + ".scn")).string());
        // Any line about the settings means the game could not use the file.
        _exit(run.status != 0 ? 3 : run.output.find("settings") != std::string::npos ? 4 : 0);
      }
      children.push_back(pid);
    }
    // Both children are started before the first wait, or the games would run one after the other.
    for (pid_t pid : children) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "a game failed (exit 3) or spoke of its settings (exit 4): wait status " << status;
    }
    auto store = OpenStore(data);
    ASSERT_NE(dynamic_cast<SqliteSettingsStore*>(store.get()), nullptr);
    EXPECT_EQ(store->GetInt(key::kValueMaxLevel), 7);
    for (const Game& game : games) EXPECT_EQ(store->GetInt(game.name), 1) << game.name;
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace tp
