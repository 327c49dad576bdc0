// levelgen: writes the game's 145 levels, and checks level folders.
//   levelgen --out DIR [--seed N]    write DIR/Resources/{Prefabs,Levels/Level1}/Level<n>.json,
//                                    then check them; exit 1 on a violation
//   levelgen --validate [DIR...]     check each folder (default: the game's assets
//                                    and the generated folder); every violation on
//                                    stdout as "FILE: OBJECT PATH: what", exit 1 if any
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Generator.h"
#include "Validator.h"
#include "app/ProjectSettings.h"
#include "app/Registration.h"
#include "engine/Assets.h"
#include "platform/Log.h"

namespace {

int Validate(const std::vector<std::string>& folders) {
  size_t total = 0;
  for (const std::string& folder : folders) {
    const std::vector<std::string> lines = tp::levelgen::ValidateFolder(folder);
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "levelgen: %s: %zu violation%s\n", folder.c_str(), lines.size(), lines.size() == 1 ? "" : "s");
    total += lines.size();
  }
  return total == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Writes the game's levels from a seed, and checks level templates and level files."};
  std::string out;
  uint32_t seed = tp::levelgen::kDefaultSeed;
  std::vector<std::string> validate;
  bool validateGiven = false;
  cli.add_option("--out", out, "Asset folder to write the levels into (DIR/Resources/...)");
  cli.add_option("--seed", seed, "Seed of the levels")->capture_default_str();
  cli.add_option_function<std::vector<std::string>>(
         "--validate",
         [&](const std::vector<std::string>& dirs) {
           validate = dirs;
           validateGiven = true;
         },
         "Check the asset folders given (default: the game's assets and the generated levels)")
      ->expected(0, -1);
  CLI11_PARSE(cli, argc, argv);
  if (cli.count("--validate") && !validateGiven) validateGiven = true;

  tp::Log().set_level(spdlog::level::warn);
  tp::RegisterAllComponents();
  tp::Assets::SetOverrideRoot(std::nullopt);
  if (const std::string error = tp::LoadProjectSettings(); !error.empty()) {
    std::fprintf(stderr, "levelgen: %s\n", error.c_str());
    return 2;
  }

  // A folder is checked on its own: a level it lacks must not be found in the
  // generated folder instead.
  const std::optional<std::filesystem::path> generatedRoot = tp::Assets::GeneratedRoot();
  tp::Assets::SetGeneratedRoot(std::nullopt);
  if (!out.empty()) {
    if (const std::string error = tp::levelgen::GenerateLevels(out, seed); !error.empty()) {
      std::fprintf(stderr, "levelgen: %s\n", error.c_str());
      return 2;
    }
    if (!validateGiven) return Validate({out});
  }
  if (validateGiven) {
    if (validate.empty()) {
      // The game's own folder counts only while it still holds levels.
      std::error_code ec;
      const auto builtin = tp::Assets::BuiltinRoot();
      if (std::filesystem::exists(builtin / "Resources/Prefabs/Level1.json", ec) ||
          std::filesystem::exists(builtin / "Resources/Levels/Level1/Level1.json", ec))
        validate.push_back(builtin.string());
      if (const auto& generated = generatedRoot) validate.push_back(generated->string());
    }
    return Validate(validate);
  }
  if (out.empty()) {
    std::fprintf(stderr, "levelgen: nothing to do; give --out DIR or --validate [DIR...]\n%s", cli.help().c_str());
    return 2;
  }
  return 0;
}
