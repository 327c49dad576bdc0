/*
 * Plans the levels in order and writes two files for each, its template and its level file. Two
 * things pass from one level to the next, the world origin and the speed at the finish, so the
 * loop cannot be reordered or split.
 */
#include "Generator.h"

#include <fstream>

#include "DifficultyCurve.h"
#include "LevelFileWriter.h"
#include "PathPlanner.h"
#include "Random.h"
#include "TemplateWriter.h"
#include "core/Levels.h"

namespace tp::levelgen {

namespace {

bool WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // A file that could not be opened makes the insertion fail too, so this result covers both.
  return static_cast<bool>(out);
}

}  // namespace

std::string GenerateLevels(const std::filesystem::path& folder, uint32_t seed) {
  const auto prefabs = folder / "Resources/Prefabs";
  const auto levelFolder = folder / levels::kResourcesFolder / levels::kLevelFolder;
  std::error_code ec;
  std::filesystem::create_directories(prefabs, ec);
  std::filesystem::create_directories(levelFolder, ec);
  if (ec) return "cannot create " + levelFolder.string() + ": " + ec.message();

  PlanContext context;
  GridPos origin{0, 0};
  for (int n = 1; n <= kLevelCount; ++n) {
    // A stream of its own per level: changing how one level draws its numbers
    // leaves the others' draws alone.
    Random random(seed * 2654435761u + static_cast<uint32_t>(n));
    const LevelPlan plan = PlanLevel(n, random);
    context.originX = origin.x;
    const PlannedLevel planned = PlanPath(plan, context, random);
    const std::string name = "Level" + std::to_string(n);
    if (!WriteText(prefabs / (name + ".json"), WriteTemplate(planned.path).dump(1) + "\n"))
      return "cannot write " + (prefabs / (name + ".json")).string();
    if (!WriteText(levelFolder / (name + ".json"), WriteLevelFileText(n, origin)))
      return "cannot write " + (levelFolder / (name + ".json")).string();
    const GridPos exit = planned.path.Exit();
    // Exit() is relative to the level's own root, so origins add up: from origin (2, 31), an exit
    // at (-1, 28) puts the next level at (1, 59).
    origin = {origin.x + exit.x, origin.y + exit.y};
    context.carriedSpeed = planned.speedAtFinish;
  }
  return "";
}

}  // namespace tp::levelgen
