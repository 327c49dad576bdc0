/*
 * Checks a level folder in three passes and collects one text line per problem. The first pass
 * parses the templates and has CheckTemplate fill in their facts, the second reads the level files
 * and records where each places its template, and the third compares neighbouring levels in shared
 * coordinates. The passes meet in a map keyed by level number, so the third depends on both
 * earlier ones. A file that fails a step is reported and passed over, and the rest are still
 * checked. Asset lookup points at the folder during the run and is reset at the end.
 */
#include "Validator.h"

#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "TemplateCheck.h"
#include "core/Levels.h"
#include "engine/Assets.h"
#include "engine/DataReader.h"
#include "level/LevelData.h"

namespace tp::levelgen {

namespace {

namespace fs = std::filesystem;

// Level numbers of the files "Level<n>.json" in `dir` (n without leading zeros),
// and the names of the other .json files there.
std::map<int, fs::path> LevelFiles(const fs::path& dir, std::vector<std::string>& strays) {
  // Ordered by number, so both file passes report in level order.
  std::map<int, fs::path> files;
  std::error_code ec;
  // A missing directory yields an empty map, not an error; the caller complains only when both
  // directories give nothing.
  if (!fs::is_directory(dir, ec)) return files;
  // At most three digits, which also keeps stoi in range. Level07.json and Level1000.json do not
  // match and end up as strays, while a piece such as Tile.json is ignored because it lacks the
  // Level prefix.
  static const std::regex kName("Level([1-9][0-9]{0,2})\\.json");
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    std::smatch m;
    if (std::regex_match(name, m, kName))
      files[std::stoi(m[1].str())] = entry.path();
    else if (name.starts_with("Level") && name.ends_with(".json"))
      strays.push_back(name);
  }
  return files;
}

// Either file pass may create the entry, so each half can be absent: no origin means no usable
// level file, and read stays false without a parsed template.
struct LevelFacts {
  TemplateFacts tmpl;
  // Set once the template parses, even if CheckTemplate then reports violations.
  bool read = false;
  std::optional<GridPos> origin;  // where the level file places the template
};

std::string CellText(GridPos p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }
GridPos Shift(GridPos p, GridPos by) { return {p.x + by.x, p.y + by.y}; }

}  // namespace

std::vector<std::string> ValidateFolder(const fs::path& folder) {
  std::vector<std::string> out;
  const std::string label = folder.string();
  const std::string levelFolder = std::string(levels::kResourcesFolder) + std::string(levels::kLevelFolder);
  const std::string lastName = "Level" + std::to_string(levels::kLevelCount);
  const fs::path prefabs = folder / "Resources/Prefabs", levelFiles = folder / levelFolder;
  const std::string prefabsLabel = label + "/Resources/Prefabs/", levelsLabel = label + "/" + levelFolder;

  // Pieces resolve in the folder first, then in the game's assets.
  Assets::SetOverrideRoot(folder);
  // Drops what was cached under another root, so that pieces are looked up afresh for this folder.
  Assets::ClearCaches();

  std::vector<std::string> strays;
  const std::map<int, fs::path> templates = LevelFiles(prefabs, strays);
  for (const std::string& s : strays)
    out.push_back(prefabsLabel + s + ": not a level template name (Level1 to " + lastName + ")");
  // LevelFiles appends, so without this the template strays would be reported again as level
  // files.
  strays.clear();
  const std::map<int, fs::path> files = LevelFiles(levelFiles, strays);
  for (const std::string& s : strays)
    out.push_back(levelsLabel + s + ": not a level file name (Level1 to " + lastName + ")");
  if (templates.empty() && files.empty()) out.push_back(label + ": no level templates or level files");

  std::map<int, LevelFacts> facts;
  for (const auto& [number, file] : templates) {
    const std::string fileLabel = prefabsLabel + file.filename().string();
    // The file name pattern admits numbers up to 999, so the catalogue limit is enforced here;
    // such a template gets no facts entry.
    if (number > levels::kLevelCount) {
      out.push_back(fileLabel + ": no catalogue member Level" + std::to_string(number));
      continue;
    }
    const std::optional<std::string> text = Assets::ReadFile(file);
    std::string error;
    std::optional<ObjectDef> def = text ? ReadTemplate(*text, fileLabel, error) : std::nullopt;
    if (!def) {
      // ReadTemplate was given the label, so its error goes out without a prefix; ReadLevelFile
      // below is not, and its error is prefixed there.
      out.push_back(text ? error : fileLabel + ": cannot read the file");
      continue;
    }
    LevelFacts& f = facts[number];
    f.read = true;
    for (const std::string& line : CheckTemplate(*def, number, f.tmpl)) out.push_back(fileLabel + ": " + line);
    if (f.tmpl.hasLevelUp && !files.contains(number))
      out.push_back(fileLabel + ": Level" + std::to_string(number) + ": no level file " +
                    std::string(levels::kLevelFolder) + "Level" + std::to_string(number) + " to reload it from");
  }

  for (const auto& [number, file] : files) {
    const std::string fileLabel = levelsLabel + file.filename().string();
    const std::string name = "Level" + std::to_string(number);
    const std::optional<std::string> text = Assets::ReadFile(file);
    std::string error;
    std::optional<LevelData> data = text ? ReadLevelFile(*text, error) : std::nullopt;
    if (!data) {
      out.push_back(fileLabel + ": " + (text ? error : "cannot read the file"));
      continue;
    }
    // The size test comes first, so element 0 is read only when it exists.
    if (data->ObjectsToSpawn.size() != 1 || GameEnum::PrefabName(data->ObjectsToSpawn[0].PrefabType) != name) {
      out.push_back(fileLabel + ": ObjectsToSpawn: a level file places its own template " + name +
                    " once, and only it");
      continue;
    }
    const SpawnType& spawn = data->ObjectsToSpawn[0];
    // Exact comparison: 3.5 is refused, and so is NaN, as it never equals itself. This makes the
    // casts to int below lose no fraction.
    if (spawn.PosX != std::round(spawn.PosX) || spawn.PosY != std::round(spawn.PosY) || spawn.PosZ != 0) {
      out.push_back(fileLabel + ": ObjectsToSpawn/0: not placed on a whole cell at depth 0");
      continue;
    }
    // A template may also come from outside the folder. The origin is recorded either way, but
    // read stays false, so the third pass does not compare this level with the one before it.
    if (!templates.contains(number) && !Assets::Locate("Resources/Prefabs/" + name + ".json"))
      out.push_back(fileLabel + ": ObjectsToSpawn/0: no template Prefabs/" + name);
    facts[number].origin = GridPos{static_cast<int>(spawn.PosX), static_cast<int>(spawn.PosY)};
  }

  // Level n goes on where level n - 1 ends, and neither runs into the other.
  for (const auto& [number, f] : facts) {
    auto prev = facts.find(number - 1);
    // Compares only pairs with both placements known, a finish reached in the earlier template and
    // this template parsed. Level1 has no predecessor and is skipped.
    if (prev == facts.end() || !f.origin || !prev->second.origin || !prev->second.tmpl.walked || !f.read) continue;
    const std::string fileLabel = levelsLabel + "Level" + std::to_string(number) + ".json";
    // The finish is relative to its root, so the earlier origin is added first: origin (2, 10) and
    // finish (3, 20) put the next level at (5, 31).
    const GridPos expected = Shift(Shift(*prev->second.origin, prev->second.tmpl.finish), {0, 1});
    if (*f.origin != expected) {
      out.push_back(fileLabel + ": ObjectsToSpawn/0: placed at " + CellText(*f.origin) + ", not at " +
                    CellText(expected) + " above the finish of Level" + std::to_string(number - 1));
      // Overlaps are counted only for a correctly placed level; a wrong offset would make the
      // counts meaningless.
      continue;
    }
    // Both levels are moved to world cells before comparing, since template cells are relative to
    // their own root.
    std::set<GridPos> before, beforeHazards;
    for (const GridPos& p : prev->second.tmpl.track) before.insert(Shift(p, *prev->second.origin));
    for (const GridPos& p : prev->second.tmpl.hazards) beforeHazards.insert(Shift(p, *prev->second.origin));
    int crossings = 0, onOurs = 0, onTheirs = 0;
    // A correctly placed level starts on the cell above the earlier finish, and the cell below its
    // start is that finish. WriteTemplate keeps both free of death zones, so the join itself adds
    // nothing to these counts.
    for (const GridPos& p : f.tmpl.track) {
      const GridPos w = Shift(p, *f.origin);
      crossings += before.contains(w);
      onOurs += beforeHazards.contains(w);
    }
    // Death zones of the two levels may share cells; only a zone on a track counts.
    for (const GridPos& p : f.tmpl.hazards) onTheirs += before.contains(Shift(p, *f.origin));
    const std::string who = "Level" + std::to_string(number);
    const std::string prevName = "Level" + std::to_string(number - 1);
    if (crossings)
      out.push_back(fileLabel + ": " + who + ": the track crosses the track of " + prevName + " in " +
                    std::to_string(crossings) + " cells");
    if (onOurs)
      out.push_back(fileLabel + ": " + who + ": " + std::to_string(onOurs) + " death zones of " + prevName +
                    " lie on its track");
    if (onTheirs)
      out.push_back(fileLabel + ": " + who + ": " + std::to_string(onTheirs) +
                    " of its death zones lie on the track of " + prevName);
  }

  // Clears the override instead of restoring an earlier one, so a caller that had set its own must
  // set it again.
  Assets::SetOverrideRoot(std::nullopt);
  Assets::ClearCaches();
  return out;
}

}  // namespace tp::levelgen
